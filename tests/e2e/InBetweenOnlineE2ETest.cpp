// An end-to-end run of the casino binary at an online In Between table that the lobby's "loginAck" names: a
// turn with the jackpot side bet (coins only), then a turn without it, whose "RAISE" amount is what Draw sends.
#include "support/TableRejoinRun.h"
#include "support/TempDir.h"
#include "support/TurnTableScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

class InBetweenOnlineE2ELobbyPort : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(InBetweenOnlineE2ELobbyPort, AfterASideBetTurnTheFooterAmountIsWhatDrawSends)
{
    TurnTableScript server(TurnTableScript::Game::InBetween);
    ScriptedTablePeer& table = server.Peer();
    const std::string right = "Canvas/Panel/Footer/Right/";
    const std::string script = std::string() +
        "waitlog \"Connected to Inbetween\" 300\n"
        "waitlog \"stream  :UserCards#h3,h9\" 60\n"
        "wait 1\n"
        "slide Canvas/Panel/JackpotSlider 0.5\n"
        "click " + right + "Draw\n"
        "waitlog \"stream  :UserCards#c2,c13\" 60\n"
        "waittext \"1K\" 5\n"
        "wait 1\n"
        "snapshot " + (dir / "second-turn.png").string() + "\n"
        "click " + right + "Draw\n"
        "waitlog \"stream  :CU#1\" 60\n"
        "wait 0.7\n"
        "snapshot " + (dir / "win.png").string() + "\n"
        "waitlog \"stream  :ResultEnd\" 60\n"
        "quit\n";
    TableRejoinRun casino(dir, script, table, server.LobbyAnswers());
    if (!casino.AtTable()) {
        FAIL() << casino.Finish().output;
    }
    const std::optional<std::string> join = server.Join(30);
    ASSERT_TRUE(join) << casino.Finish().output;
    EXPECT_NE(join->find("gdid:21"), std::string::npos) << *join;
    server.StartRound();
    server.UsersTurn("h3,h9:Enable");
    // The side bet alone: no chips, half the coin range.
    const std::optional<std::string> sideBet = table.Await("raise#");
    ASSERT_TRUE(sideBet) << casino.Finish().output;
    EXPECT_EQ(*sideBet, "raise#Player7:T9:1:0@5");
    table.Send("raise#Player7:h5:0:149000:20000:5:15:46");
    ASSERT_TRUE(table.Await("raiseA#T9:1:h5")) << casino.Finish().output;
    table.Send("CU#0,Player7,RaiseAmount:0,AtTable:149000,PrizePool:13700,Rake:0,CS:0,CC:0,CW:0,CD:0@0,RaiseCoins:5,"
               "Coins:15,JokpotValue:NA");

    // The next turn has no side bet: the raise starts at the ante, and the footer said so before the tap.
    server.UsersTurn("c2,c13:Disable");
    const std::optional<std::string> raise = table.Await("raise#");
    ASSERT_TRUE(raise) << casino.Finish().output;
    EXPECT_EQ(*raise, "raise#Player7:T9:1:1000@0");
    table.Send("raise#Player7:d7:1000:148000:14700:0:15:45");
    ASSERT_TRUE(table.Await("raiseA#T9:1:d7")) << casino.Finish().output;
    table.Send("CU#1,Player7,RaiseAmount:1000,AtTable:150000,PrizePool:12700,Rake:0,CS:0,CC:0,CW:0,CD:0");
    ASSERT_TRUE(table.LetTimePass(2)) << casino.Finish().output;
    table.Send("ResultEnd#");

    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.find("TDr#"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "second-turn.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "win.png"));
}

} // namespace
