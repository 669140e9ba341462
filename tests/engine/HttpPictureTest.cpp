#include "engine/backend/sdl/SdlPictureDecoder.h"
#include "support/TestPaths.h"
#include "engine/platform/HttpPicture.h"
#include "engine/render/RuntimeSprites.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace {

// A one-thread HTTP server on 127.0.0.1 that answers GET paths with fixed bodies (404 otherwise).
class LocalHttpServer {
public:
    explicit LocalHttpServer(std::map<std::string, std::pair<std::string, std::string>> answers)
        : routes(std::move(answers))
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        listen(fd, 8);
        thread = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer()
    {
        stop = true;
        shutdown(fd, SHUT_RDWR);
        close(fd);
        thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

private:
    void Serve()
    {
        while (!stop) {
            int client = accept(fd, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            std::string request;
            char buffer[2048];
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    break;
                }
                request.append(buffer, static_cast<std::size_t>(n));
            }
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
                ssize_t n = send(client, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    break;
                }
                sent += static_cast<std::size_t>(n);
            }
            close(client);
        }
    }

    std::map<std::string, std::pair<std::string, std::string>> routes;
    int fd = -1;
    int port = 0;
    std::atomic<bool> stop{false};
    std::thread thread;
};

std::string ReadBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Polls until every download has completed (the transfers run on the worker; this only waits for them).
void PollUntilDone(eng::HttpPicture& http)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (http.Pending() > 0 && std::chrono::steady_clock::now() < deadline) {
        http.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(HttpPicture, DownloadsAPictureAndFailsCleanlyOnBadAnswers)
{
    std::string png = ReadBytes((testpaths::AssetsDir() + "/Resources/Video/Splash/frame_00.png"));
    ASSERT_FALSE(png.empty());
    LocalHttpServer server({{"/avatar.png", {"image/png", png}},
                            {"/page", {"text/html", "<html>not a picture</html>"}},
                            {"/huge.png", {"image/png", png + std::string(200 * 1024, 'x')}}});
    eng::SdlPictureDecoder decoder;
    eng::HttpPicture::Options options;
    options.maxBytes = 128 * 1024;
    options.timeoutSeconds = 5;
    eng::HttpPicture http(decoder, options);

    struct Case {
        std::string url;
        bool ok;
        std::string errorContains;
    };
    std::vector<Case> cases = {
        {server.Url("/avatar.png"), true, ""},
        {server.Url("/page"), false, "not a picture"},
        {server.Url("/huge.png"), false, "larger than"},
        {server.Url("/nothing-here"), false, "HTTP 404"},
        {"http://127.0.0.1:1/closed.png", false, "Picture download failed"},
        {"file:///etc/passwd", false, "not http or https"},
        {"ftp://127.0.0.1/x.png", false, "not http or https"},
    };
    std::map<std::string, eng::HttpPicture::Result> results;
    for (const auto& c : cases) {
        http.Download(c.url, [&results](const eng::HttpPicture::Result& r) { results[r.url] = r; });
    }
    PollUntilDone(http);
    for (const auto& c : cases) {
        ASSERT_TRUE(results.count(c.url)) << c.url << " never completed";
        const auto& r = results[c.url];
        EXPECT_EQ(r.ok, c.ok) << c.url << ": " << r.error;
        if (c.ok) {
            ASSERT_TRUE(r.picture);
            EXPECT_EQ(r.picture->width, 384);
            EXPECT_EQ(r.picture->height, 216);
            // The picture can be shown by name at once.
            EXPECT_EQ(r.sprite, c.url);
            EXPECT_NE(eng::RuntimeSprites::Find(r.sprite), nullptr);
        } else {
            EXPECT_NE(r.error.find(c.errorContains), std::string::npos) << c.url << ": " << r.error;
            EXPECT_FALSE(r.picture);
        }
    }
    eng::RuntimeSprites::Clear();
}

TEST(HttpPicture, CancelledAndAbandonedDownloadsRunNoCallback)
{
    std::string png = ReadBytes((testpaths::AssetsDir() + "/Resources/Video/Splash/frame_01.png"));
    LocalHttpServer server({{"/a.png", {"image/png", png}}});
    eng::SdlPictureDecoder decoder;
    int calls = 0;
    {
        eng::HttpPicture http(decoder);
        int id = http.Download(server.Url("/a.png"), [&](const eng::HttpPicture::Result&) { ++calls; });
        http.Cancel(id);
        PollUntilDone(http);
        EXPECT_EQ(calls, 0);
        // Destroyed with a download in flight: it is abandoned, nothing runs afterwards.
        http.Download(server.Url("/a.png"), [&](const eng::HttpPicture::Result&) { ++calls; });
    }
    EXPECT_EQ(calls, 0);
    eng::RuntimeSprites::Clear();
}

} // namespace
