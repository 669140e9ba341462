#include "tables/DicePokerTurnsFixture.h"

#include "core/MiscHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

// A bet line of the round (a side show's, a show's, another player's raise) comes during the user's turn:
// BET still sends the amount on the screen, and the line's own seat and pot are shown.
struct BetLineCase {
    const char* name;
    const char* line;
    const char* pot;      // the pot text after the line
    const char* bettor;   // the seat the line names
    std::int64_t chips;   // that seat's chips after it
};

const BetLineCase BetLineCases[] = {
    {"SideShowBetBelowTheMinimum", "ssraise#pn:Ann,br:1500,chips:57500,pa:3500", "3K", "Ann", 57500},
    {"SideShowBetAboveTheMaximum", "ssraise#pn:Ann,br:6000,chips:44000,pa:9000", "9K", "Ann", 44000},
    {"ShowBetOfTheOtherPlayer", "showraise#pn:Bob,br:300,chips:9700,pa:2300", "2K", "Bob", 9700},
    {"RaiseOfTheOtherPlayer", "raise#pn:Bob,br:300,chips:9700,pa:2300", "2K", "Bob", 9700},
};

class DicePokerBetLineTest : public DicePokerTurnsTest, public ::testing::WithParamInterface<BetLineCase> {};

TEST_P(DicePokerBetLineTest, BetSendsTheAmountOnTheScreen)
{
    const BetLineCase& c = GetParam();
    Join();
    UsersTurn();
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "2K");
    t.Send(c.line);
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "2K");
    t.world.Step(30);
    EXPECT_EQ(t.Label("Pot/PotAmount"), c.pot);
    EXPECT_EQ(t.Label(std::string("Players/") + c.bettor + "/ChipBG/Chips"), MiscHelper::ToKiloFormat(c.chips));
    // The next line the client sends is the user's own raise, at the amount shown: no acknowledgement of
    // another player's raise comes first.
    ASSERT_TRUE(t.Click("Panel/Bet"));
    t.Expect("raise#Ann:T7:1:2000@0");
}

INSTANTIATE_TEST_SUITE_P(Lines, DicePokerBetLineTest, ::testing::ValuesIn(BetLineCases),
                         [](const auto& param) { return std::string(param.param.name); });

// After the user's own raise, the server's bet line for it is acknowledged once, and the seat it names
// (the user's) flies the chips; another line naming him again opens a new turn at its own minimum.
TEST_F(DicePokerTurnsTest, TheUsersRaiseIsAcknowledgedAndTheNextTurnRaisesAtItsMinimum)
{
    Join();
    UsersTurn();
    ASSERT_TRUE(t.Click("Panel/BetBG/BetPlus"));
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "4K");
    ASSERT_TRUE(t.Click("Panel/Bet"));
    t.Expect("raise#Ann:T7:1:4000@0");
    t.Send("ssraise#pn:Bob,br:6000,chips:4000,pa:9000");
    t.Send("raise#pn:Ann,br:4000,chips:46000,pa:13000");
    t.Expect("raiseA#T7:1");
    t.Send("NxtAct#pn:Ann,minBet:5000,maxBet:9000,show:enable");
    ASSERT_TRUE(t.Interactable("Panel/Bet"));
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "5K");
    ASSERT_TRUE(t.Click("Panel/Bet"));
    t.Expect("raise#Ann:T7:1:5000@0");
}

// Bounds that cannot be a raise never reach the wire.
struct BoundsCase {
    const char* name;
    const char* min;
    const char* max;
    bool turnOpens; // the line is read (the turn opens) rather than dropped as a bad line
};

const BoundsCase BoundsCases[] = {
    {"NegativeMinimum", "-500", "4000", false},
    {"ReversedBounds", "4000", "2000", false},
    {"MinimumAboveTheChips", "99999999999", "99999999999", true},
    {"ZeroMinimum", "0", "4000", true},
};

