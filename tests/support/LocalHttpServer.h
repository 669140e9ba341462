#pragma once

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <utility>

// A one-thread HTTP server on 127.0.0.1 that answers GET paths with fixed bodies (content type, body);
// any other path is a 404, and a connection that does not speak HTTP (an https client's handshake) is closed
// at once. It counts the connections it accepted.
class LocalHttpServer {
public:
    explicit LocalHttpServer(std::map<std::string, std::pair<std::string, std::string>> answers);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    int Port() const { return port; }
    int Connections() const { return connections; }

private:
    void Serve();

    std::map<std::string, std::pair<std::string, std::string>> routes;
    int fd = -1;
    int port = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> connections{0};
    std::thread thread;
};
