/*
 * These tests check that the desktop service classes take a request, return at once and answer
 * through a callback when Pump runs. A test builds a setting lookup from a small map, hands it to
 * Configure, makes its calls and then pumps frame by frame, checking the state between pumps. The
 * answers come from the settings, so the same call can be made to succeed, fail or be cancelled.
 * The Facebook tests share a fixture that hides the pumping, and the last test drives several
 * services through one bundle with a single Pump.
 */
#include "engine/services/CompletionQueue.h"
#include "engine/services/DesktopFacebook.h"
#include "engine/services/DesktopRewardedVideo.h"
#include "engine/services/DesktopShareSheet.h"
#include "engine/services/Services.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using eng::ServiceOutcome;

// The map is captured by value, so the lookup stays usable after the caller's temporary map is
// gone. A key missing from the map yields the service's own fallback, which is how a test that
// passes {} exercises the defaults. The string_view key is turned into a std::string because this
// map type cannot be searched with a view.
eng::SettingLookup Settings(std::map<std::string, std::string> values)
{
    return [values](std::string_view key, std::string_view fallback) {
        auto it = values.find(std::string(key));
        return it != values.end() ? it->second : std::string(fallback);
    };
}

// Guards two rules of the queue: a handler that posts another cannot prolong the running pump, and
// a handler that throws neither escapes Pump nor stops the handlers behind it.
TEST(ServicesCompletionQueueTest, AnswersPostedWhileDeliveringWaitForTheNextPump)
{
    eng::CompletionQueue queue;
    std::vector<std::string> ran;
    queue.Post([&] {
        ran.push_back("first");
        queue.Post([&] { ran.push_back("posted during pump"); });
    });
    queue.Post([] { throw std::runtime_error("broken handler"); });
    queue.Post([&] { ran.push_back("after the throw"); });

    // Three handlers were queued when the pump began. The throwing one is counted as well, and the
    // one posted by the first handler is left for the second pump, which returns 1.
    EXPECT_EQ(queue.Pump(), 3);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "after the throw"}));
    EXPECT_FALSE(queue.Empty());
    EXPECT_EQ(queue.Pump(), 1);
    EXPECT_EQ(ran.back(), "posted during pump");
}

TEST(ServicesRewardedVideoTest, ShowEndsAsTheSettingSaysAndReloadsAfter)
{
    using Result = eng::RewardedVideoService::ShowResult;
    struct Case {
        const char* setting;
        Result result;
    };
    for (const Case& c : {Case{"finished", Result::Finished}, Case{"skipped", Result::Skipped},
                          Case{"failed", Result::Failed}}) {
        // A new object for each case, so that no ready flag or queued answer carries over from the
        // previous setting.
        eng::DesktopRewardedVideo video;
        ASSERT_EQ(video.Configure(Settings({{"video.result", c.setting}})), "");
        video.Initialize("game-1");
        video.Pump();
        EXPECT_FALSE(video.IsReady("rewardedVideo")) << "initialising loads no placement";
        video.Load("rewardedVideo");
        EXPECT_FALSE(video.IsReady("rewardedVideo")) << "a placement loads on a later frame";
        video.Pump();
        ASSERT_TRUE(video.IsReady("rewardedVideo"));
        EXPECT_FALSE(video.IsReady("interstitial")) << "each placement has its own flag";

        // A vector rather than an optional, so that a callback that ran twice would show up as two
        // entries and fail the comparison with the one-element vector below.
        std::vector<Result> results;
        video.Show("rewardedVideo", [&](Result r) { results.push_back(r); });
        EXPECT_FALSE(video.IsReady("rewardedVideo")) << "not ready while showing";
        EXPECT_TRUE(results.empty());
        // This pump delivers the result, but the placement is still not ready after it. The reload
        // takes one more pump, without another call to Load.
        video.Pump();
        EXPECT_EQ(results, std::vector<Result>{c.result}) << c.setting;
        EXPECT_FALSE(video.IsReady("rewardedVideo"));
        video.Pump();
        EXPECT_TRUE(video.IsReady("rewardedVideo")) << "the next video loads by itself";
    }
}

// With video.available off, loading has no effect even after initialisation, yet Show still has to
// answer. A caller waiting for the callback would otherwise hang.
TEST(ServicesRewardedVideoTest, WithoutVideosAShowFails)
{
    using Result = eng::RewardedVideoService::ShowResult;
    eng::DesktopRewardedVideo video;
    ASSERT_EQ(video.Configure(Settings({{"video.available", "off"}})), "");
    // Load before Initialize is tried first, while the service is still uninitialised. The same
    // call is repeated after initialisation to show that it is then the setting that keeps the
    // placement from becoming ready.
    video.Load("rewardedVideo");
    video.Pump();
    EXPECT_FALSE(video.IsReady("rewardedVideo")) << "nothing loads before initialisation";
    video.Initialize("game-1");
    video.Pump();
    video.Load("rewardedVideo");
    video.Pump();
    EXPECT_FALSE(video.IsReady("rewardedVideo"));
    std::optional<Result> result;
    video.Show("rewardedVideo", [&](Result r) { result = r; });
    video.Pump();
    EXPECT_EQ(result, Result::Failed);
}

