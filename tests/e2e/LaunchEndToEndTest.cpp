// End-to-end runs of the casino binary through its launch scene: headless, fixed step, a script, and
// (where a lobby is wanted) a scripted lobby on the lobby port driven by the test thread.
#include "support/CasinoRun.h"
#include "support/TestPaths.h"
#include "support/LobbyLines.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>


#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace std::chrono_literals;

// The options of every run here, then the test's own.
std::string Options(const std::string& extra)
{
    return "--fixed-step 0.0166 --set lobby.host=127.0.0.1 " + extra;
}

// Position of `text` in `output` after `from`, or npos.
std::size_t Find(const std::string& output, const std::string& text, std::size_t from = 0)
{
    return output.find(text, from);
}

// Tests of this file hold the lobby port: a run without a server must find nothing listening there.
class LaunchEndToEndLobbyPort : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(LaunchEndToEndLobbyPort, WithoutAServerTheNetworkDialogLeadsToOfflinePlay)
{
    CasinoRun run(dir,
                  "waittext \"Disconnected from server\" 30\n"
                  "waittext NETWORK 1\n"
                  "clicktext \"PLAY OFFLINE\"\n"
                  "wait 1\n"
                  "expect //MainMenu active\n"
                  "quit\n", Options(""));
    const RunResult result = run.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string& out = result.output;
    std::size_t at = 0;
    for (const char* line : {"Game state is >>>>>>>>>>>>None to Splash", "Splash to EstablishConnection",
                             "EstablishConnection to Disconnected", "Session id is    : ***hvse",
                             "Game state is >>>>>>>>>>>>Disconnected to MainMenu"}) {
        at = Find(out, line, at);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << "\n" << out;
    }
}

TEST_F(LaunchEndToEndLobbyPort, WithoutNetworkTheGameStartsOfflineInTheLobby)
{
    CasinoRun run(dir, "wait 6\nexpect //MainMenu active\nquit\n", Options("--set network=off"));
    const RunResult result = run.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(Find(result.output, "Game state is >>>>>>>>>>>>EstablishConnection to MainMenu"), std::string::npos)
        << result.output;
    EXPECT_EQ(Find(result.output, "Connecting to IP"), std::string::npos) << result.output;
}

TEST_F(LaunchEndToEndLobbyPort, ScriptedLobbySignsInAndTheBarFillsInItsOrder)
{
    CasinoRun* running = nullptr;
    ScriptedLobby lobby(running);
    CasinoRun run(dir,
                  "waittext 65% 60\n"
                  "waittext 85% 60\n"
                  "waittext 100% 60\n"
                  "wait 1\n"
                  "expect //MainMenu active\n"
                  "quit\n", Options(""));
    running = &run;
    // The login data's share waits for the league answer.
    ASSERT_TRUE(lobby.SignIn({}, 4));
    lobby.Serve();
    const RunResult result = run.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string& out = result.output;
    const std::size_t league = Find(out, "data received using stream  :LRDAck#");
    const std::size_t mainMenu = Find(out, "Game state is >>>>>>>>>>>>Login to MainMenu");
    ASSERT_NE(league, std::string::npos) << out;
    ASSERT_NE(mainMenu, std::string::npos) << out;
    EXPECT_LT(league, mainMenu);
    EXPECT_EQ(Find(out, "MainMenu to MainMenu"), std::string::npos) << out;
}

// Quitting while the lobby connection is open, its heartbeat subscribed to the event bus: the shared
// objects outlive everything that unsubscribes from them at exit (a sanitizer build reports any use after
// free there and fails the run).
TEST_F(LaunchEndToEndLobbyPort, AQuitWithALiveConnectionEndsCleanly)
{
    CasinoRun* running = nullptr;
    ScriptedLobby lobby(running);
    CasinoRun run(dir, "waitlog \"socket state is    Connected\" 30\nwait 4\nquit\n", Options(""));
    running = &run;
    ASSERT_TRUE(lobby.Connected());
    lobby.Serve();
    const RunResult result = run.Wait();
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(Find(result.output, "Sanitizer"), std::string::npos) << result.output;
    EXPECT_EQ(Find(result.output, "runtime error"), std::string::npos) << result.output;
}

