// How a run of the casino binary meets the end of a lobby connection and a resume that goes nowhere, against
// a scripted lobby on the lobby port: a "Logout#1" written together with the close is read as the reason
// of the close (the session is over, nothing resumes it), and a resumed session whose lobby answers
// heartbeats only ends in the NETWORK dialog, in the lobby as at start-up.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::string LogOf(const std::filesystem::path& log)
{
    std::ifstream file(log);
    std::stringstream all;
    all << file.rdbuf();
    return all.str();
}

// Serves the lobby for a run until it ends: heartbeats, the version check and the guest sign-in (with the
// games list and the league answer). `answerInit` says whether the n-th "lobbyInit#" (from 1) is answered;
// `between` runs before every wait for the client's next line with the run's log so far. Returns the
// client's "lobbyInit#" lines.
std::vector<std::string> Serve(ScriptedServer& lobby, CasinoRun& casino, const std::filesystem::path& log,
                               const std::function<bool(int)>& answerInit,
                               const std::function<void(const std::string&)>& between)
{
    const std::string games = "\n" + GamesData(ScriptedServer::LobbyPort + 1, Level(41, 1000, 1000, 0, 0)) + "\nLRDAck#";
    std::vector<std::string> inits;
    while (!casino.Finished()) {
        between(LogOf(log));
        const std::optional<std::string> line = lobby.NextLine(20ms);
        if (!line) {
            continue;
        }
        if (*line == "pulse#") {
            lobby.SendLine("pulse#");
        } else if (line->rfind("lobbyInit#", 0) == 0) {
            inits.push_back(*line);
            if (answerInit(static_cast<int>(inits.size()))) {
                lobby.SendLine("verUpgrade#NO");
            }
        } else if (line->rfind("gstSignIn#", 0) == 0) {
            lobby.SendLine(GuestSignInAnswer() + games);
        }
    }
    return inits;
}

// A run signed in to the lobby, which then writes `lines` at once and ends the connection (a close, or a
// reset): the game must show the session's end, not a lost connection whose RETRY would resume the session
// the server ended. Returns the run's output; `inits` gets the client's "lobbyInit#" lines.
RunResult EndTheSessionWith(const std::string& lines, bool reset, std::vector<std::string>& inits)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    lobby.AllowUnread();
    const std::filesystem::path log = dir / "live.log";
    const std::string script = "waitlog \"Login to MainMenu\" 300\n"
                               "waittext \"CONNECTION LOST\" 30\n"
                               "waittext \"Your session has expired. Please rejoin\" 1\n"
                               "wait 3\n"
                               "quit\n";
    CasinoRun casino(dir, script, "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1 --log " + log.string());
    bool ended = false;
    inits = Serve(
        lobby, casino, log, [](int) { return true; },
        [&](const std::string& text) {
            if (!ended && text.find("Login to MainMenu") != std::string::npos) {
                lobby.SendRaw(lines);
                if (reset) {
                    lobby.ResetClient();
                } else {
                    lobby.CloseClient();
                }
                ended = true;
            }
        });
    const RunResult result = casino.Wait();
    EXPECT_EQ(result.status, 0) << result.output.substr(result.output.size() > 6000 ? result.output.size() - 6000 : 0);
    EXPECT_NE(result.output.find("to SessionExpired"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("Disconnected from server"), std::string::npos) << result.output;
    EXPECT_EQ(inits.size(), 1u) << "the ended session was resumed";
    return result;
}

// The account signs in elsewhere: the lobby writes "Logout#1" and closes in the same moment.
TEST(ConnectionEndsEndToEndLobbyPort, ALogoutWrittenWithTheCloseEndsTheSession)
{
    std::vector<std::string> inits;
    EndTheSessionWith("Logout#1\n", false, inits);
}

// The lobby refreshes the push token three times and logs the account out in one write, then closes or
// resets: the client answers each "RefreshToken" with "RefreshTokenAck", the answers meet the peer that is
// gone, and still the "Logout#1" behind them is read.
TEST(ConnectionEndsEndToEndLobbyPort, TheLogoutBehindAnsweredTokenRefreshesIsReadWhenTheAnswersMeetTheClosedPeer)
{
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "close");
        std::vector<std::string> inits;
        const RunResult result =
            EndTheSessionWith("RefreshToken#\nRefreshToken#\nRefreshToken#\nLogout#1\n", reset, inits);
        EXPECT_EQ(result.output.find("received lines not yet interpreted"), std::string::npos) << result.output;
        const std::size_t logout = result.output.find("data received using stream  :Logout#1");
        ASSERT_NE(logout, std::string::npos) << result.output;
        std::size_t answers = 0;
        for (std::size_t at = result.output.find("Request URL is    : RefreshTokenAck#");
             at != std::string::npos && at < logout; at = result.output.find("Request URL is    : RefreshTokenAck#", at + 1)) {
            ++answers;
        }
        EXPECT_EQ(answers, 3u) << "every refresh before the logout is answered";
        if (reset) {
            EXPECT_NE(result.output.find("Exception on Send"), std::string::npos) << "no answer met the reset peer";
        }
    }
}

// RETRY in the lobby resumes the session ("lobbyInit#...,sid:..."), and the lobby answers heartbeats only:
// 30 s later the connection is given up and the NETWORK dialog is back, whose PLAY OFFLINE leads on.
TEST(ConnectionEndsEndToEndLobbyPort, AResumeThatStallsInTheLobbyEndsInTheNetworkDialog)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    lobby.AllowUnread();
    const std::filesystem::path log = dir / "live.log";
    const std::string script = "waitlog \"Login to MainMenu\" 300\n"
                               "waittext \"Disconnected from server\" 60\n"
                               "clicktext RETRY\n"
                               "waitlog \"Sign-in made no progress for 30 s\" 60\n"
                               "wait 1\n"
                               "waittext \"Disconnected from server\" 5\n"
                               "snapshot " + (dir / "stalled-resume.png").string() + "\n"
                               "clicktext \"PLAY OFFLINE\"\n"
                               "wait 2\n"
                               "expect OfflineCanvas/OfflineGame active\n"
                               "quit\n";
    CasinoRun casino(dir, script, "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1 --log " + log.string());
    bool dropped = false;
    const std::vector<std::string> inits = Serve(
        lobby, casino, log, [](int init) { return init == 1; },
        [&](const std::string& text) {
            if (!dropped && text.find("Login to MainMenu") != std::string::npos) {
                lobby.CloseClient();
                dropped = true;
            }
        });
    const RunResult result = casino.Wait();
    ASSERT_EQ(result.status, 0) << result.output.substr(result.output.size() > 6000 ? result.output.size() - 6000 : 0);
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_NE(inits[1].find(",sid:"), std::string::npos) << inits[1];
    const std::size_t resume = result.output.find("Reconnecting");
    ASSERT_NE(resume, std::string::npos) << result.output;
    const std::size_t stall = result.output.find("Sign-in made no progress for 30 s. Disconnecting..", resume);
    EXPECT_NE(stall, std::string::npos) << result.output;
    EXPECT_NE(result.output.find("to Disconnected", stall), std::string::npos) << result.output;
}

} // namespace