// Shares one service between the helpers and the test body. Start has to come first, as it
// configures the service and registers the callbacks that fill initCompleted and gameShown.
class ServicesFacebookTest : public testing::Test {
protected:
    // Returns void because the ASSERT macros need that. A failed ASSERT leaves this helper but not
    // the test that called it.
    void Start(std::map<std::string, std::string> settings)
    {
        ASSERT_EQ(facebook.Configure(Settings(std::move(settings))), "");
        // The first callback reports that initialisation is over, not that it worked: it must run
        // even with facebook.init set to fail. The second receives false when the dialog covers
        // the game and true when the game is visible again.
        facebook.Initialize([this] { initCompleted = true; }, [this](bool shown) { gameShown.push_back(shown); });
        facebook.Pump();
        ASSERT_TRUE(initCompleted);
    }

    // A login takes two pumps: after the first the dialog is still open, and the second brings the
    // answer. The result stays empty if no answer came, so callers assert on it before reading it.
    // The callback writes to a local variable and therefore has to run before this returns.
    std::optional<eng::FacebookService::LoginResult> LogIn()
    {
        std::optional<eng::FacebookService::LoginResult> result;
        facebook.LogInWithReadPermissions({"public_profile", "email"}, [&](const auto& r) { result = r; });
        facebook.Pump();
        EXPECT_FALSE(result) << "the dialog is still in front";
        facebook.Pump();
        return result;
    }

    // No dialog is involved here, so one pump is enough for the answer. It comes back for refused
    // requests too, with the error text filled in.
    std::optional<eng::FacebookService::GraphResult> Graph(std::string_view path)
    {
        std::optional<eng::FacebookService::GraphResult> result;
        facebook.GraphRequest(path, [&](const auto& r) { result = r; });
        facebook.Pump();
        return result;
    }

    eng::DesktopFacebook facebook;
    bool initCompleted = false;
    std::vector<bool> gameShown;
};

// With no settings the login ends as cancelled, which leaves no token behind. The profile request
// made afterwards is still answered, but with an error because nobody is logged in.
TEST_F(ServicesFacebookTest, LoginIsCancelledUnlessASettingAsksForSuccess)
{
    Start({});
    std::optional<eng::FacebookService::LoginResult> result = LogIn();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->cancelled);
    EXPECT_FALSE(facebook.IsLoggedIn());
    EXPECT_FALSE(facebook.CurrentAccessToken());
    EXPECT_EQ(gameShown, (std::vector<bool>{false, true})) << "the dialog covers the game, then uncovers it";
    EXPECT_FALSE(Graph(eng::DesktopFacebook::ProfilePath)->error.empty());
}

TEST_F(ServicesFacebookTest, ASandboxLoginAnswersTheProfileRequestWithCannedData)
{
    Start({{"facebook.result", "success"}, {"facebook.user_id", "1234567"}, {"facebook.first_name", "Ana"},
           {"facebook.last_name", "Lee"}, {"facebook.email", "ana@example.com"}});
    std::optional<eng::FacebookService::LoginResult> result = LogIn();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->cancelled);
    EXPECT_TRUE(result->error.empty());
    ASSERT_TRUE(facebook.IsLoggedIn());
    EXPECT_EQ(facebook.CurrentAccessToken()->userId, "1234567");
    // No setting limits the permissions here, so the token carries exactly the two that LogIn
    // asked for.
    EXPECT_EQ(facebook.CurrentAccessToken()->permissions, (std::vector<std::string>{"public_profile", "email"}));

    std::optional<eng::FacebookService::GraphResult> graph = Graph(eng::DesktopFacebook::ProfilePath);
    ASSERT_TRUE(graph);
    EXPECT_TRUE(graph->error.empty());
    EXPECT_EQ(graph->dictionary["first_name"], "Ana");
    EXPECT_EQ(graph->dictionary["last_name"], "Lee");
    EXPECT_EQ(graph->dictionary["email"], "ana@example.com");
    EXPECT_FALSE(graph->rawResult.empty());
    // Being logged in is not enough: a path other than the profile path is answered with an error.
    EXPECT_FALSE(Graph("me/friends")->error.empty());

    facebook.LogOut();
    EXPECT_FALSE(facebook.IsLoggedIn());
}

