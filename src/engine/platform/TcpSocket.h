#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

// One TCP stream socket over POSIX: a client connect bounded by a time-out, blocking reads meant for one
// reader thread, writes that never raise SIGPIPE and give up after a send time-out, and a shutdown that
// wakes a reader blocked in Receive from another thread.
//
// Threading contract: one thread may block in Receive while another calls Send and Shutdown. Close must
// not run while another thread is inside Receive or Send: shut down, join the reader, then close.
class TcpSocket {
public:
    enum class ConnectResult { Connected, TimedOut, Failed };

    // How long a write may wait for room in the send buffer before it fails.
    static constexpr std::chrono::milliseconds DefaultSendTimeout{1000};

    TcpSocket() = default;
    // Adopts an already connected descriptor (a listener's accepted client).
    explicit TcpSocket(int connectedFd);
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Resolves `host` (an empty host means 127.0.0.1) and connects, waiting at most `timeout` in all.
    // On failure `error` holds a one-line reason and the socket stays closed.
    ConnectResult Connect(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout,
                          std::string& error);

    // Blocks until bytes arrive. Returns the count, 0 at the end of the stream, or -1 with `error` set
    // (also after Shutdown or on a closed socket).
    long Receive(char* buffer, std::size_t size, std::string& error);

    // Writes every byte or fails: a closed peer, a reset, or no progress within the send time-out.
    bool Send(std::string_view bytes, std::string& error);

    void SetSendTimeout(std::chrono::milliseconds timeout);

    // True from a successful connect (or adoption) until Shutdown or Close.
    bool IsConnected() const { return connected.load(); }
    bool IsOpen() const { return fd >= 0; }

    // Ends both directions; a Receive blocked in another thread returns. Safe to call more than once.
    void Shutdown();
    // Ends the connection with a reset instead of an orderly close, as a peer that crashed does: a Receive
    // blocked in another thread returns, and the reset goes out at Close, with no end of stream before it.
    void Abort();
    // Releases the descriptor (shutting down first, unless aborted).
    void Close();

    // How many sockets of the process hold a descriptor now (connected or adopted, not yet closed): while
    // any does, a peer may be waiting on this process in real time.
    static int OpenCount();

private:
    bool ApplyOptions(std::string& error);

    int fd = -1;
    std::atomic<bool> connected{false};
    bool aborted = false;
    std::chrono::milliseconds sendTimeout = DefaultSendTimeout;
};

} // namespace eng