TEST_F(LaunchEndToEndLobbyPort, WithoutTheLeagueAnswerTheBarStopsAtEightyFivePercent)
{
    CasinoRun* running = nullptr;
    ScriptedLobby lobby(running);
    CasinoRun run(dir,
                  "waittext 85% 60\n"
                  "wait 20\n"
                  "waittext 85% 1\n"
                  "expect Canvas/Splash active\n"
                  "quit\n", Options(""));
    running = &run;
    ASSERT_TRUE(lobby.SignInWithoutLeague());
    lobby.Serve();
    const RunResult result = run.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(Find(result.output, "to MainMenu"), std::string::npos) << result.output;
}

TEST_F(LaunchEndToEndLobbyPort, ABrokenSplashFileIsLoggedAndTheMenuFollows)
{
    // The game's assets with the splash clip replaced by a broken file.
    const std::filesystem::path assets = dir / "assets";
    const std::filesystem::path original = testpaths::AssetsDir();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(original)) {
        const std::filesystem::path target = assets / std::filesystem::relative(entry.path(), original);
        if (entry.is_directory()) {
            std::filesystem::create_directories(target);
        } else {
            std::filesystem::create_directories(target.parent_path());
            std::filesystem::create_symlink(entry.path(), target);
        }
    }
    const std::filesystem::path clip = assets / "Resources" / "Video" / "Splash.json";
    std::filesystem::remove(clip);
    std::ofstream(clip) << "{ \"fps\": 8, \"frames\": [ ";

    CasinoRun* running = nullptr;
    ScriptedLobby lobby(running);
    CasinoRun run(dir, "waitlog \"Video Player Error: \" 90\nwait 0.5\nexpect //MainMenu active\nquit\n",
                  Options("--assets-dir " + assets.string()));
    running = &run;
    ASSERT_TRUE(lobby.SignIn({"SplashSwitch#True"}, 4));
    lobby.Serve();
    const RunResult result = run.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(Find(result.output, "Video Player Error: video file Video/Splash is broken"), std::string::npos)
        << result.output;
}

TEST_F(LaunchEndToEndLobbyPort, ATapSkipsTheSplash)
{
    // The splash runs about 3 s; a tap half a second in must bring the menu at once.
    CasinoRun* running = nullptr;
    ScriptedLobby lobby(running);
    CasinoRun run(dir,
                  "waitlog \"Login to MainMenu\" 90\n"
                  "wait 0.5\n"
                  "expect SplashCanvas/Video active\n"
                  "expect Canvas/MainMenu inactive\n"
                  "tap\n"
                  "wait 0.2\n"
                  "expect //MainMenu active\n"
                  "quit\n", Options(""));
    running = &run;
    ASSERT_TRUE(lobby.SignIn({"SplashSwitch#True"}, 4));
    lobby.Serve();
    const RunResult result = run.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
}

} // namespace

