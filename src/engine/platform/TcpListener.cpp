/*
 * Opens a listening IPv4 socket and turns each accepted connection into a TcpSocket that owns its
 * descriptor. Listen must succeed before Accept can return a client. The descriptor and port are
 * shared by all methods without a lock, so the accepting thread must be out of Accept before Close
 * or another Listen.
 */
#include "engine/platform/TcpListener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace eng {

TcpListener::~TcpListener()
{
    Close();
}

bool TcpListener::Listen(const std::string& host, std::uint16_t wantedPort, std::string& error)
{
    // An earlier listener is given up first, so a failed Listen leaves the object closed.
    Close();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(wantedPort);
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        error = "not an IPv4 address: " + host;
        return false;
    }
    int candidate = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (candidate < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    int one = 1;
    ::setsockopt(candidate, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    if (::bind(candidate, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(candidate, 16) != 0) {
        // The text is built before close, which could overwrite errno.
        error = "listen on " + host + ":" + std::to_string(wantedPort) + ": " + std::strerror(errno);
        ::close(candidate);
        return false;
    }
    // For port 0 only the kernel knows the number it chose, so the bound address is read back.
    sockaddr_in bound{};
    socklen_t len = sizeof(bound);
    ::getsockname(candidate, reinterpret_cast<sockaddr*>(&bound), &len);
    fd = candidate;
    port = ntohs(bound.sin_port);
    return true;
}

std::unique_ptr<TcpSocket> TcpListener::Accept(std::string& error)
{
    if (fd < 0) {
        error = "listener is closed";
        return nullptr;
    }
    for (;;) {
        int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            return std::make_unique<TcpSocket>(client);
        }
        // A signal or a client that gave up while queued says nothing about the listener, so the
        // loop goes on.
        if (errno == EINTR || errno == ECONNABORTED) {
            continue;
        }
        error = std::strerror(errno);
        return nullptr;
    }
}

void TcpListener::Shutdown()
{
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
    }
}

void TcpListener::Close()
{
    Shutdown();
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    port = 0;
}

} // namespace eng
