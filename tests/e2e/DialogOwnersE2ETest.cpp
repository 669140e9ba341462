// Runs of the casino binary where a dialog meets the back key, an ended session, a drop or a pause: each
// dialog goes with its own reason, and the player always has a way on.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/ScriptedServer.h"
#include "support/ScriptSteps.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedTablePeer.h"
#include "support/TableRejoinRun.h"
#include "support/TempDir.h"
#include "support/TurnTableScript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The guest's games list with the slot machine in it.
std::string SlotsGamesList()
{
    return "GamesData#sid:sess123456*SixDice@" + Level(41, 1000, 1000, 0, 0) + "^" + SlotsGamesEntry() +
           "*sd@sname:SixDice,port:4524,address:127.0.0.1";
}

// Script lines: with nothing on screen, the lobby's chips button opens the shop; the run ends.
const std::string TheLobbyGoesOn = "wait 1\n"
                                   "click Canvas/Lobby/Hud/HudBG/ChipsBG/AddChips\n"
                                   "wait 1\n"
                                   "expect Canvas/Popups/ShopPopup active\n"
                                   "quit\n";

class DialogOwnersE2ELobbyPort : public ::testing::Test {
protected:
    TempDir dir;
};

// Back on the update dialog: the required one stays (and comes back after "Update Now" opened the store),
// the optional one is answered as "Remind Me Later" and the sign-in follows.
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
                                              : "wait 3\nwaittext \"UPDATE AVAILABLE\" 1\nclicktext \"Update Now\"\n"
                                                "wait 1\nwaittext \"UPDATE AVAILABLE\" 1\n";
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

// Back on a dead table's one-button dialog answers it: "Seat Cancelled" (the server names the player) and
// "Table is not available" (RETRY after a drop, and the table refuses the rejoin) both lead to the lobby.
TEST_F(DialogOwnersE2ELobbyPort, BackOnADeadTablesDialogLeadsToTheLobby)
{
    struct Row {
        const char* name;
        const char* shown;
        bool retryFirst;
    };
    const std::vector<Row> rows = {
        {"Seat Cancelled", "Sorry,you have been moved out of Table due to Inactivity/Disconnection", false},
        {"Table is not available", "We are sorry!! Table is not available.", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir runDir;
        ScriptedTablePeer table;
        const std::string retry = row.retryFirst ? "waittext NETWORK 60\nclicktext RETRY\n" : "";
        const std::string script = std::string() +
            "waitlog \"Connected to SixDice\" 300\n"
            "waitlog \"stream  :Refresh\" 60\n" + retry +
            "waittext \"" + row.shown + "\" 60\n"
            "wait 1\n"
            "back\n"
            "wait 3\n"
            "expect //Lobby active\n"
            "snapshot " + (dir / "after-back.png").string() + "\n"
            "quit\n";
        TableRejoinRun casino(runDir, script, table, TableRejoinRun::SixDiceTable77(table.Port()));
        ASSERT_TRUE(casino.Joined(table, "gameInitA#tbid:77,gid:G1,gTime:30")) << casino.Finish().output;
        table.Send("Refresh#gid:G1-rdNum:1~pos:1,plN:Player7,ch:140000,co:20,ps:p,gd:m,picId:1,lv:1,lg:Bronze,"
                   "usrCards:3^20000&$pos:2,plN:Bob,ch:90000,co:1,ps:p,gd:m,picId:5,lv:2,lg:Bronze,"
                   "usrCards:5^10000&~actUsr:NA,time:25,prize:0");
        ASSERT_TRUE(table.LetTimePass(2)) << casino.Finish().output;
        if (row.retryFirst) {
            table.Drop();
            ASSERT_TRUE(table.WaitForClient()) << casino.Finish().output;
            ASSERT_TRUE(table.Await("ReGameInit#")) << casino.Finish().output;
            table.Send("RF#");
        } else {
            table.Send("SeatCancel#Player7");
        }
        const RunResult& run = casino.Finish();
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("SixDice_leavetable_popup_yes"), std::string::npos) << run.output;
    }
}