namespace {

// How a lobby leaves the sign-in hanging after the client's "lobbyInit#"; it answers heartbeats throughout.
struct StalledSignIn {
    const char* name;
    void (*stall)(ScriptedLobby& lobby);
};

const StalledSignIn kStalledSignIns[] = {
    {"heartbeats only", [](ScriptedLobby&) {}},
    {"other lines, never the version answer", [](ScriptedLobby& lobby) { lobby.Send("SplashSwitch#False"); }},
    {"an empty version answer", [](ScriptedLobby& lobby) { lobby.Send("verUpgrade#"); }},
    {"no answer to the guest sign-in",
     [](ScriptedLobby& lobby) {
         lobby.Send("verUpgrade#NO");
         EXPECT_EQ(lobby.Next().value_or("").rfind("gstSignIn#", 0), 0u);
     }},
    {"signed in, never the league answer",
     [](ScriptedLobby& lobby) {
         lobby.Send("verUpgrade#NO");
         EXPECT_EQ(lobby.Next().value_or("").rfind("gstSignIn#", 0), 0u);
         lobby.Send(GuestSignInAnswer());
         EXPECT_EQ(lobby.Next(), std::optional<std::string>("loginAck#"));
         EXPECT_EQ(lobby.Next().value_or("").rfind("LRData#", 0), 0u);
     }},
};

// A lobby that keeps the connection alive but never signs the guest in: 30 s after the last step of the
// sign-in the client closes the connection and shows the NETWORK dialog, whose PLAY OFFLINE leads on.
TEST_F(LaunchEndToEndLobbyPort, AStalledSignInEndsInTheNetworkDialog)
{
    for (const StalledSignIn& stalled : kStalledSignIns) {
        SCOPED_TRACE(stalled.name);
        TempDir runDir;
        CasinoRun* running = nullptr;
        ScriptedLobby lobby(running);
        CasinoRun run(runDir,
                      "waittext NETWORK 90\n"
                      "waittext \"Disconnected from server\" 1\n"
                      "clicktext \"PLAY OFFLINE\"\n"
                      "wait 1\n"
                      "expect //MainMenu active\n"
                      "quit\n", Options(""));
        running = &run;
        ASSERT_TRUE(lobby.Connected());
        ASSERT_EQ(lobby.Next().value_or("").rfind("lobbyInit#", 0), 0u);
        stalled.stall(lobby);
        lobby.Serve();
        const RunResult result = run.Wait();
        ASSERT_EQ(result.status, 0) << result.output;
        const std::string& out = result.output;
        std::size_t at = 0;
        for (const char* line : {"Sign-in made no progress for 30 s. Disconnecting..", "Closing socket: Lobby",
                                 "to Disconnected", "Game state is >>>>>>>>>>>>Disconnected to MainMenu"}) {
            at = Find(out, line, at);
            ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << "\n" << out;
        }
    }
}

// The update dialog waits for the player, however long: only the sign-in that its "Remind Me Later" starts is
// timed, and when the lobby never answers it the NETWORK dialog follows.
TEST_F(LaunchEndToEndLobbyPort, TheUpdateDialogIsNotTimedButTheSignInAfterItIs)
{
    CasinoRun* running = nullptr;
    ScriptedLobby lobby(running);
    CasinoRun run(dir,
                  "waittext \"UPDATE AVAILABLE\" 60\n"
                  "wait 45\n"
                  "clicktext \"Remind Me Later\"\n"
                  "waittext NETWORK 60\n"
                  "clicktext \"PLAY OFFLINE\"\n"
                  "wait 1\n"
                  "expect //MainMenu active\n"
                  "quit\n", Options(""));
    running = &run;
    ASSERT_TRUE(lobby.Connected());
    ASSERT_EQ(lobby.Next().value_or("").rfind("lobbyInit#", 0), 0u);
    lobby.Send("verUpgrade#YES:FALSE:A new version~is out");
    EXPECT_EQ(lobby.Next().value_or("").rfind("gstSignIn#", 0), 0u);
    lobby.Serve();
    const RunResult result = run.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    const std::size_t signIn = Find(result.output, "Request URL is    : gstSignIn#");
    ASSERT_NE(signIn, std::string::npos) << result.output;
    EXPECT_NE(Find(result.output, "Sign-in made no progress for 30 s", signIn), std::string::npos) << result.output;
    EXPECT_EQ(Find(result.output, "Sign-in made no progress"), Find(result.output, "Sign-in made no progress", signIn))
        << "the update dialog was timed\n" << result.output;
}

// RETRY after a stalled sign-in connects again and a lobby that answers this time signs the guest in; and
// a sign-in whose every step takes 21 s, a minute in all, is never cut short.
TEST_F(LaunchEndToEndLobbyPort, RetryAfterAStalledSignInAndASlowSignInBothReachTheLobby)
{
    CasinoRun* running = nullptr;
    ScriptedLobby lobby(running);
    CasinoRun run(dir,
                  "waittext NETWORK 90\n"
                  "clicktext RETRY\n"
                  "waitlog \"Login to MainMenu\" 200\n"
                  "wait 1\n"
                  "expect //MainMenu active\n"
                  "quit\n", Options(""));
    running = &run;
    ASSERT_TRUE(lobby.Connected());
    ASSERT_EQ(lobby.Next().value_or("").rfind("lobbyInit#", 0), 0u);
    ASSERT_TRUE(lobby.Connected()) << "RETRY connects again";
    ASSERT_EQ(lobby.Next().value_or("").rfind("lobbyInit#", 0), 0u);
    lobby.LetTimePass(7);
    lobby.Send("verUpgrade#NO");
    ASSERT_EQ(lobby.Next().value_or("").rfind("gstSignIn#", 0), 0u);
    lobby.LetTimePass(7);
    lobby.Send(GuestSignInAnswer());
    EXPECT_EQ(lobby.Next(), std::optional<std::string>("loginAck#"));
    EXPECT_EQ(lobby.Next(), std::optional<std::string>("LRData#NA"));
    lobby.LetTimePass(7);
    lobby.Send("LRDAck#");
    lobby.Serve();
    const RunResult result = run.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    const std::size_t stall = Find(result.output, "Sign-in made no progress");
    ASSERT_NE(stall, std::string::npos) << result.output;
    EXPECT_EQ(Find(result.output, "Sign-in made no progress", stall + 1), std::string::npos)
        << "the slow sign-in after RETRY was cut short\n" << result.output;
}

} // namespace
