#include "tables/DicePokerTurnsFixture.h"

#include "tables/dicepoker/DicePokerTableView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a Dice Poker round holds at the real table against a scripted table server: the user's throw
// lands on his own seat with its own faces whoever acts when it settles, and a round that ended, or was
// decided, leaves nothing of its own to the next one or to a rejoin into it.
class DicePokerRoundLifetimeTest : public DicePokerTurnsTest {
protected:
    // The round starts with the user to act; he sees his dice 1, 2, 3, 4, 6.
    void UserSeesHisDice()
    {
        UsersTurn("100", "400");
        ASSERT_TRUE(t.Click("Panel/Roll"));
        t.Expect("diceSeen#Ann:G1");
        t.Send("UserCards#uc:1,2,3,4,6@pn:Ann@x:0@min:100@max:400");
    }
    std::vector<std::string> Faces(const std::string& player) const
    {
        std::vector<std::string> faces;
        for (int die = 0; die < DicePokerTableView::DicePerSeat; ++die) {
            faces.push_back(t.Sprite("Players/" + player + "/DiceBG/Die" + std::to_string(die)));
        }
        return faces;
    }
    static std::vector<std::string> Dice(std::initializer_list<int> faces)
    {
        std::vector<std::string> sprites;
        for (const int face : faces) {
            sprites.push_back("Art/Dice/" + std::to_string(face));
        }
        return sprites;
    }
    // Game time runs until the user's dice lie on his seat (a throw takes a few seconds), at most 12 s.
    bool ThrowSettles()
    {
        for (int tenth = 0; tenth < 120 && !t.Shown("Players/Ann/DiceBG"); ++tenth) {
            t.world.Advance(0.1);
        }
        return t.Shown("Players/Ann/DiceBG");
    }
    void Refresh(int round, const std::string& active)
    {
        t.Send("Refresh#gid:G1-rdNum:" + std::to_string(round) + "~" + Records + "~actUsr:" + active +
               ",rgt:5,prize:2000");
    }
};

// The turn passes to Bob while the user's throw still rolls (his raise taken, or his time run out), and
// Bob sees his own dice before it settles: the throw's dice land on the user's seat, Bob's stay his.
struct PassCase {
    const char* name;
    bool bets;
};

class DicePokerThrowLandsTest : public DicePokerRoundLifetimeTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(DicePokerThrowLandsTest, TheThrowLandsOnTheSeatItWasThrownFor)
{
    Join();
    if (GetParam().bets) {
        UserSeesHisDice();
        t.world.Advance(0.3);
        ASSERT_TRUE(t.Click("Panel/Bet"));
        t.Expect("raise#Ann:T7:1:100@0");
        t.Send("raise#pn:Ann,br:100,chips:49900,pa:2100");
        t.Expect("raiseA#T7:1");
    } else {
        UsersTurn("100", "400");
        t.world.Advance(10.6);
        ASSERT_TRUE(t.Click("Panel/Roll"));
        t.Expect("diceSeen#Ann:G1");
        t.Send("UserCards#uc:1,2,3,4,6@pn:Ann@x:0@min:100@max:400");
        t.Expect("TDr#G1@1");
    }
    t.Send("NxtAct#pn:Bob,minBet:100,maxBet:400,show:enable");
    t.Send("RdmNums#6:6:5:5:5,Full House,Bob");
    ASSERT_TRUE(t.Shown("Players/Bob/DiceBG"));
    EXPECT_EQ(Faces("Bob"), Dice({6, 6, 5, 5, 5}));
    ASSERT_TRUE(ThrowSettles()) << "the throw settled on the user's seat";
    EXPECT_EQ(Faces("Ann"), Dice({1, 2, 3, 4, 6}));
    EXPECT_EQ(Faces("Bob"), Dice({6, 6, 5, 5, 5})) << "Bob's seat keeps Bob's dice";
}

INSTANTIATE_TEST_SUITE_P(TurnPasses, DicePokerThrowLandsTest,
                         ::testing::Values(PassCase{"RaiseTaken", true}, PassCase{"TimeRanOut", false}),
                         [](const auto& param) { return std::string(param.param.name); });

