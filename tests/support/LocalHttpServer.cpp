/*
 * Serves fixed answers over HTTP on a loopback port, from a thread that the constructor starts
 * once the socket listens. Connections are handled one at a time; each GET is looked up by path,
 * answered with its route or a 404, and closed. The destructor stops the loop and joins the
 * thread.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string_view>

LocalHttpServer::LocalHttpServer(std::map<std::string, std::pair<std::string, std::string>> answers)
    : routes(std::move(answers))
{
    fd = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // The zeroed address asks for port 0, so the system picks a free one; getsockname reads back
    // which.
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    listen(fd, 8);
    thread = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    stop = true;
    // Wakes a thread blocked in accept, which then fails and lets Serve return for the join.
    shutdown(fd, SHUT_RDWR);
    close(fd);
    thread.join();
}

void LocalHttpServer::Serve()
{
    while (!stop) {
        int client = accept(fd, nullptr, nullptr);
        if (client < 0) {
            return;
        }
        // Counted before anything is read, so a connection that sends no GET counts too.
        ++connections;
        std::string request;
        char buffer[2048];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            request.append(buffer, static_cast<std::size_t>(n));
            // Compares only as much of "GET " as has arrived: "GE" reads on, "PO" stops at once
            // instead of waiting for a blank line that may never come.
            if (!request.starts_with(std::string_view("GET ").substr(0, request.size()))) {
                break;
            }
        }
        if (!request.starts_with("GET ")) {
            close(client);
            continue;
        }
        // For "GET /a.png HTTP/1.1" the second space is at 10, so 6 characters from 4 give
        // "/a.png".
        std::string path = request.substr(4, request.find(' ', 4) - 4);
        auto it = routes.find(path);
        std::string status = it == routes.end() ? "404 Not Found" : "200 OK";
        std::string type = it == routes.end() ? "text/plain" : it->second.first;
        std::string body = it == routes.end() ? "missing" : it->second.second;
        std::string head = "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
        std::string all = head + body;
        std::size_t sent = 0;
        while (sent < all.size()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client
            // that has gone into an error instead of a SIGPIPE that would end the test process.
            ssize_t n = send(client, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                break;
            }
            sent += static_cast<std::size_t>(n);
        }
        close(client);
    }
}
