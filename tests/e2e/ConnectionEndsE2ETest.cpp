// How a run of the casino binary meets the end of a lobby connection and a resume that goes nowhere, against
// a scripted lobby on the lobby port: a "Logout#1" written together with the close is read as the reason
// of the close (the session is over, nothing resumes it), and a resumed session whose lobby answers
// heartbeats only ends in the NETWORK dialog, in the lobby as at start-up. A line that explains the end (a
// table's refusal, the session's end, a required update) is the end's reason on the real table and launch
// scenes: its dialog is shown, the player goes on through it, and nothing asks again what the server refused.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedServer.h"
#include "support/ScriptedTablePeer.h"
#include "support/TableRejoinRun.h"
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
            lobby.AnswerHeartbeat();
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
            // An answer meets the reset peer, or the reader meets the reset first: which thread of the
            // client notices it first is the system's to order, and the logout is read on both roads.
            EXPECT_TRUE(result.output.find("Exception on Send") != std::string::npos ||
                        result.output.find("Exception on DoRead") != std::string::npos)
                << "the reset went unnoticed";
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

// How many times `text` stands in `output` from `from` on.
std::size_t CountFrom(const std::string& output, const std::string& text, std::size_t from = 0)
{
    std::size_t count = 0;
    for (std::size_t at = output.find(text, from); at != std::string::npos; at = output.find(text, at + 1)) {
        ++count;
    }
    return count;
}

// Seated at the running Six Dice table 77, the table writes a line that explains its end and ends the
// connection: in the same write or a heartbeat later, at once or in answer to the rejoin that RETRY made
// after a drop. The dialog of that line is on screen (no NETWORK over it), the player goes on through its
// button, and the table is never asked again.
TEST(ConnectionEndsEndToEndLobbyPort, ATableLineThatExplainsTheEndIsShownAndNotRetried)
{
    enum class Road { SameWrite, AHeartbeatLater, AnswerToTheRejoin };
    struct Row {
        const char* name;
        const char* line;
        Road road;
        const char* shown;
        // Where the button leads, as script lines.
        const char* goOn;
    };
    const char* toTheLobby = "clicktext OK\nwait 3\nexpect //Lobby active\n";
    const char* toTheLaunch =
        "clicktext OK\nwaitlog \"Connecting to IP:127.0.0.1\" 30\n";
    const Row rows[] = {
        {"a refusal with the close", "RF#Table is full", Road::SameWrite, "Table is full", toTheLobby},
        {"a refusal, the close a heartbeat later", "RF#Table is full", Road::AHeartbeatLater, "Table is full",
         toTheLobby},
        {"a refusal of the rejoin after a drop", "RF#Table is full", Road::AnswerToTheRejoin, "Table is full",
         toTheLobby},
        {"the session's end with the close", "Logout#1", Road::SameWrite, "Your session has expired. Please rejoin",
         toTheLaunch},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        ScriptedTablePeer table;
        const std::string retry = row.road == Road::AnswerToTheRejoin ? "waittext NETWORK 60\nclicktext RETRY\n" : "";
        const std::string picture = (dir / "explained-end.png").string();
        const std::string script = std::string() +
            "waitlog \"Connected to SixDice\" 300\n"
            "waitlog \"stream  :Refresh\" 60\n" + retry +
            "waittext \"" + row.shown + "\" 60\n"
            "waitlog \"The server ended the connection SixDice\" 60\n"
            // Past the heartbeat's limit: a lost table would have shown NETWORK by now.
            "wait 20\n"
            "waittext \"" + row.shown + "\" 1\n"
            "snapshot " + picture + "\n" + row.goOn + "quit\n";
        TableRejoinRun casino(dir, script, table, TableRejoinRun::SixDiceTable77(table.Port()));
        ASSERT_TRUE(casino.Joined(table, "gameInitA#tbid:77,gid:G1,gTime:30")) << casino.Finish().output;
        table.Send("Refresh#gid:G1-rdNum:1~pos:1,plN:Player7,ch:140000,co:20,ps:p,gd:m,picId:1,lv:1,lg:Bronze,"
                   "usrCards:3^20000&~actUsr:NA,time:25,prize:0");
        ASSERT_TRUE(table.LetTimePass(1)) << casino.Finish().output;
        if (row.road == Road::AnswerToTheRejoin) {
            table.Drop();
            ASSERT_TRUE(table.WaitForClient()) << casino.Finish().output;
            ASSERT_TRUE(table.Await("ReGameInit#")) << casino.Finish().output;
        }
        table.Send(row.line);
        if (row.road == Road::AHeartbeatLater) {
            ASSERT_TRUE(table.LetTimePass(1)) << casino.Finish().output;
        }
        table.Drop();
        const RunResult& run = casino.Finish();
        ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() > 8000 ? run.output.size() - 8000 : 0);
        const std::size_t read = run.output.find(std::string("data received using stream  :") + row.line);
        ASSERT_NE(read, std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Disconnected from server", read), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Disconnection_popup", read), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Reconnecting to game socket", read), std::string::npos) << run.output;
        EXPECT_EQ(CountFrom(run.output, "Request URL is    : ReGameInit#"),
                  row.road == Road::AnswerToTheRejoin ? 1u : 0u)
            << "what the table refused was asked again";
        EXPECT_TRUE(std::filesystem::exists(picture));
    }
}

// The launch's "lobbyInit#" answered by a required update, and the lobby's close with it or a heartbeat
// later: the update dialog stays on the loader (no NETWORK over it, no second "lobbyInit#"), and its "Update
// Now" opens the store and brings the dialog back.
TEST(ConnectionEndsEndToEndLobbyPort, ARequiredUpdateWithTheLobbysCloseStaysOnTheLoader)
{
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "the close a heartbeat later" : "the close with the answer");
        TempDir dir;
        CasinoRun* running = nullptr;
        ScriptedLobby lobby(running);
        const std::string picture = (dir / "required-update.png").string();
        CasinoRun run(dir,
                      "waittext \"UPDATE AVAILABLE\" 60\n"
                      "waitlog \"The server ended the connection Lobby\" 60\n"
                      // Past the heartbeat's limit and the sign-in's wait.
                      "wait 40\n"
                      "waittext \"Please update\" 1\n"
                      "snapshot " + picture + "\n"
                      "clicktext \"Update Now\"\n"
                      "wait 1\n"
                      "waittext \"UPDATE AVAILABLE\" 1\n"
                      "quit\n",
                      "--fixed-step 0.02 --set lobby.host=127.0.0.1");
        running = &run;
        ASSERT_TRUE(lobby.Connected());
        ASSERT_EQ(lobby.Next().value_or("").rfind("lobbyInit#", 0), 0u);
        lobby.Send("verUpgrade#YES:TRUE:Please update~now");
        if (later) {
            lobby.LetTimePass(1);
        }
        lobby.Drop();
        lobby.Serve();
        const RunResult result = run.Wait();
        ASSERT_EQ(result.status, 0) << result.output.substr(result.output.size() > 8000 ? result.output.size() - 8000 : 0);
        EXPECT_EQ(result.output.find("Disconnected from server"), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("Disconnection_popup"), std::string::npos) << result.output;
        EXPECT_EQ(CountFrom(result.output, "Request URL is    : lobbyInit#"), 1u) << result.output;
        EXPECT_NE(result.output.find("/store/apps/details?id="), std::string::npos) << result.output;
        EXPECT_TRUE(std::filesystem::exists(picture));
    }
}

} // namespace
