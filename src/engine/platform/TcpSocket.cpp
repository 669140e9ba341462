/*
 * Carries bytes over one blocking TCP connection, either made by Connect or handed over as an
 * accepted descriptor. Both ways apply the same options and count the descriptor, and Close takes
 * it out of the count again. Shutdown and Abort leave the descriptor open so that a blocked reader
 * can wake and return; Close then releases it. Failures come back as a result plus an error text.
 */
#include "engine/platform/TcpSocket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace eng {

namespace {

// Counts descriptors, not objects: a socket that never connected or was closed holds none.
std::atomic<int> openSockets{0};

std::string ErrnoText(int code)
{
    return std::strerror(code);
}

// Waits for a non-blocking connect to finish. Returns 1 connected, 0 timed out, -1 failed (errno-style
// code in `code`).
int WaitConnected(int fd, std::chrono::steady_clock::time_point deadline, int& code)
{
    for (;;) {
        // The remaining time is worked out anew each round, so a poll interrupted by a signal does
        // not start the full wait again.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return 0;
        }
        pollfd pfd{fd, POLLOUT, 0};
        int ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            code = errno;
            return -1;
        }
        if (ready == 0) {
            return 0;
        }
        // Poll reports a refused connection as ready too; only SO_ERROR tells success (0) from
        // failure.
        int soError = 0;
        socklen_t len = sizeof(soError);
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) {
            code = errno;
            return -1;
        }
        if (soError != 0) {
            code = soError;
            return -1;
        }
        return 1;
    }
}

} // namespace

// Takes ownership of the descriptor. If the options cannot be set, it is still held and counted
// until Close, but Send refuses to use it.
TcpSocket::TcpSocket(int connectedFd) : fd(connectedFd)
{
    if (fd >= 0) {
        ++openSockets;
    }
    std::string ignored;
    connected = fd >= 0 && ApplyOptions(ignored);
}

TcpSocket::~TcpSocket()
{
    Close();
}

TcpSocket::ConnectResult TcpSocket::Connect(const std::string& host, std::uint16_t port,
                                            std::chrono::milliseconds timeout, std::string& error)
{
    Close();
    // One deadline covers all addresses: with a timeout of 3000 ms, a first address refused after
    // 1000 ms leaves 2000 ms for the next. Name resolution uses up this time too, but is not cut
    // short by it.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const std::string target = host.empty() ? "127.0.0.1" : host;
    const std::string service = std::to_string(port);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    int rc = ::getaddrinfo(target.c_str(), service.c_str(), &hints, &found);
    if (rc != 0) {
        error = "cannot resolve " + target + ": " + ::gai_strerror(rc);
        return ConnectResult::Failed;
    }

    ConnectResult result = ConnectResult::Failed;
    error = "no address for " + target;
    for (addrinfo* address = found; address != nullptr; address = address->ai_next) {
        // Non-blocking while connecting, so that the wait is bounded by the deadline and not by
        // the system's own connect timeout.
        int candidate = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                                 address->ai_protocol);
        if (candidate < 0) {
            error = "socket: " + ErrnoText(errno);
            continue;
        }
        int code = 0;
        int state = 1;
        if (::connect(candidate, address->ai_addr, address->ai_addrlen) != 0) {
            if (errno == EINPROGRESS) {
                state = WaitConnected(candidate, deadline, code);
            } else {
                code = errno;
                state = -1;
            }
        }
        if (state == 1) {
            // Back to blocking mode: Receive and Send rely on calls that wait, and the send
            // timeout has no effect on a non-blocking socket.
            int flags = ::fcntl(candidate, F_GETFL);
            ::fcntl(candidate, F_SETFL, flags & ~O_NONBLOCK);
            fd = candidate;
            // Counted before the options are applied, because Close on the failure path counts it
            // down again.
            ++openSockets;
            if (!ApplyOptions(error)) {
                Close();
                result = ConnectResult::Failed;
                break;
            }
            connected = true;
            result = ConnectResult::Connected;
            break;
        }
        ::close(candidate);
        // A timeout has used up the shared deadline, so further addresses are not tried; after any
        // other failure the loop moves on to the next one.
        if (state == 0) {
            error = "connect to " + target + ":" + service + " timed out";
            result = ConnectResult::TimedOut;
            break;
        }
        error = "connect to " + target + ":" + service + ": " + ErrnoText(code);
        result = ConnectResult::Failed;
    }
    ::freeaddrinfo(found);
    return result;
}

bool TcpSocket::ApplyOptions(std::string& error)
{
    // Lines are small and flushed one by one; waiting to coalesce them only adds latency.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    timeval tv{};
    // Splits milliseconds into seconds and microseconds: 2500 ms becomes 2 s and 500000 us. Zero
    // means that a send may block without limit.
    tv.tv_sec = static_cast<time_t>(sendTimeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((sendTimeout.count() % 1000) * 1000);
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv)) != 0) {
        error = "setsockopt SO_SNDTIMEO: " + ErrnoText(errno);
        return false;
    }
    return true;
}

void TcpSocket::SetSendTimeout(std::chrono::milliseconds timeout)
{
    sendTimeout = timeout;
    if (fd >= 0) {
        std::string ignored;
        ApplyOptions(ignored);
    }
}

long TcpSocket::Receive(char* buffer, std::size_t size, std::string& error)
{
    if (fd < 0) {
        error = "socket is closed";
        return -1;
    }
    for (;;) {
        ssize_t n = ::recv(fd, buffer, size, 0);
        // Zero is passed on as a result and not an error: the peer has ended its side, or this
        // side was shut down.
        if (n >= 0) {
            return static_cast<long>(n);
        }
        if (errno == EINTR) {
            continue;
        }
        error = ErrnoText(errno);
        return -1;
    }
}

bool TcpSocket::Send(std::string_view bytes, std::string& error)
{
    if (fd < 0 || !connected) {
        error = "socket is not connected";
        return false;
    }
    std::size_t sent = 0;
    // One send may take only part of the bytes, so the loop continues from where it stopped. The
    // timeout applies to each call, not to the whole text, and after a failure a first part may
    // already be on its way.
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            error = "send timed out";
        } else {
            error = n < 0 ? ErrnoText(errno) : "send wrote nothing";
        }
        return false;
    }
    return true;
}

void TcpSocket::Shutdown()
{
    connected = false;
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
    }
}

void TcpSocket::Abort()
{
    connected = false;
    if (fd >= 0) {
        // A zero linger makes the close send a reset; stopping only the reading side wakes a reader
        // without telling the peer anything yet.
        struct linger now {};
        now.l_onoff = 1;
        now.l_linger = 0;
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        ::shutdown(fd, SHUT_RD);
        aborted = true;
    }
}

void TcpSocket::Close()
{
    // After Abort the shutdown is skipped: it would announce an orderly end to the peer before the
    // close sends its reset.
    if (!aborted) {
        Shutdown();
    }
    aborted = false;
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
        --openSockets;
    }
}

int TcpSocket::OpenCount()
{
    return openSockets.load();
}

} // namespace eng
