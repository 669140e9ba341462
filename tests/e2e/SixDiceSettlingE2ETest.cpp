// End-to-end runs of the casino binary at a Six Dice table on the roads where a round's money or its
// betting window used to go astray: a rejoin's window and a late tap, leaving while the dice roll, RELOAD
// CHIPS after a lost result, and a refused tap followed by a win.
#include "support/CasinoRun.h"
#include "support/ScriptSteps.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedServer.h"
#include "support/ScriptedTablePeer.h"
#include "support/StdRegex.h"
#include "support/TableRejoinRun.h"
#include "support/TempDir.h"

#include "engine/platform/Prefs.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

namespace {

constexpr const char* Table = "Canvas/SixDiceTable/Table/";
constexpr std::array<std::int64_t, 7> Payout{0, 0, 3, 5, 10, 20, 100};

// How many dice showed each number (index 1 to 6) in the first offline throw of the log.
std::array<int, 7> FirstThrow(const std::string& log)
{
    std::array<int, 7> counts{};
    std::smatch m;
    if (std::regex_search(log, m, std::regex(R"(<<Offline>> RandomNumber : RANDOM_NUMS#1:(\d),2:(\d),3:(\d),4:(\d),5:(\d),6:(\d))"))) {
        for (int n = 1; n <= 6; ++n) {
            counts[static_cast<std::size_t>(n)] = std::stoi(m[n]);
        }
    }
    return counts;
}

// Signs in at a scripted lobby that sends the client back to table 77 of the Six Dice level served by
// `table`, answers its "gameInit#" and sends `lines`; then the run's result once `script` has ended.
RunResult RunAtRejoinedTable(const TempDir& dir, const std::string& script, ScriptedTablePeer& table,
                             const std::vector<std::string>& lines)
{
    TableRejoinRun casino(dir, script, table,
                          {GamesData(table.Port(), Level(11, 2000, 10000, 20000, 50000)),
                           "loginAck#gid:G1,gd:11,gn:SixDice,tid:77"});
    if (!casino.AtTable()) {
        ADD_FAILURE() << "the run never reached the table";
        return casino.Finish();
    }
    if (!table.Await("gameInit#")) {
        ADD_FAILURE() << "no gameInit# came";
        return casino.Finish();
    }
    table.Send("gameInitA#tbid:77,gid:G1,gTime:30");
    for (const std::string& line : lines) {
        table.Send(line);
    }
    return casino.Finish();
}

// At the first offline round's betting: nine 50K chips on `fifties` in turn and four 10K chips on `tens`
// stake 490,000 of the 498,000; a fifth 10K tap is refused for the 8,000 left, and its dialog shows.
std::string StakeAllButEightThousandThenARefusedTap(const std::vector<int>& fifties, int tens)
{
    std::string script = scriptsteps::ReachOfflineLobby() + "click OfflineCanvas/OfflineGame/OfflineGamePar/SixDice\n"
                                                            "waitlog \"<<Offline>> FinalAmount\" 40\n"
                                                            "wait 0.5\n"
                                                            "toggle " + std::string(Table) + "BetChips/50000 on\n";
    for (std::size_t i = 0; i < 9; ++i) {
        script += "click " + std::string(Table) + "Numbers/" + std::to_string(fifties[i % fifties.size()]) + "\n";
    }
    script += "toggle " + std::string(Table) + "BetChips/10000 on\n";
    for (int i = 0; i < 5; ++i) {
        script += "click " + std::string(Table) + "Numbers/" + std::to_string(tens) + "\n";
    }
    return script + "waittext \"Your balance is insufficient to continue\" 2\n";
}

std::string StakeFiftyOnOneTwoThree()
{
    return scriptsteps::ReachOfflineLobby() + "click OfflineCanvas/OfflineGame/OfflineGamePar/SixDice\n"
                                              "waitlog \"<<Offline>> FinalAmount\" 40\n"
                                              "wait 0.5\n"
                                              "toggle " + std::string(Table) + "BetChips/50000 on\n"
                                              "click " + Table + "Numbers/1\n"
                                              "click " + Table + "Numbers/2\n"
                                              "click " + Table + "Numbers/3\n";
}

// 50K on each of 1, 2 and 3, then Leave Table and Yes while the dice roll: the lobby's balance is what the
// throw pays, for a won throw (seed 5: two 2s) and a lost one (seed 7).
TEST(SixDiceSettlingE2ETest, LeavingWhileTheDiceRollSettlesTheThrow)
{
    struct Case {
        const char* seed;
        bool won;
    };
    for (const Case& c : {Case{"5", true}, Case{"7", false}}) {
        SCOPED_TRACE(std::string("seed ") + c.seed);
        TempDir dir;
        const std::string script = StakeFiftyOnOneTwoThree() +
                                   "waitlog \"<<Offline>> RandomNumber\" 20\n"
                                   "wait 0.5\n"
                                   "click Canvas/SixDiceTable/Buttons/Back\n"
                                   "waittext \"Do you want to leave the table?\" 2\n"
                                   "clicktext Yes\n"
                                   "wait 3\n"
                                   "expect Canvas/Lobby active\n"
                                   "quit\n";
        const LoggedRunResult run =
            RunLogged(dir, script, std::string("--fixed-step 0.02 --set network=off --seed ") + c.seed);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.log.find("<<Offline>> DiceWinning"), std::string::npos) << "the leave came before the winnings";
        const std::array<int, 7> counts = FirstThrow(run.log);
        std::int64_t wins = 0;
        for (std::size_t n = 1; n <= 3; ++n) {
            wins += 50000 * Payout[static_cast<std::size_t>(counts[n])];
        }
        EXPECT_EQ(wins > 0, c.won);
        eng::Prefs prefs(dir / "data" / "prefs.sqlite");
        EXPECT_EQ(prefs.GetInt64("chips", -1), 348000 + wins);
    }
}

