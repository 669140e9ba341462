/*
 * Fetches pictures from a small server run by the test and checks the result handed to each
 * callback. Download starts a transfer that runs on a worker, so a test has to keep calling Poll
 * until nothing is pending before it looks at what arrived. A picture that loads is also
 * registered in RuntimeSprites under its URL. That registry is reached through static calls and
 * outlives the HttpPicture, so both tests empty it when they finish.
 */
#include "engine/backend/sdl/SdlPictureDecoder.h"
#include "support/TestPaths.h"
#include "engine/platform/HttpPicture.h"
#include "engine/render/RuntimeSprites.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>


#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace {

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
    // The deadline keeps a stuck transfer from hanging the whole run. Running into it is not
    // reported here, so callers must check afterwards that their results really arrived. It is
    // well above the 5 second transfer timeout the first test sets.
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
    // The huge entry is the valid picture followed by 204800 filler bytes, which exceeds the
    // 131072 byte limit set below however small the picture is.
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
    // Keyed by URL because downloads may complete in a different order from the one they were
    // started in; the URLs in the table must therefore stay distinct.
    std::map<std::string, eng::HttpPicture::Result> results;
    for (const auto& c : cases) {
        http.Download(c.url, [&results](const eng::HttpPicture::Result& r) { results[r.url] = r; });
    }
    PollUntilDone(http);
    for (const auto& c : cases) {
        // This has to come before the lookup: operator[] would insert a default result for a URL
        // that never completed.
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
    // Declared outside the block so that it outlives http and can still be checked after the
    // destructor has run.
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
