#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/TcpSocket.h"

namespace eng {

// A listening TCP socket over POSIX that hands out accepted clients; Shutdown wakes a thread blocked in
// Accept, so an accept loop can run on its own thread and be stopped from another.
class TcpListener {
public:
    TcpListener() = default;
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Binds `host` (an address, "0.0.0.0" for every interface) and `port` (0: an ephemeral port) and
    // listens. The address is reusable at once, so a fixed port can be bound again right after a close.
    bool Listen(const std::string& host, std::uint16_t port, std::string& error);
    // The bound port (the chosen one for port 0); 0 when not listening.
    std::uint16_t Port() const { return port; }
    bool IsListening() const { return fd >= 0; }

    // Blocks until a client connects. Null after Shutdown, on a closed listener or on an error.
    std::unique_ptr<TcpSocket> Accept(std::string& error);

    // Stops accepting; an Accept blocked in another thread returns null.
    void Shutdown();
    // Releases the descriptor; call after the accepting thread has returned.
    void Close();

private:
    int fd = -1;
    std::uint16_t port = 0;
};

} // namespace eng