// LogIn asks for both permissions, but facebook.permissions grants just public_profile. The token
// lists what was granted rather than what was requested, and the profile answer follows the token.
// The first name is present although no setting gives one.
TEST_F(ServicesFacebookTest, ADeclinedEmailPermissionLeavesTheEmailOut)
{
    Start({{"facebook.result", "success"}, {"facebook.permissions", "public_profile"}});
    LogIn();
    EXPECT_EQ(facebook.CurrentAccessToken()->permissions, std::vector<std::string>{"public_profile"});
    std::optional<eng::FacebookService::GraphResult> graph = Graph(eng::DesktopFacebook::ProfilePath);
    ASSERT_TRUE(graph);
    EXPECT_TRUE(graph->dictionary.contains("first_name"));
    EXPECT_FALSE(graph->dictionary.contains("email"));
}

// Start still passes here because the completion callback runs after a failure as well;
// IsInitialized is what tells the two apart. The success setting for logins must not override the
// failed initialisation.
TEST_F(ServicesFacebookTest, FailedInitialisationAndLoginAreReported)
{
    Start({{"facebook.init", "fail"}, {"facebook.result", "success"}});
    EXPECT_FALSE(facebook.IsInitialized());
    std::optional<eng::FacebookService::LoginResult> result = LogIn();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->error.empty());
    EXPECT_FALSE(facebook.IsLoggedIn());
}

TEST(ServicesShareSheetTest, SharesOnlyToInstalledTargetsAndAsTheSettingSays)
{
    TempDir dir;
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before the sheet looks for it. The name contains a space on purpose of the case below
    // that shares it.
    std::ofstream(dir / "shared img.png") << "png";
    using Result = eng::ShareSheet::Result;
    struct Case {
        std::map<std::string, std::string> settings;
        std::string target;
        std::string file;
        Result result;
    };
    // An empty target asks for no particular app, and an empty file means nothing is attached.
    // Each failing row has one cause: the target is not installed, the file does not exist, or the
    // setting says fail. The third row also shows that share.installed is a comma-separated list.
    const Case cases[] = {
        {{}, "", "shared img.png", Result::Shared},
        {{}, "com.whatsapp", "", Result::Failed},
        {{{"share.installed", "com.other,com.whatsapp"}}, "com.whatsapp", "shared img.png", Result::Shared},
        {{}, "", "missing.png", Result::Failed},
        {{{"share.result", "cancel"}}, "", "", Result::Cancelled},
        {{{"share.result", "fail"}}, "", "", Result::Failed},
    };
    for (const Case& c : cases) {
        eng::DesktopShareSheet sheet;
        ASSERT_EQ(sheet.Configure(Settings(c.settings)), "");
        // This holds because the one row that sets share.installed includes com.whatsapp. A new
        // row that lists other apps alone would need a different expectation.
        EXPECT_EQ(sheet.IsAppInstalled("com.whatsapp"), c.settings.count("share.installed") != 0);
        // An empty file name has to become an empty path, since dir / "" would name the directory
        // itself as the attachment.
        eng::ShareSheet::Request request{"Subject", "Title", "https://example.com/x", c.target,
                                         c.file.empty() ? std::filesystem::path() : dir / c.file};
        std::optional<Result> result;
        sheet.Share(request, [&](Result r) { result = r; });
        EXPECT_FALSE(result);
        sheet.Pump();
        EXPECT_EQ(result, c.result) << c.target << " " << c.file;
        EXPECT_EQ(sheet.Shared().size(), c.result == Result::Shared ? 1u : 0u);
    }
}

TEST(ServicesBundleTest, DesktopBundleCollectsSettingProblemsAndPumpsEveryService)
{
    std::string problems;
    // Bad values do not stop the bundle from being built. The complaints of the separate services
    // are gathered in one string, each quoting the setting as key=value.
    auto services = eng::Services::MakeDesktop(
        Settings({{"video.result", "maybe"}, {"facebook.result", "perhaps"}, {"share.result", "success"}}), problems);
    ASSERT_NE(services, nullptr);
    EXPECT_NE(problems.find("video.result=maybe"), std::string::npos) << problems;
    EXPECT_NE(problems.find("facebook.result=perhaps"), std::string::npos) << problems;

    EXPECT_EQ(eng::Services::Current(), nullptr);
    // Current is null until a Scope exists. The scope is declared after services and so is
    // destroyed before the bundle it refers to.
    eng::Services::Scope scope(*services);
    ASSERT_EQ(eng::Services::Current(), services.get());
    std::optional<eng::AnalyticsService::DependencyStatus> status;
    eng::Services::Current()->Analytics().CheckAndFixDependencies([&](auto s) { status = s; });
    eng::Services::Current()->RewardedVideo().Initialize("game");
    // Just the bundle is pumped, not the single services. The load is requested after the first
    // pump and ready after the second, and the dependency check is answered along the way.
    services->Pump();
    services->RewardedVideo().Load("rewardedVideo");
    services->Pump();
    EXPECT_EQ(status, eng::AnalyticsService::DependencyStatus::Available);
    EXPECT_TRUE(services->RewardedVideo().IsReady("rewardedVideo"));
}

} // namespace