// Offline, "bet smaller" left open over a lost round: the round's end takes it, and the next round's tap on
// a number places its stake.
TEST(DialogOwnersE2E, BetSmallerLeftOpenEndsWithItsRound)
{
    TempDir dir;
    const std::string table = "Canvas/SixDiceTable/Table/";
    // Nine stakes of 50,000 leave 48,000; the tenth is refused.
    std::string script = scriptsteps::OfflineSixDiceStakesOnOne(10);
    script += "waittext \"Please bet smaller amount due to insufficient balance\" 2\n"
              "waitlog \"<<Offline>> DiceWinning\" 20\n"
              "waitlog \"<<Offline>> FinalAmount\" 40\n"
              "wait 0.5\n"
              "snapshot " + (dir / "next-round.png").string() + "\n"
              "click " + table + "Numbers/2\n"
              "wait 0.5\n"
              "quit\n";
    const LoggedRunResult run = RunLogged(dir, script, "--fixed-step 0.02 --seed 7 --set network=off");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::size_t dropped = run.log.find("Dropped the dialog \"LOW BALANCE\" queued at SixDice");
    ASSERT_NE(dropped, std::string::npos) << run.log;
    EXPECT_LT(run.log.find("<<Offline>> DiceWinning"), dropped) << run.log;
    EXPECT_NE(run.log.find("on number :2", dropped), std::string::npos) << run.log;
}

// At the slot machine, the lobby drops while the low-balance dialog is on screen: the NETWORK dialog comes over it at
// once, and after RETRY the low-balance dialog is shown again.
TEST(DialogOwnersSlotsE2ELobbyPort, ADropUnderTheLowBalanceDialogShowsRetryAtOnce)
{
    using namespace std::chrono_literals;
    TempDir dir;
    const std::string games = SlotsGamesList();
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    AnswerStartUp(lobby, GuestSignInAnswer() + "\n" + games + "\nLRDAck#");
    const std::string hud = "Canvas/SlotsGameView/HUD/";
    const std::string script = scriptsteps::OpenSlotMachineAfterSignIn() +
        "click " + hud + "Footer/Right/SpinButton\n"
        "waitlog \"--> EndSpin\" 60\n"
        "wait 2.5\n"
        // The lost spin left 10,000 chips: the next one is refused.
        "click " + hud + "Footer/Right/SpinButton\n"
        "waittext \"LOW BALANCE\" 5\n"
        "waittext NETWORK 60\n"
        "wait 1\n"
        "snapshot " + (dir / "network-over-low-balance.png").string() + "\n"
        "clicktext RETRY\n"
        "waittext \"LOW BALANCE\" 60\n"
        "quit\n";
    CasinoRun casino(dir, script, "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1 --set network=on");
    std::size_t spunAt = 0;
    bool dropped = false;
    while (!casino.Finished()) {
        const std::optional<std::string> line = lobby.NextLine(100ms);
        if (line && line->rfind("slotBetting#", 0) == 0) {
            spunAt = lobby.RepliesSent();
            lobby.SendLine("SlotCards#1&h2,d2,s9,c4,h6@2&d3,s5,c7,h8,d10@3&s11,c12,h13,d1,s4~0.2,0.4,0.6,0.8,1");
            lobby.SendLine("SlotCardsResult#@None");
            lobby.SendLine("SltWinAmt#0");
            lobby.SendLine("update#Coins:20,x:1,pc:10000,inplay:0");
        }
        // Four heartbeats (12 s of the client's game time) after the spin the dialog is on screen.
        if (!dropped && spunAt > 0 && lobby.RepliesSent() >= spunAt + 4) {
            lobby.CloseClient();
            dropped = true;
        }
    }
    const RunResult result = casino.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(dropped);
    EXPECT_NE(result.output.find("Disc_popup_retry"), std::string::npos) << result.output;
}

