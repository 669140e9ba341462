// End-to-end runs of the casino binary at online Dice Poker and In Between tables that the lobby's
// "loginAck" names, with the table server sending its lines in the orders a real server does: a bet line
// that changes the raise before BET, a refused raise and the turn offered again, a side bet of coins
// alone, and a round that ends while the user's turn stands.
#include "support/TableRejoinRun.h"
#include "support/TempDir.h"
#include "support/TurnTableScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

class TableTurnsEndToEndLobbyPort : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(TableTurnsEndToEndLobbyPort, DicePokerBetsWhatTheScreenShowsGetsARefusedTurnBackAndEndsTheTurnAtAWalkOver)
{
    TurnTableScript server(TurnTableScript::Game::DicePoker);
    ScriptedTablePeer& table = server.Peer();
    const std::string panel = "Canvas/DicePokerTable/Panel/";
    const std::string script = std::string() +
        "waitlog \"Connected to DicePoker\" 300\n"
        "waitlog \"stream  :ssraise#pn:Player7\" 60\n"
        "waittext \"2K\" 5\n"
        "click " + panel + "Bet\n"
        "waittext \"Not enough chips for this raise\" 30\n"
        "wait 0.5\n"
        "snapshot " + (dir / "refused.png").string() + "\n"
        "clicktext OK\n"
        "waitlog \"stream  :NxtAct#pn:Player7,minBet:1000\" 30\n"
        "click " + panel + "Bet\n"
        "waitlog \"stream  :CU#\" 60\n"
        "wait 14\n"
        "snapshot " + (dir / "walkover.png").string() + "\n"
        "quit\n";
    TableRejoinRun casino(dir, script, table, server.LobbyAnswers());
    if (!casino.AtTable()) {
        FAIL() << casino.Finish().output;
    }
    ASSERT_TRUE(server.Join(12)) << casino.Finish().output;
    server.StartRound();
    server.UsersTurn("minBet:2000,maxBet:4000,show:enable");
    // The side show's bet line names a bet below the turn's minimum: BET still sends the 2K on the screen.
    table.Send("ssraise#pn:Player7,br:1500,chips:147500,pa:3500");
    const std::optional<std::string> first = table.Await("raise#");
    ASSERT_TRUE(first) << casino.Finish().output;
    EXPECT_EQ(*first, "raise#Player7:T7:1:2000@0");
    // Refused: the text is shown and the server offers the turn again at a lower minimum.
    table.Send("raise#Not enough chips for this raise");
    ASSERT_TRUE(table.LetTimePass(2)) << casino.Finish().output;
    table.Send("NxtAct#pn:Player7,minBet:1000,maxBet:2000,show:enable");
    const std::optional<std::string> second = table.Await("raise#");
    ASSERT_TRUE(second) << casino.Finish().output;
    EXPECT_EQ(*second, "raise#Player7:T7:1:1000@0");
    table.Send("raise#pn:Player7,br:1000,chips:146500,pa:4500");
    ASSERT_TRUE(table.Await("raiseA#T7:1")) << casino.Finish().output;
    // The user's next turn, and Bob leaves in it: the walk-over ends the round and the turn with it.
    table.Send("NxtAct#pn:Player7,minBet:1000,maxBet:2000,show:enable");
    table.Send("CU#1,Player7,RaiseAmount:4500,AtTable:151000");

    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.find("TDr#"), std::string::npos) << "no timer drop for the ended round";
    EXPECT_EQ(result.output.find("Timer Wrong State"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "walkover.png"));
}

TEST_F(TableTurnsEndToEndLobbyPort, InBetweenShowsACoinsOnlySideBetsCardAndEndsTheTurnWithTheRound)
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
        "waitlog \"stream  :raise#Player7:h5\" 30\n"
        "wait 1\n"
        "expect CardsHolder/Player7/CardHolder/Card2 active\n"
        "snapshot " + (dir / "side-bet.png").string() + "\n"
        "waitlog \"stream  :UserCards#c2,c13\" 60\n"
        "waitlog \"stream  :Stime#\" 30\n"
        "wait 12\n"
        "expect " + right + "BetAmountBG inactive\n"
        "snapshot " + (dir / "round-ended.png").string() + "\n"
        "quit\n";
    TableRejoinRun casino(dir, script, table, server.LobbyAnswers());
    if (!casino.AtTable()) {
        FAIL() << casino.Finish().output;
    }
    ASSERT_TRUE(server.Join(10)) << casino.Finish().output;
    server.StartRound();
    server.UsersTurn("h3,h9:Enable");
    const std::optional<std::string> sideBet = table.Await("raise#");
    ASSERT_TRUE(sideBet) << casino.Finish().output;
    EXPECT_EQ(*sideBet, "raise#Player7:T9:1:0@5");
    table.Send("raise#Player7:h5:0:149000:20000:5:15:46");
    ASSERT_TRUE(table.Await("raiseA#T9:1:h5")) << casino.Finish().output;
    table.Send("CU#0,Player7,RaiseAmount:0,AtTable:149000,PrizePool:20000,Rake:0,CS:0,CC:0,CW:0,CD:0@0,RaiseCoins:5,"
               "Coins:15,JokpotValue:NA");
    // The user's next turn is running when Bob leaves: the walk-over ends the round, and the next one is
    // counted down.
    server.UsersTurn("c2,c13:Disable");
    ASSERT_TRUE(table.LetTimePass(2)) << casino.Finish().output;
    table.Send("SeatCancel#Bob");
    table.Send("ResultEnd#");
    table.Send("resultTime#17426:17");
    table.Send("Stime#tbID:T9,leftTime:17");

    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.find("TDr#"), std::string::npos) << "no timer drop for the ended turn";
    EXPECT_TRUE(std::filesystem::exists(dir / "round-ended.png"));
}

} // namespace