// A tap refused for too few chips with a stake down, then RELOAD CHIPS after the lost result: the reload
// gives the whole offline balance, and the next round plays on it.
TEST(SixDiceSettlingE2ETest, ReloadChipsAfterALostResultGivesTheWholeBalance)
{
    TempDir dir;
    // All on the 1; the seed's throw shows a single 1.
    const std::string script = StakeAllButEightThousandThenARefusedTap({1}, 1) +
              "waitlog \"<<Offline>> DiceWinning\" 25\n"
              "clicktext \"RELOAD CHIPS\"\n"
              "waittext \"Chips have been reloaded\" 5\n"
              "waitlog \"<<Offline>> FinalAmount\" 40\n"
              "waitlog \"<<Offline>> DiceWinning\" 25\n"
              "quit\n";
    const LoggedRunResult run = RunLogged(dir, script, "--fixed-step 0.02 --seed 7 --set network=off");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.log.find("DiceWinnings#Guest@1:0,2:0,3:0,4:0,5:0,6:0~8000,"), std::string::npos) << run.log;
    // The round after the reload, played without a stake, ends on 500,000 less its ante.
    EXPECT_NE(run.log.find("DiceWinnings#Guest@1:0,2:0,3:0,4:0,5:0,6:0~498000,"), std::string::npos) << run.log;
}

// The same refused tap with a stake down, then a won round: the dialog goes at the round's end, and BACK
// opens Leave Table at its first press in the next betting.
TEST(SixDiceSettlingE2ETest, ARefusedTapThenAWinLeavesTheNextBettingFree)
{
    TempDir dir;
    // Over the six numbers; the seed's throw shows a number twice or more.
    const std::string script = StakeAllButEightThousandThenARefusedTap({1, 2, 3, 4, 5, 6}, 4) +
              "waitlog \"<<Offline>> ResultEnd\" 40\n"
              "waitlog \"<<Offline>> FinalAmount\" 40\n"
              "wait 0.5\n"
              "back\n"
              "waittext \"Do you want to leave the table?\" 2\n"
              "clicktext Yes\n"
              "wait 3\n"
              "expect Canvas/Lobby active\n"
              "quit\n";
    const LoggedRunResult run = RunLogged(dir, script, "--fixed-step 0.02 --seed 7 --set network=off");
    ASSERT_EQ(run.status, 0) << run.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.log, m, std::regex(R"(<<Offline>> DiceWinning : DiceWinnings#Guest@[^~]*~(\d+),)")));
    EXPECT_GT(std::stoll(m[1]), 12000) << "the round won back enough for the next one";
}