// A purchase made at Six Dice is answered while the player's "Leave Table" is open: his Yes takes him to the
// lobby, where "Purchase Success" is on screen; its OK leaves the lobby usable (the chips button opens the shop).
TEST_F(DialogOwnersE2ELobbyPort, APurchaseAnsweredUnderLeaveTableFollowsThePlayerIntoTheLobby)
{
    ScriptedTablePeer table;
    const std::string shop = "StoreCanvas/ShopPopup/PopupBG/";
    const std::string script = std::string() +
        "waitlog \"Connected to SixDice\" 300\n"
        "waitlog \"stream  :Refresh\" 60\n"
        "wait 1\n"
        "click Canvas/SixDiceTable/Buttons/Cart\n"
        "waittext \"INR 80.00\" 5\n"
        "click " + shop + "Content/ChipsScroll/View/Content/0/0\n"
        "waitlog \"Request URL is    : iapUpdate#\" 10\n"
        "click " + shop + "Close\n"
        "wait 1\n"
        "back\n"
        "waittext \"Do you want to leave the table?\" 5\n"
        "waitlog \"stream  :iapUpdateAck#success:chips_1\" 60\n"
        "wait 1\n"
        "snapshot " + (dir / "answer-under-leave-table.png").string() + "\n"
        "clicktext Yes\n"
        "waittext \"Purchase Success\" 20\n"
        "wait 2\n"
        "expect //Lobby active\n"
        "waittext \"Purchase Success\" 1\n"
        "snapshot " + (dir / "purchase-success-in-the-lobby.png").string() + "\n"
        "clicktext OK\n" + TheLobbyGoesOn;
    std::vector<std::string> answers = TableRejoinRun::SixDiceTable77(table.Port());
    answers.push_back("IAPProductIds#chips_1,chips_2");
    answers.push_back("CartData#Chips@chips_1:10000:0:12000:0,chips_2:50000:10:65000:0");
    TableRejoinRun casino(dir, script, table, answers, "--set store.result=success");
    ASSERT_TRUE(casino.Joined(table, "gameInitA#tbid:77,gid:G1,gTime:30")) << casino.Finish().output;
    table.Send("Refresh#gid:G1-rdNum:1~pos:1,plN:Player7,ch:140000,co:20,ps:p,gd:m,picId:1,lv:1,lg:Bronze,"
               "usrCards:3^20000&$pos:2,plN:Bob,ch:90000,co:1,ps:p,gd:m,picId:5,lv:2,lg:Bronze,"
               "usrCards:5^10000&~actUsr:NA,time:25,prize:0");
    // The shop, the purchase and the leave question take the client a few seconds of its game time.
    ASSERT_TRUE(table.LetTimePass(5)) << casino.Finish().output;
    casino.SendToLobby("update#Coins:20,x:1,pc:260000,inplay:0");
    casino.SendToLobby("iapUpdateAck#success:chips_1");
    const RunResult& run = casino.Finish();
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("Dropped the dialog \"Purchase Success\""), std::string::npos) << run.output;
}

// At the slot machine, a refused purchase is answered while "Leave Game" is open: Leave takes the player to the
// lobby under "Purchase Failed", whose OK leaves the lobby usable.
TEST(DialogOwnersSlotsE2ELobbyPort, APurchaseRefusedUnderLeaveGameFollowsThePlayerIntoTheLobby)
{
    TempDir dir;
    const std::string games = SlotsGamesList();
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    AnswerStartUp(lobby, GuestSignInAnswer() + "\n" + games +
                             "\nIAPProductIds#chips_1,chips_2\nCartData#Chips@chips_1:10000:0:12000:0,"
                             "chips_2:50000:10:65000:0\nLRDAck#");
    const std::string shop = "StoreCanvas/ShopPopup/PopupBG/";
    const std::string script = scriptsteps::OpenSlotMachineAfterSignIn() +
        "click Canvas/SlotsGameView/HUD/ChipsBG\n"
        "waittext \"INR 80.00\" 5\n"
        "click " + shop + "Content/ChipsScroll/View/Content/0/0\n"
        "waitlog \"Request URL is    : iapUpdate#\" 10\n"
        "click " + shop + "Close\n"
        "wait 1\n"
        "back\n"
        "waittext \"Do you want to leave the game?\" 5\n"
        "waitlog \"stream  :iapUpdateAck#Fail:chips_1\" 60\n"
        "wait 1\n"
        "clicktext Leave\n"
        "waittext \"Purchase Failed\" 20\n"
        "wait 2\n"
        "expect //Lobby active\n"
        "waittext \"Purchase Failed\" 1\n"
        "snapshot " + (dir / "purchase-failed-in-the-lobby.png").string() + "\n"
        "clicktext OK\n" + TheLobbyGoesOn;
    CasinoRun casino(dir, script, "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1 --set network=on "
                                  "--set store.result=success");
    // Three heartbeats (9 s of the client's game time) after the report the leave question is open.
    const bool answered = SendHeartbeatsAfter(casino, lobby, "iapUpdate#", 3, "iapUpdateAck#Fail:chips_1");
    const RunResult result = casino.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(answered);
    EXPECT_EQ(result.output.find("Dropped the dialog \"Purchase Failed\""), std::string::npos) << result.output;
}

} // namespace
