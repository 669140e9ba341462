// End-to-end runs of the casino binary from start-up through the lobby to a Six Dice round and back:
// offline from the "NETWORK" dialog, and online against a scripted lobby and a scripted table server.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedServer.h"
#include "support/StdRegex.h"
#include "support/TempDir.h"

#include "engine/platform/Prefs.h"

#include <gtest/gtest.h>


#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr const char* Widgets = "Canvas/Lobby/GameList/Content/";
constexpr const char* Table = "Canvas/SixDiceTable/Table/";

// Opens the settings database of a run, so call it once the casino has ended. A missing key gives
// "-1", which no captured total can equal, since the pattern it is compared with takes digits
// only.
std::string StoredChips(const TempDir& dir)
{
    eng::Prefs prefs(dir / "data" / "prefs.sqlite");
    return std::to_string(prefs.GetInt64("chips", -1));
}

// Tests of this file hold the lobby port: the offline run must find nothing listening there.
class LobbyEndToEndLobbyPort : public ::testing::Test {
protected:
    TempDir dir;
    // Points at the CasinoRun that lives in the test body, for the ScriptedLobby to use; it is
    // valid only as long as that body runs and stays null in the offline test.
    CasinoRun* run = nullptr;
};

TEST_F(LobbyEndToEndLobbyPort, OfflineFromTheNetworkDialogToASixDiceRoundAndBack)
{
    const std::string script = std::string() +
        "waittext \"Disconnected from server\" 30\n"
        "clicktext \"PLAY OFFLINE\"\n"
        "wait 2\n"
        "expect Canvas/Lobby active\n"
        "expect OfflineCanvas/OfflineGame active\n"
        // The default order: Dice Poker last, greyed; no stake editing offline.
        "expect " + Widgets + "WidgetFour/WidgetFour/Image active\n"
        "expect " + Widgets + "WidgetOne/WidgetOne/Edit inactive\n"
        "click OfflineCanvas/OfflineGame/OfflineGamePar/SixDice\n"
        "waitlog \"<<Offline>> FinalAmount\" 40\n"
        "wait 0.5\n"
        "toggle " + Table + "BetChips/10000 on\n"
        "click " + Table + "Numbers/3\n"
        "click " + Table + "Numbers/5\n"
        "waitlog \"<<Offline>> ResultEnd\" 40\n"
        "wait 1\n"
        "click Canvas/SixDiceTable/Buttons/Back\n"
        "wait 0.5\n"
        "clicktext Yes\n"
        "wait 3\n"
        "wait 2\n"
        "expect Canvas/Lobby active\n"
        "quit\n";
    CasinoRun casino(dir, script, "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1");
    const RunResult result = casino.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string& out = result.output;
    EXPECT_NE(out.find("Disconnected to MainMenu"), std::string::npos) << out;
    EXPECT_NE(out.find("Six Dice\n"), std::string::npos) << out;

    // The balance the round ended with is the one stored when leaving the table.
    const std::regex winnings(R"(<<Offline>> DiceWinning : DiceWinnings#[^@]*@[^~]*~(\d+),)");
    std::string last;
    // A log can hold several such lines, one after another, so the loop keeps the total of the
    // last. A line with "~160000,40" behind its stakes would give 160000.
    for (std::sregex_iterator it(out.begin(), out.end(), winnings), end; it != end; ++it) {
        last = (*it)[1];
    }
    ASSERT_FALSE(last.empty()) << out;
    EXPECT_EQ(StoredChips(dir), last);
}