// A rejoin's refresh names 6 s of betting; the table's heartbeat answers come every few seconds. 6.8 s in,
// the betting is closed on the screen too, so no tap is taken or sent.
TEST(SixDiceSettlingE2ELobbyPort, ARejoinsWindowEndsWithTheTablesAndALateTapIsRefused)
{
    TempDir dir;
    ScriptedTablePeer table;
    const std::string script = std::string() +
                               "waitlog \"Connected to SixDice\" 300\n"
                               "waitlog \"stream  :Refresh\" 60\n"
                               "wait 1\n"
                               "toggle " + Table + "BetChips/10000 on\n"
                               "wait 5.8\n"
                               // 6.8 s in the betting is closed: its timer gone, its numbers no longer taken.
                               "expect " + Table + "BetTimer inactive\n"
                               "snapshot " + (dir / "closed.png").string() + "\n"
                               "quit\n";
    const RunResult run = RunAtRejoinedTable(
        dir, script, table,
        {"Refresh#gid:G1-rdNum:1~pos:1,plN:Player7,ch:140000,co:20,ps:p,gd:m,picId:1,lv:1,lg:Bronze,"
         "usrCards:3^20000&~actUsr:NA,time:6,prize:0"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("on number :1"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("to  ----------------------------------WaitingForRandomNumbers"), std::string::npos);
}

// A table joined from the lobby's stake popup whose first round starts at once: the betting opens on the
// table itself, the loading panel of the join gone, not fading over it.
TEST(SixDiceSettlingE2ELobbyPort, TheBettingOpensWithTheLoadingPanelGone)
{
    using namespace std::chrono_literals;
    TempDir dir;
    ScriptedServer table;
    table.AllowUnread();
    table.Reply("G#", "G#");
    const std::string widgets = "Canvas/Lobby/GameList/Content/";
    const std::string script = std::string() +
                               "waitlog \"Login to MainMenu\" 300\n"
                               "wait 2\n"
                               "click " + widgets + "WidgetThree/WidgetThree/Stake\n"
                               "wait 1\n"
                               "click Canvas/Popups/StakePopup/PopupBG/Content/Stakes/0/Play\n"
                               "waitlog \"to  ----------------------------------BettingTime\" 60\n"
                               "expect GameManager/LoadingPanel inactive\n"
                               "snapshot " + (dir / "betting.png").string() + "\n"
                               "wait 3\n"
                               "expect GameManager/LoadingPanel inactive\n"
                               "quit\n";
    CasinoRun casino(dir, script, "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1");
    CasinoRun* run = &casino;
    ScriptedLobby lobby(run);
    const bool signedIn = lobby.SignIn({GamesData(table.Port(), Level(41, 2000, 10000, 20000, 50000)),
                                        "GameVidOrder#1:IB,2:DP,3:SD,4:Slots"});
    auto lobbyServing = std::async(std::launch::async, [&] { lobby.Serve(); });
    if (!signedIn) {
        FAIL() << casino.Wait().output;
    }
    if (!table.WaitForClient(60s) || table.ExpectMatch(R"(gameInit#.*)", 30s).empty()) {
        FAIL() << "no join\n" << casino.Wait().output;
    }
    const std::string seats = "pos:1,plN:Player7,ch:150000,co:20,ps:p,gd:m,picId:1,lv:1,lg:Bronze";
    table.SendLine("gameInitA#tbid:T7,gid:G1,gTime:10");
    table.SendLine("Seats#" + seats);
    table.SendLine("Stime#tbID:T7,leftTime:1");
    table.SendLine("Start#gid:G1-rdNum:1~" + seats + "~actUsr:NA,prize:0.0");
    const RunResult result = casino.Wait();
    lobbyServing.get();
    EXPECT_EQ(result.status, 0) << result.output;
}

} // namespace
