// End-to-end runs of the casino binary at an online Six Dice table, on the balance it stakes from: a stake
// tapped before the round's "FinalAmount" stays off the balance that line names, so a second stake the
// balance does not cover is refused; a stake before that line must leave the ante, and CLEAR hands back no
// more than the stakes took; and after a drop and RETRY the betting stays closed until the rejoin's
// "Refresh" brings the round back with its stake.
#include "support/ScriptedTablePeer.h"
#include "support/TableRejoinRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* Table = "Canvas/SixDiceTable/";

const std::string StartOfRound =
    "Start#gid:G1-rdNum:1~pos:1,plN:Player7,ch:22000,co:20,ps:p,gd:m,picId:1,lv:1,lg:Bronze$pos:2,plN:Bob,ch:90000,"
    "co:1,ps:p,gd:m,picId:5,lv:2,lg:Bronze~actUsr:NA,prize:0.0";

// The script's opening: the run reaches the table and the round's start, and half a second passes.
const std::string AtTheRoundsStart = "waitlog \"Connected to SixDice\" 300\n"
                                     "waitlog \"stream  :Start\" 60\n"
                                     "wait 0.5\n";

// The client's lines up to the first that starts with `prefix`, that one included.
std::vector<std::string> LinesUntil(ScriptedTablePeer& table, const std::string& prefix)
{
    std::vector<std::string> lines;
    while (std::optional<std::string> line = table.Next()) {
        lines.push_back(*line);
        if (line->rfind(prefix, 0) == 0) {
            break;
        }
    }
    return lines;
}

// The rejoined table starts a round with 22,000 of the user's chips; the script's first stake is `stake`.
void StartTheRoundAndTakeTheStake(TableRejoinRun& casino, ScriptedTablePeer& table, const std::string& stake)
{
    if (!casino.Joined(table, "gameInitA#tbid:77,gid:G1,gTime:30")) {
        FAIL() << casino.Finish().output;
    }
    table.Send(StartOfRound);
    const std::optional<std::string> line = table.Await("cummulative#");
    ASSERT_TRUE(line) << casino.Finish().output;
    EXPECT_EQ(*line, stake);
}

class SixDiceBalanceE2ELobbyPort : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(SixDiceBalanceE2ELobbyPort, AStakeBeforeTheAntesAnswerStaysOffTheBalanceItNames)
{
    ScriptedTablePeer table;
    const std::string script = AtTheRoundsStart +
        "toggle " + Table + "Table/BetChips/20000 on\n"
        "click " + Table + "Table/Numbers/2\n"
        "waitlog \"stream  :FinalAmount\" 60\n"
        "wait 1\n"
        "click " + Table + "Table/Numbers/3\n"
        "waittext \"Your balance is insufficient to continue\" 5\n"
        "snapshot " + (dir / "refused.png").string() + "\n"
        "click " + Table + "Table/ClearBet\n"
        "wait 1\n"
        "quit\n";
    TableRejoinRun casino(dir, script, table, TableRejoinRun::SixDiceTable77(table.Port()));
    ASSERT_NO_FATAL_FAILURE(StartTheRoundAndTakeTheStake(casino, table, "cummulative#77-1@1:0,2:20000,3:0,4:0,5:0,6:0"));
    table.Send("FinalAmount#Player7:20000,Bob:88000@2000");
    // The refused second stake sends nothing: the clear is the next line.
    const std::vector<std::string> lines = LinesUntil(table, "clearBets#");
    ASSERT_FALSE(lines.empty()) << casino.Finish().output;
    EXPECT_EQ(lines.back(), "clearBets#77");
    for (const std::string& line : lines) {
        EXPECT_NE(line.rfind("cummulative#", 0), 0u) << line;
    }
    const RunResult& run = casino.Finish();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "refused.png"));
}