class DicePokerBoundsTest : public DicePokerTurnsTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(DicePokerBoundsTest, NoRaiseOfZeroOrLessOrAboveTheChipsIsSent)
{
    const BoundsCase& c = GetParam();
    Join(30);
    t.Send("Start#gid:G1-rdNum:1~" + Records + "~actUsr:Bob,prize:0.0~minBet:100@maxBet:200@show:enable");
    t.Send(std::string("NxtAct#pn:Ann,minBet:") + c.min + ",maxBet:" + c.max + ",show:enable");
    EXPECT_EQ(t.State() == GameState::Start, c.turnOpens);
    if (!c.turnOpens) {
        EXPECT_TRUE(t.world.LogContains("raise bounds"));
        EXPECT_TRUE(PlayButtonsOff());
        return;
    }
    t.Click("Panel/Bet");
    // The turn stays: the user can still fold, and that is the next line the server reads.
    ASSERT_TRUE(t.Click("Panel/Fold"));
    t.Expect("Dr#G1@1");
}

INSTANTIATE_TEST_SUITE_P(Bounds, DicePokerBoundsTest, ::testing::ValuesIn(BoundsCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The round ends (a walk-over, the winners, the round's end) while the user's turn stands, before or after
// his own answer: the play buttons go off, the turn timer stops without a timer drop, BET sends nothing.
struct RoundEndCase {
    const char* name;
    const char* line;
    bool userAnswered; // the user pressed BET before the line
    bool rejoined;     // the turn was opened again after a rejoin, with the old timer running
};

const RoundEndCase RoundEndCases[] = {
    {"WalkOverBeforeTheAnswer", "CU#1,Ann,RaiseAmount:2000,AtTable:52000", false, false},
    {"WalkOverAfterTheAnswer", "CU#1,Ann,RaiseAmount:2000,AtTable:52000", true, false},
    {"WinnersBeforeTheAnswer", "dpWinner#Bob:2000", false, false},
    {"WinnersAfterTheAnswer", "dpWinner#Bob:2000", true, false},
    {"RoundEndBeforeTheAnswer", "ResultEnd#", false, false},
    {"RoundEndAfterTheAnswer", "ResultEnd#", true, false},
    {"WalkOverAfterARejoin", "CU#1,Ann,RaiseAmount:2000,AtTable:52000", false, true},
    {"RoundEndAfterARejoin", "ResultEnd#", false, true},
};

class DicePokerRoundEndTest : public DicePokerTurnsTest, public ::testing::WithParamInterface<RoundEndCase> {};

TEST_P(DicePokerRoundEndTest, TheRoundsEndEndsTheTurn)
{
    const RoundEndCase& c = GetParam();
    Join();
    UsersTurn();
    if (c.rejoined) {
        t.world.Advance(4.0);
        DropAndRejoin();
        t.Send("Refresh#gid:G1-rdNum:1~" + Records + "~actUsr:Ann,time:8,prize:2000");
        t.Send("NxtAct#pn:Ann,minBet:2000,maxBet:4000,show:enable");
        ASSERT_TRUE(t.Interactable("Panel/Bet"));
    }
    if (c.userAnswered) {
        ASSERT_TRUE(t.Click("Panel/Bet"));
        t.Expect("raise#Ann:T7:1:2000@0");
    }
    t.Send(c.line);
    EXPECT_TRUE(PlayButtonsOff());
    EXPECT_FALSE(t.Click("Panel/Bet"));
    ExpectSilence(14.0);
    EXPECT_FALSE(t.world.LogContains("Timer Wrong State"));
}

INSTANTIATE_TEST_SUITE_P(Orders, DicePokerRoundEndTest, ::testing::ValuesIn(RoundEndCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The server refuses the user's raise: its text is shown and the turn is his again; the server may also
// offer the turn anew. A refusal that answers no raise of his changes nothing.
TEST_F(DicePokerTurnsTest, ARefusedRaiseShowsWhyAndGivesTheTurnBack)
{
    Join();
    UsersTurn();
    ASSERT_TRUE(t.Click("Panel/Bet"));
    t.Expect("raise#Ann:T7:1:2000@0");
    t.Send("raise#Not enough chips for this raise");
    ASSERT_NE(QueuedDialog("Not enough chips for this raise"), nullptr);
    EXPECT_TRUE(t.Interactable("Panel/Bet"));
    EXPECT_TRUE(t.Interactable("Panel/Fold"));
    ASSERT_TRUE(t.Click("Panel/Bet"));
    t.Expect("raise#Ann:T7:1:2000@0");
    // The server re-offers the turn after the second refusal: a new turn with its own timer.
    t.Send("raise#Not enough chips for this raise");
    t.world.Advance(8.0);
    t.Send("NxtAct#pn:Ann,minBet:1000,maxBet:2000,show:enable");
    ASSERT_TRUE(t.Interactable("Panel/Bet"));
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "1K");
    t.world.Advance(8.0);
    ASSERT_TRUE(t.Click("Panel/Bet"));
    t.Expect("raise#Ann:T7:1:1000@0");
}

TEST_F(DicePokerTurnsTest, ARefusalForNoRaiseOfTheUserChangesNothing)
{
    Join();
    t.Send("Start#gid:G1-rdNum:1~" + Records + "~actUsr:Bob,prize:0.0~minBet:100@maxBet:200@show:enable");
    t.Send("raise#Not enough chips for this raise");
    EXPECT_EQ(QueuedDialog("Not enough chips for this raise"), nullptr);
    EXPECT_TRUE(PlayButtonsOff());
}

// The user acted (raise or fold) and the server is slow: his turn's timer ends without a timer drop.
TEST_F(DicePokerTurnsTest, NoTimerDropFollowsTheUsersRaiseOrFold)
{
    Join();
    UsersTurn();
    ASSERT_TRUE(t.Click("Panel/Fold"));
    t.Expect("Dr#G1@1");
    ExpectSilence(14.0);
    t.Send("NxtAct#pn:Ann,minBet:2000,maxBet:4000,show:enable");
    ASSERT_TRUE(t.Click("Panel/Bet"));
    t.Expect("raise#Ann:T7:1:2000@0");
    ExpectSilence(14.0);
}

// A refresh names another player to act: his turn runs for the time the refresh says is left, on a first
// join and after a rejoin while a turn timer was running.
class DicePokerRefreshTimeTest : public DicePokerTurnsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DicePokerRefreshTimeTest, TheOtherPlayersTurnRunsForTheTimeLeft)
{
    const bool rejoin = GetParam();
    Join();
    if (rejoin) {
        UsersTurn();
        t.world.Advance(2.0);
        DropAndRejoin();
    }
    t.Send("Refresh#gid:G1-rdNum:1~" + Records + "~actUsr:Bob,time:5,prize:2000");
    ASSERT_EQ(t.State(), GameState::WaitForTurn);
    t.world.Advance(4.5);
    EXPECT_EQ(t.State(), GameState::WaitForTurn);
    t.world.Advance(1.0);
    EXPECT_EQ(t.State(), GameState::WaitingForResponse);
}

INSTANTIATE_TEST_SUITE_P(Joins, DicePokerRefreshTimeTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Rejoin" : "FirstJoin"; });

// The round ends while the user's throw is still rolling: its hand name stays off the next round's table.
TEST_F(DicePokerTurnsTest, AThrowThatOutlivesItsRoundWritesNoHandName)
{
    Join();
    UsersTurn();
    t.Send("RdmNums#2:3:4:5:6,Flush,Ann");
    t.Send("dpWinner#Bob:2000");
    t.Send("ResultEnd#");
    t.Send("Stime#tbID:T7,leftTime:5");
    t.world.Advance(6.0);
    EXPECT_EQ(t.Label("Players/Ann/Suit"), "");
}

} // namespace
