// End-to-end runs of the casino binary at the tables: a level-up the lobby announces while the player sits at
// Six Dice is shown at the table, over the table, and closes by itself; one with a new league at Dice Poker
// shows the level-up and then the league-up there; a timed bonus collected at In Between tells the player
// that it waits in the lobby.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedTablePeer.h"
#include "support/TableRejoinRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class TableRewardsE2ELobbyPort : public ::testing::Test {
protected:
    // Where the runs' pictures go: CASINO_SNAPSHOT_DIR, else the run's folder.
    std::filesystem::path Pictures() const
    {
        const char* keep = std::getenv("CASINO_SNAPSHOT_DIR");
        return keep != nullptr ? std::filesystem::path(keep) : dir.Path();
    }

    TempDir dir;
    ScriptedTablePeer table;
};

TEST_F(TableRewardsE2ELobbyPort, ALevelUpAtASixDiceTableIsShownThereAndClosesByItself)
{
    const std::string script = std::string() +
        "waitlog \"Connected to SixDice\" 300\n"
        "waitlog \"stream  :Refresh\" 60\n"
        "waitlog \"stream  :LLUP\" 60\n"
        "wait 1\n"
        "expect RewardCanvas/LevelUpPopup active\n"
        "waittext \"12K\" 2\n"
        "snapshot " + (Pictures() / "sixdice-levelup.png").string() + "\n"
        "wait 5\n"
        "expect RewardCanvas/LevelUpPopup inactive\n"
        "quit\n";
    TableRejoinRun casino(dir, script, table, TableRejoinRun::SixDiceTable77(table.Port()));
    if (!casino.Joined(table, "gameInitA#tbid:77,gid:G1,gTime:30")) {
        FAIL() << casino.Finish().output;
    }
    table.Send("Refresh#gid:G1-rdNum:1~pos:1,plN:Player7,ch:140000,co:20,ps:p,gd:m,picId:1,lv:10,lg:Bronze,"
               "usrCards:&~actUsr:NA,time:25,prize:0");
    ASSERT_TRUE(table.LetTimePass(1)) << casino.Finish().output;
    casino.SendToLobby("LLUP#DName:Player7,NextLvl:11@LvlChBns:12000,LvlCoBns:0");
    const RunResult& run = casino.Finish();
    ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
    EXPECT_EQ(run.output.find("No level-up popup in this scene"), std::string::npos);
}

TEST_F(TableRewardsE2ELobbyPort, ATimedBonusCollectedAtInBetweenSaysItWaitsInTheLobby)
{
    const std::string script = std::string() +
        "waitlog \"Connected to Inbetween\" 300\n"
        "waittext Collect 30\n"
        "click Canvas/Panel/Bonus\n"
        "waitlog \"stream  :DeliverBns\" 30\n"
        "waittext \"Your bonus is waiting for you in the lobby\" 5\n"
        "wait 0.6\n"
        "snapshot " + (Pictures() / "inbetween-bonus-notice.png").string() + "\n"
        "quit\n";
    // A second sign-in answer gives the bonus countdown two seconds.
    TableRejoinRun casino(dir, script, table,
                          {GuestSignInOwing("HB", 0, "0:0:2"), GamesData(table.Port(), Level(41, 1000, 5000, 10000, 20000)),
                           "CoinsLimit#10", "loginAck#gid:G5,gd:21,gn:Inbetween,tid:T9"});
    casino.ReplyOnLobby("deliverBns#", "DeliverBns#success@150000@20@500@0@0:30:0");
    if (!casino.Joined(table, "gameInitA#tbid:T9,gid:G5,gTime:30")) {
        FAIL() << casino.Finish().output;
    }
    const RunResult& run = casino.Finish();
    ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
    EXPECT_NE(run.output.find("The timed bonus waits for the bonus popup"), std::string::npos);
}

TEST_F(TableRewardsE2ELobbyPort, ALevelUpWithANewLeagueAtADicePokerTableShowsBothPopupsThere)
{
    const std::string script = std::string() +
        "waitlog \"Connected to DicePoker\" 300\n"
        "waitlog \"stream  :Seats\" 60\n"
        "waitlog \"stream  :LLUP\" 60\n"
        "wait 1\n"
        "expect RewardCanvas/LevelUpPopup active\n"
        "waittext \"12K\" 2\n"
        "snapshot " + (Pictures() / "dicepoker-levelup.png").string() + "\n"
        "wait 4\n"
        "expect RewardCanvas/LevelUpPopup inactive\n"
        "expect RewardCanvas/LeagueUpPopup active\n"
        "waittext \"25K\" 2\n"
        "wait 0.5\n"
        "snapshot " + (Pictures() / "dicepoker-leagueup.png").string() + "\n"
        "wait 5\n"
        "expect RewardCanvas/LeagueUpPopup inactive\n"
        "quit\n";
    const std::string leagues = "LRDAck#i:1$h:1000@0$p:5$f:1$r:2000@0$lu:50000@0$lv:300@0$a:1$b:10,"
                                "i:2$h:2000@0$p:10$f:2$r:4000@0$lu:100000@0$lv:600@0$a:11$b:20";
    TableRejoinRun casino(dir, script, table, {GamesData(table.Port(), Level(41, 1000, 5000, 10000, 20000)),
                                               "loginAck#gid:G1,gd:31,gn:CommonTimerDicePoker,tid:T7"});
    if (!casino.Joined(table, "gameInitA#tbid:T7,gid:G1,gTime:30")) {
        FAIL() << casino.Finish().output;
    }
    table.Send("Seats#pos:1,plN:Player7,ch:150000,co:20,ps:p,gd:m,picId:1,lv:10,lg:Bronze$"
               "pos:2,plN:Bob,ch:90000,co:1,ps:p,gd:m,picId:5,lv:2,lg:Bronze");
    ASSERT_TRUE(table.LetTimePass(1)) << casino.Finish().output;
    // The league table the lobby sent at sign-in, again, then the level-up into the second league.
    casino.SendToLobby(leagues);
    casino.SendToLobby("LLUP#DName:Player7,NextLvl:11@LvlChBns:12000,LvlCoBns:0@LgBns:25000,x:0,NxtLg:2");
    const RunResult& run = casino.Finish();
    ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
    EXPECT_EQ(run.output.find("No level-up popup in this scene"), std::string::npos);
}

} // namespace