// 21,000 chips and an ante of 2,000: a 20K stake at "Start" is refused, since the ante still to be taken
// leaves 19,000; after "FinalAmount" names those 19,000 a 20K stake is refused again, a 10K one goes out,
// and CLEAR hands back only the 10K: the seat shows 19K.
TEST_F(SixDiceBalanceE2ELobbyPort, AStakeTheAnteLeavesUncoveredIsRefusedAndClearGivesBackWhatIsThere)
{
    ScriptedTablePeer table;
    const std::string script = AtTheRoundsStart +
        "toggle " + Table + "Table/BetChips/20000 on\n"
        "click " + Table + "Table/Numbers/2\n"
        // A line of the client's own, so the table knows the refused tap is behind it.
        "click " + Table + "Buttons/HotDiceBtn\n"
        "waitlog \"stream  :FinalAmount\" 60\n"
        "wait 1\n"
        "click TopCanvas/HotNumbersPanel/HotNumbersClose\n"
        "toggle " + Table + "Table/BetChips/20000 on\n"
        "click " + Table + "Table/Numbers/3\n"
        "toggle " + Table + "Table/BetChips/10000 on\n"
        "click " + Table + "Table/Numbers/3\n"
        "wait 1.5\n"
        "snapshot " + (dir / "staked.png").string() + "\n"
        "click " + Table + "Table/ClearBet\n"
        "waittext 19K 5\n"
        "wait 1\n"
        "snapshot " + (dir / "cleared.png").string() + "\n"
        "quit\n";
    TableRejoinRun casino(dir, script, table, TableRejoinRun::SixDiceTable77(table.Port()));
    if (!casino.Joined(table, "gameInitA#tbid:77,gid:G1,gTime:30")) {
        FAIL() << casino.Finish().output;
    }
    table.Send("Start#gid:G1-rdNum:1~pos:1,plN:Player7,ch:21000,co:20,ps:p,gd:m,picId:1,lv:1,lg:Bronze$pos:2,"
               "plN:Bob,ch:90000,co:1,ps:p,gd:m,picId:5,lv:2,lg:Bronze~actUsr:NA,prize:0.0");
    const std::vector<std::string> beforeTheAnte = LinesUntil(table, "hotDice#");
    ASSERT_FALSE(beforeTheAnte.empty()) << casino.Finish().output;
    EXPECT_EQ(beforeTheAnte.back(), "hotDice#77");
    for (const std::string& line : beforeTheAnte) {
        EXPECT_NE(line.rfind("cummulative#", 0), 0u) << line;
    }
    table.Send("FinalAmount#Player7:19000,Bob:88000@2000");
    const std::vector<std::string> afterTheAnte = LinesUntil(table, "clearBets#");
    ASSERT_FALSE(afterTheAnte.empty()) << casino.Finish().output;
    EXPECT_EQ(afterTheAnte.back(), "clearBets#77");
    std::vector<std::string> stakes;
    for (const std::string& line : afterTheAnte) {
        if (line.rfind("cummulative#", 0) == 0) {
            stakes.push_back(line);
        }
    }
    EXPECT_EQ(stakes, std::vector<std::string>{"cummulative#77-1@1:0,2:0,3:10000,4:0,5:0,6:0"});
    const RunResult& run = casino.Finish();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "cleared.png"));
}

TEST_F(SixDiceBalanceE2ELobbyPort, AfterRetryTheBettingWaitsForTheRejoinsRefresh)
{
    ScriptedTablePeer table;
    const std::filesystem::path closed = dir / "closed.png";
    const std::string betTimer = std::string(Table) + "Table/BetTimer";
    const std::string script = AtTheRoundsStart +
        "toggle " + Table + "Table/BetChips/10000 on\n"
        "click " + Table + "Table/Numbers/3\n"
        "waittext RETRY 60\n"
        "clicktext RETRY\n"
        "waitlog \"Request URL is    : ReGameInit#\" 60\n"
        "wait 1\n"
        "expect " + betTimer + " inactive\n"
        "snapshot " + closed.string() + "\n"
        "waitlog \"stream  :Refresh\" 60\n"
        "wait 0.5\n"
        "expect " + betTimer + " active\n"
        "toggle " + Table + "Table/BetChips/10000 on\n"
        "click " + Table + "Table/Numbers/4\n"
        "wait 1\n"
        "quit\n";
    TableRejoinRun casino(dir, script, table, TableRejoinRun::SixDiceTable77(table.Port()));
    ASSERT_NO_FATAL_FAILURE(StartTheRoundAndTakeTheStake(casino, table, "cummulative#77-1@1:0,2:0,3:10000,4:0,5:0,6:0"));
    table.Drop();
    ASSERT_TRUE(table.WaitForClient()) << casino.Finish().output;
    ASSERT_TRUE(table.Await("ReGameInit#")) << casino.Finish().output;
    // The rejoin is answered once the run has seen the closed table.
    for (int wait = 0; wait < 1200 && !std::filesystem::exists(closed); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(std::filesystem::exists(closed)) << casino.Finish().output;
    table.Send("Refresh#gid:G1-rdNum:1~pos:1,plN:Player7,ch:10000,co:20,ps:p,gd:m,picId:1,lv:1,lg:Bronze,"
               "usrCards:3^10000&$pos:2,plN:Bob,ch:90000,co:1,ps:p,gd:m,picId:5,lv:2,lg:Bronze,usrCards:NA"
               "~actUsr:NA,time:20,prize:0");
    const std::optional<std::string> next = table.Await("cummulative#");
    ASSERT_TRUE(next) << casino.Finish().output;
    EXPECT_EQ(*next, "cummulative#77-1@1:0,2:0,3:10000,4:10000,5:0,6:0");
    const RunResult& run = casino.Finish();
    EXPECT_EQ(run.status, 0) << run.output;
}

} // namespace
