// Runs of the casino binary where a dialog meets the back key, an ended session, a drop or a pause: each
// dialog goes with its own reason, and the player always has a way on.
#include "support/CasinoRun.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedTablePeer.h"
#include "support/TableRejoinRun.h"
#include "support/TempDir.h"
#include "support/TurnTableScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class DialogOwnersE2ELobbyPort : public ::testing::Test {
protected:
    TempDir dir;
};

// Back on the update dialog: the required one stays, the optional one is answered as "Remind Me Later" and
// the sign-in follows.
TEST_F(DialogOwnersE2ELobbyPort, BackOnTheUpdateDialog)
{
    struct Row {
        const char* answer;
        bool signsIn;
    };
    for (const Row row : {Row{"verUpgrade#YES:FALSE:A new version~is out", true},
                          Row{"verUpgrade#YES:TRUE:A new version~is required", false}}) {
        SCOPED_TRACE(row.answer);
        TempDir runDir;
        CasinoRun* running = nullptr;
        ScriptedLobby lobby(running);
        const std::string after = row.signsIn ? "waitlog \"Request URL is    : gstSignIn#\" 10\n"
                                              : "wait 3\nwaittext \"UPDATE AVAILABLE\" 1\nclicktext \"Update Now\"\n";
        CasinoRun run(runDir,
                      "waittext \"UPDATE AVAILABLE\" 60\n"
                      "wait 1\n"
                      "back\n" + after + "snapshot " + (dir / "after-back.png").string() + "\nquit\n",
                      "--fixed-step 0.0166 --set lobby.host=127.0.0.1");
        running = &run;
        ASSERT_TRUE(lobby.Connected());
        ASSERT_EQ(lobby.Next().value_or("").rfind("lobbyInit#", 0), 0u);
        lobby.Send(row.answer);
        lobby.Serve();
        const RunResult result = run.Wait();
        ASSERT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(result.output.find("gstSignIn#") != std::string::npos, row.signsIn) << result.output;
    }
}

// The lobby ends the session ("Logout#1", the account signed in elsewhere) while Leave Table is open: the
// player's Yes takes him to the lobby under "CONNECTION LOST", whose OK starts the game again; no table join
// goes out with the ended session.
void LogoutUnderLeaveTableThenYes(TableRejoinRun& casino, const std::function<bool()>& untilLeaveTable)
{
    ASSERT_TRUE(untilLeaveTable()) << casino.Finish().output;
    casino.SendToLobby("Logout#1");
    const RunResult& run = casino.Finish();
    ASSERT_EQ(run.status, 0) << run.output;
    const std::size_t yes = run.output.find("leavetable_popup_yes");
    ASSERT_NE(yes, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Dropped the dialog \"CONNECTION LOST\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Session_expired_popup_ok", yes), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("gameInit#", yes), std::string::npos) << run.output;
}

std::string AfterLeaveTable(const TempDir& dir, const std::string& name)
{
    return "waittext \"Do you want to leave the table?\" 5\n"
           "waitlog \"to SessionExpired\" 60\n"
           "wait 1\n"
           // Leave Table is the player's own question: it keeps the screen until he answers it.
           "clicktext Yes\n"
           "waittext \"Your session has expired. Please rejoin\" 20\n"
           "wait 3\n"
           "expect //Lobby active\n"
           "waittext \"Your session has expired. Please rejoin\" 1\n"
           "snapshot " + (dir / (name + ".png")).string() + "\n"
           "clicktext OK\n"
           "wait 3\n"
           "quit\n";
}

TEST_F(DialogOwnersE2ELobbyPort, LogoutUnderLeaveTableAtSixDiceThenYes)
{
    ScriptedTablePeer table;
    const std::string script = std::string() +
        "waitlog \"Connected to SixDice\" 300\n"
        "waitlog \"stream  :Refresh\" 60\n"
        "wait 2\n"
        "back\n" + AfterLeaveTable(dir, "sixdice-session-ended");
    TableRejoinRun casino(dir, script, table, TableRejoinRun::SixDiceTable77(table.Port()));
    if (!casino.AtTable()) {
        FAIL() << casino.Finish().output;
    }
    LogoutUnderLeaveTableThenYes(casino, [&table] {
        if (!table.Await("gameInit#")) {
            return false;
        }
        table.Send("gameInitA#tbid:77,gid:G1,gTime:30");
        table.Send("Refresh#gid:G1-rdNum:1~pos:1,plN:Player7,ch:140000,co:20,ps:p,gd:m,picId:1,lv:1,lg:Bronze,"
                   "usrCards:3^20000&$pos:2,plN:Bob,ch:90000,co:1,ps:p,gd:m,picId:5,lv:2,lg:Bronze,"
                   "usrCards:5^10000&~actUsr:NA,time:25,prize:0");
        return table.LetTimePass(3);
    });
}

TEST_F(DialogOwnersE2ELobbyPort, LogoutUnderLeaveTableAtInBetweenThenYes)
{
    TurnTableScript server(TurnTableScript::Game::InBetween);
    ScriptedTablePeer& table = server.Peer();
    const std::string script = std::string() +
        "waitlog \"Connected to Inbetween\" 300\n"
        "waitlog \"stream  :UserCards#h3,h9\" 60\n"
        "wait 1\n"
        "back\n" + AfterLeaveTable(dir, "inbetween-session-ended");
    TableRejoinRun casino(dir, script, table, server.LobbyAnswers());
    if (!casino.AtTable()) {
        FAIL() << casino.Finish().output;
    }
    LogoutUnderLeaveTableThenYes(casino, [&server, &table] {
        if (!server.Join(30)) {
            return false;
        }
        server.StartRound();
        server.UsersTurn("h3,h9:Enable");
        return table.LetTimePass(2);
    });
}

// The lobby drops the connection while the game is in the background: the return resumes it without a
// dialog first.
TEST_F(DialogOwnersE2ELobbyPort, ALobbyDropDuringAPauseResumesWithoutADialog)
{
    CasinoRun* running = nullptr;
    ScriptedLobby lobby(running);
    CasinoRun run(dir,
                  "waitlog \"stream  :LRDAck\" 300\n"
                  "wait 1\n"
                  "pause\n"
                  "waitlog \"LOBBY socket DISCONNECTED\" 60\n"
                  "wait 2\n"
                  "resume\n"
                  "wait 3\n"
                  "snapshot " + (dir / "after-resume.png").string() + "\n"
                  "quit\n",
                  "--fixed-step 0.0166 --set lobby.host=127.0.0.1");
    running = &run;
    ASSERT_TRUE(lobby.SignIn());
    lobby.LetTimePass(2);
    lobby.Drop();
    lobby.Serve();
    const RunResult result = run.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    const std::size_t dropped = result.output.find("LOBBY socket DISCONNECTED");
    ASSERT_NE(dropped, std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Resuming Connection without popup", dropped), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("Disconnection_popup", dropped), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Reconnecting to Lobby socket", dropped), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("lobbyInit#", dropped), std::string::npos) << "the resume reconnects\n"
                                                                             << result.output;
}

} // namespace