// A drop late in round 1 and a refresh of round 2: no seat keeps round 1's dice, and SEE is live in the
// user's new turn.
TEST_F(DicePokerRoundLifetimeTest, ARefreshOfTheNextRoundClearsTheOldRoundsDice)
{
    Join();
    UserSeesHisDice();
    ASSERT_TRUE(ThrowSettles());
    t.Send("NxtAct#pn:Bob,minBet:100,maxBet:400,show:enable");
    t.Send("RdmNums#6:6:5:5:5,Full House,Bob");
    ASSERT_TRUE(t.Shown("Players/Bob/DiceBG"));
    DropAndRejoin();
    Refresh(2, "Bob");
    EXPECT_FALSE(t.Shown("Players/Ann/DiceBG"));
    EXPECT_FALSE(t.Shown("Players/Bob/DiceBG"));
    t.Send("NxtAct#pn:Ann,minBet:200,maxBet:600,show:enable");
    EXPECT_TRUE(t.Interactable("Panel/Roll")) << "SEE";
    EXPECT_TRUE(t.Interactable("Panel/Bet"));
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "200");
    ASSERT_TRUE(t.Click("Panel/Roll"));
    t.Expect("diceSeen#Ann:G1");
}

// A throw of round 1 still rolling when a refresh of round 2 comes settles on no seat.
TEST_F(DicePokerRoundLifetimeTest, AThrowOfAnEndedRoundSettlesOnNoSeat)
{
    Join();
    UserSeesHisDice();
    t.world.Advance(0.3);
    DropAndRejoin();
    Refresh(2, "Bob");
    EXPECT_FALSE(ThrowSettles()) << "round 1's throw lands on round 2's table";
    EXPECT_FALSE(t.Shown("Players/Bob/DiceBG"));
}

// The round is decided before the drop (the winners, with or without the round's end, or the walk-over):
// the refresh of that round naming the user opens no turn, and the next round's Start opens the next one.
class DicePokerDecidedRoundTest : public DicePokerRoundLifetimeTest,
                                  public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(DicePokerDecidedRoundTest, ARefreshOfADecidedRoundOpensNoTurn)
{
    Join();
    UsersTurn("100", "400");
    for (const std::string& line : GetParam()) {
        t.Send(line);
    }
    DropAndRejoin();
    Refresh(1, "Ann");
    EXPECT_TRUE(PlayButtonsOff());
    EXPECT_FALSE(t.Click("Panel/Bet"));
    EXPECT_FALSE(DicePokerTestWorld::Controller()->View()->userTurn.TimerRuns());
    ExpectSilence(8.0);
    t.Send("Start#gid:G1-rdNum:2~" + Records + "~actUsr:Ann,prize:0.0~minBet:300@maxBet:600@show:enable");
    EXPECT_TRUE(t.Interactable("Panel/Roll"));
    ASSERT_TRUE(t.Click("Panel/Bet"));
    t.Expect("raise#Ann:T7:2:300@0");
}

INSTANTIATE_TEST_SUITE_P(
    Decisions, DicePokerDecidedRoundTest,
    ::testing::Values(std::vector<std::string>{"showraise#pn:Ann,br:100,chips:49900,pa:2100", "dpWinner#Ann:1600"},
                      std::vector<std::string>{"dpWinner#Ann:1600", "ResultEnd#"},
                      std::vector<std::string>{"CU#1,Ann,RaiseAmount:2000,AtTable:52000"}),
    [](const auto& param) {
        return param.index == 0 ? std::string("Winners") : param.index == 1 ? std::string("WinnersAndRoundEnd")
                                                                           : std::string("WalkOver");
    });

// A turn line read on the resumed connection just before the refresh of a new round that names the user:
// the turn keeps its bounds, and "+" is off while BET is.
TEST_F(DicePokerRoundLifetimeTest, ATurnLineBeforeTheRefreshOfANewRoundKeepsItsBounds)
{
    Join();
    UsersTurn("100", "400");
    DropAndRejoin();
    t.Send("NxtAct#pn:Ann,minBet:300,maxBet:900,show:enable");
    Refresh(2, "Ann");
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "300");
    EXPECT_TRUE(t.Interactable("Panel/Bet"));
    EXPECT_TRUE(t.Interactable("Panel/BetBG/BetPlus"));
    ASSERT_TRUE(t.Click("Panel/Bet"));
    t.Expect("raise#Ann:T7:2:300@0");
}

// A refresh naming the user that no turn line of its round bounds leaves BET off, and "+" with it.
TEST_F(DicePokerRoundLifetimeTest, PlusIsOffWhileBetIs)
{
    Join();
    UsersTurn("100", "400");
    DropAndRejoin();
    Refresh(2, "Ann");
    EXPECT_TRUE(t.Interactable("Panel/Fold"));
    EXPECT_FALSE(t.Interactable("Panel/Bet"));
    EXPECT_FALSE(t.Interactable("Panel/BetBG/BetPlus"));
    EXPECT_FALSE(t.Click("Panel/BetBG/BetPlus"));
}

} // namespace