TEST_F(LobbyEndToEndLobbyPort, OnlineTheServersOrderTheStakePopupAndARoundAtTheChosenLevel)
{
    ScriptedServer table;
    table.AllowUnread();
    table.Reply("G#", "G#");
    // Two levels, 41 and 42. The script presses Play in row 1 of the stake popup, counted from 0,
    // so the join must name 42.
    const std::string sixDice = Level(41, 1000, 5000, 10000, 20000) + "$" + Level(42, 2000, 10000, 20000, 50000);
    const std::string script = std::string() +
        "waitlog \"Login to MainMenu\" 300\n"
        "wait 2\n"
        // The server's order IB, DP, SD, Slots: Dice Poker second and greyed, Six Dice third and editable.
        "expect " + Widgets + "WidgetTwo/WidgetTwo/Image active\n"
        "expect " + Widgets + "WidgetTwo/WidgetTwo/Stake inactive\n"
        "expect " + Widgets + "WidgetThree/WidgetThree/Edit active\n"
        "click " + Widgets + "WidgetThree/WidgetThree/Stake\n"
        "wait 1\n"
        "expect Canvas/Popups/StakePopup active\n"
        "click Canvas/Popups/StakePopup/PopupBG/Content/Stakes/1/Play\n"
        "waitlog \"stream  :FinalAmount\" 60\n"
        "wait 0.5\n"
        "toggle " + Table + "BetChips/10000 on\n"
        "click " + Table + "Numbers/2\n"
        "waitlog \"stream  :ResultEnd\" 60\n"
        // The loading panel of the join stays up 2 to 4 s in all.
        "wait 3\n"
        // The dealer's message takes no press of BACK: the first one asks to leave.
        "click Canvas/SixDiceTable/Buttons/Back\n"
        "wait 0.5\n"
        "waittext \"Do you want to leave the table?\" 1\n"
        "clicktext Yes\n"
        "wait 3\n"
        "wait 1\n"
        "quit\n";
    CasinoRun casino(dir, script, "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1");
    run = &casino;
    ScriptedLobby lobby(run);
    const bool signedIn = lobby.SignIn({GamesData(table.Port(), sixDice), "GameVidOrder#1:IB,2:DP,3:SD,4:Slots"});
    // The lobby is served on its own thread because this one plays the table server and both must
    // answer during the round. The future is declared after casino and lobby, so on an early FAIL
    // it is destroyed first and waits for the thread while both objects still exist.
    auto lobbyServing = std::async(std::launch::async, [&] {
        lobby.Serve();
    });
    if (!signedIn) {
        FAIL() << casino.Wait().output;
    }

    if (!table.WaitForClient(60s) || table.ExpectMatch(R"(gameInit#.*gdid:42.*)", 30s).empty()) {
        FAIL() << "no join at the chosen level\n" << casino.Wait().output;
    }
    const std::string seats = "pos:1,plN:Player7,ch:150000,co:20,ps:p,gd:m,picId:1,lv:1,lg:Bronze$"
                              "pos:2,plN:Bob,ch:90000,co:1,ps:p,gd:m,picId:5,lv:2,lg:Bronze";
    table.SendLine("gameInitA#tbid:T7,gid:G1,gTime:10");
    table.SendLine("Seats#" + seats);
    table.SendLine("Start#gid:G1-rdNum:1~" + seats + "~actUsr:NA,prize:0.0");
    // The script holds back its stake until this line arrives, so the seats and the start must go
    // out first. Both players are 2000 down from their seats: 150000 to 148000 and 90000 to 88000.
    table.SendLine("FinalAmount#Player7:148000,Bob:88000@2000");
    std::string bet;
    // Lines of other kinds may come before the stake and are passed over; a silence of 60 s ends
    // the test with the client's output.
    while (bet.empty()) {
        std::optional<std::string> line = table.NextLine(60s);
        if (!line) {
            FAIL() << "no stake came\n" << casino.Wait().output;
        }
        if (line->rfind("cummulative#", 0) == 0) {
            bet = *line;
        }
    }
    // T7 and 1 come back from tbid:T7 and rdNum:1 sent above, and the single 10000 chip lies on
    // number 2.
    EXPECT_EQ(bet, "cummulative#T7-1@1:0,2:10000,3:0,4:0,5:0,6:0");
    table.SendLine("cummulativeAck#1:0,2:10000,3:0,4:0,5:0,6:0");
    table.SendLine("NonZeroNums#Player7~2");
    table.SendLine("RANDOM_NUMS#1:0,2:3,3:1,4:0,5:2,6:0");
    // The new total follows from the earlier lines: 148000 less the 10000 staked plus the 50000
    // won is 188000.
    table.SendLine("DiceWinnings#Player7@1:0,2:50000,3:0,4:0,5:0,6:0~188000.0,40");
    table.SendLine("ResultEnd#");
    std::string leave;
    while (leave.empty()) {
        std::optional<std::string> line = table.NextLine(60s);
        if (!line) {
            FAIL() << "the table was not left\n" << casino.Wait().output;
        }
        if (line->rfind("close#", 0) == 0) {
            leave = *line;
        }
    }
    EXPECT_EQ(leave, "close#G1");

    const RunResult result = casino.Wait();
    // By now the run has ended. get() joins the serving thread and would rethrow an exception
    // raised in it.
    lobbyServing.get();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("Leaving Game: SixDice"), std::string::npos) << result.output;
}

TEST_F(LobbyEndToEndLobbyPort, ABalanceBelowTheLevelsMinimumBringsTheLowBalanceDialog)
{
    ScriptedServer table;
    table.AllowUnread();
    const std::string script = std::string() +
        "waitlog \"Login to MainMenu\" 300\n"
        "wait 2\n"
        // The default order (no order from the server): Six Dice first; 150,000 chips for a 200,000 table.
        "waittext 200K 5\n"
        "click " + Widgets + "WidgetOne/WidgetOne\n"
        "waittext \"LOW BALANCE\" 5\n"
        "waittext \"Your balance is insufficient to continue\" 1\n"
        "clicktext OK\n"
        "wait 1\n"
        "expect Canvas/Lobby active\n"
        "quit\n";
    CasinoRun casino(dir, script, "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1");
    run = &casino;
    ScriptedLobby lobby(run);
    const bool signedIn = lobby.SignIn({GamesData(table.Port(), Level(41, 100000, 100000, 100000, 100000))});
    // No thread is needed here: the table must stay empty, so nothing has to be answered besides
    // the lobby.
    lobby.Serve();
    const RunResult result = casino.Wait();
    // Checked only after the run is over, so that a failed sign-in is reported with the whole
    // output.
    ASSERT_TRUE(signedIn) << result.output;
    ASSERT_EQ(result.status, 0) << result.output;
    // The dialog must come before a connection to the table is opened. The log line checked next
    // shows that the tap did start a join, so the zero is not just a missed click.
    EXPECT_EQ(table.ClientCount(), 0u);
    EXPECT_NE(result.output.find("Joining gameindex 0"), std::string::npos) << result.output;
}

} // namespace
