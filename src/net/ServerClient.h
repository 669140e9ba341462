#pragma once

#include "engine/platform/TcpSocket.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One client accepted by the developer listener: its stream, its name and what it has sent so far.
//
// A reader thread of its own blocks on the stream and cuts what arrives into lines, so the frame never
// waits on a peer that sends a partial line. Only complete lines are handed over (TakeLines, any thread);
// a UTF-8 byte-order mark at the start of the stream is dropped, a carriage return before the line feed
// is dropped, and a peer whose line grows beyond the cap is cut off. Close (main thread) shuts the stream,
// joins the reader and releases the descriptor.
class ServerClient {
public:
    explicit ServerClient(std::unique_ptr<eng::TcpSocket> socket, std::size_t maxLineLength);
    ~ServerClient();
    ServerClient(const ServerClient&) = delete;
    ServerClient& operator=(const ServerClient&) = delete;

    void StartReading();
    // The complete lines received since the last call, oldest first.
    std::vector<std::string> TakeLines();
    // False once the peer closed, the stream failed or a line was too long, and every line before that
    // was taken.
    bool IsConnected();
    // Writes the line and a line feed; false with `error` set on failure.
    bool Send(const std::string& line, std::string& error);
    void Close();

    std::unique_ptr<eng::TcpSocket> tcp;
    std::string clientName = "Client";

private:
    void ReadLoop();
    // Appends received bytes and moves complete lines to the queue; false when a line is over the cap.
    bool Append(const char* bytes, std::size_t count);

    std::size_t maxLength;
    std::thread reader;
    std::mutex mutex;
    std::deque<std::string> lines;
    std::string partial;
    bool firstBytes = true;
    bool ended = false;
};
