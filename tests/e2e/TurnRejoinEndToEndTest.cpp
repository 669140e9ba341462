// End-to-end runs of the casino binary at online Dice Poker and In Between tables where the connection
// drops in the user's turn and RETRY rejoins it: the turn the server's refresh describes is the one the
// screen and the wire follow (the bounds BET sends, a show already taken, the side bet offered), and a
// side show's request or refusal that meets the end of the turn or of the round leaves nothing to send
// but the turn's own timer drop. The drops that owe an acknowledgement are RoundLifetimeEndToEndTest's
// table; the lines that end the turn, a refresh with no time left among them, UserTurnEndToEndTest's.
#include "support/TurnTableEndToEnd.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

class TurnRejoinEndToEndLobbyPort : public TurnTableEndToEnd {};

// Dice Poker: the drop comes in Bob's turn and the refresh names the user: the screen shows no bounds the
// server did not give him, and BET sends the bounds of the turn line that follows, as the screen shows them.
TEST_F(TurnRejoinEndToEndLobbyPort, DicePokerBetSendsTheBoundsTheScreenShowsAfterARejoin)
{
    const std::string steps = DropAndRetry + "wait 0.5\n" + Snapshot("rejoined.png") +
                              DicePokerTurnRead + "waittext \"300\" 5\n"
                              "click " + DicePokerPanel + "Bet\n"
                              "waitlog \"stream  :raise#pn:Player7\" 30\n";
    ASSERT_TRUE(JoinAndStart(Game::DicePoker, steps, 12));
    Send("NxtAct#pn:Bob,minBet:200,maxBet:400,show:enable");
    Send("raise#pn:Bob,br:300,chips:89700,pa:2300");
    ASSERT_TRUE(LetTimePass(1));
    ASSERT_TRUE(DropAndTakeRejoin());
    Server().RefreshRound(1, User, 8);
    ASSERT_TRUE(LetTimePass(1));
    Server().UsersTurn("minBet:300,maxBet:600,show:enable");
    ASSERT_TRUE(Hears("raise#", "raise#Player7:T7:1:300@0"));
    Send("raise#pn:Player7,br:300,chips:148700,pa:2600");
    ASSERT_TRUE(Ends());
    EXPECT_EQ(Sent("raise#"), 1);
    EXPECT_TRUE(Pictured("rejoined.png"));
}

// Dice Poker: SHOW, the server takes it, the drop and the rejoin into the same turn: the show stays the
// turn's answer, no timer drop goes out and no second SHOW, until the result names the winner.
TEST_F(TurnRejoinEndToEndLobbyPort, DicePokerAShowTheServerTookHoldsAcrossARejoin)
{
    const std::string steps = DicePokerTurnRead + "wait 0.5\n"
                              "click " + DicePokerPanel + "Show\n" + DropAndRetry + "wait 0.5\n" +
                              Snapshot("show-taken.png") +
                              "waitlog \"stream  :dpWinner#\" 60\n"
                              "wait 2\n";
    ASSERT_TRUE(JoinAndStart(Game::DicePoker, steps, 12));
    Server().UsersTurn("minBet:200,maxBet:800,show:enable");
    ASSERT_TRUE(Await("Show#"));
    Send("showraise#pn:Player7,br:400,chips:148600,pa:2400");
    ASSERT_TRUE(LetTimePass(1));
    ASSERT_TRUE(DropAndTakeRejoin());
    Server().RefreshRound(1, User, 5);
    ASSERT_TRUE(LetTimePass(3));
    Send("dpWinner#Player7:2400");
    ASSERT_TRUE(Ends());
    EXPECT_FALSE(Has("TDr#")) << "the show was taken; no timer drop answers the turn again";
    EXPECT_EQ(Sent("Show#"), 1);
}

// Dice Poker: SIDE SHOW 8 s into the 12 s turn, and Bob rejects it after the turn's time: the turn ran
// out unanswered, and its one timer drop goes out.
TEST_F(TurnRejoinEndToEndLobbyPort, DicePokerASideShowRefusedAfterTheTimeSendsOneTimerDrop)
{
    const std::string steps = DicePokerTurnRead + "wait 8\n"
                              "click " + DicePokerPanel + "Show\n"
                              "waitlog \"stream  :ssraise#Bob\" 60\n"
                              "wait 3\n";
    ASSERT_TRUE(JoinAndStart(Game::DicePoker, steps, 12));
    Server().UsersTurn("minBet:100,maxBet:400,sideshow:enable");
    ASSERT_TRUE(Await("sideshowReq#"));
    ASSERT_TRUE(LetTimePass(2));
    Send("ssraise#Bob rejected the side show");
    ASSERT_TRUE(Hears("TDr#", "TDr#G1@1"));
    ASSERT_TRUE(Ends());
    EXPECT_EQ(Sent("TDr#"), 1);
}

// Dice Poker: Bob asks the user for a side show and the winners come before he answers: the request
// closes with them, and nothing answers it for the finished round.
TEST_F(TurnRejoinEndToEndLobbyPort, DicePokerASideShowRequestClosesWithTheWinners)
{
    const std::string steps = "waittext \"Bob requesting a side show\" 60\n"
                              "waitlog \"stream  :dpWinner#\" 60\n"
                              "wait 1.3\n" +
                              Snapshot("request-closed.png") + "wait 6\n";
    ASSERT_TRUE(JoinAndStart(Game::DicePoker, steps, 30));
    Send("sideshowReq#pn:Bob,opp:Player7");
    ASSERT_TRUE(LetTimePass(1));
    Send("dpWinner#Bob:2000");
    ASSERT_TRUE(Ends());
    EXPECT_EQ(Sent("sideshowAcpt#"), 0);
    EXPECT_EQ(Sent("sideshowRej"), 0);
}

// In Between: the drop comes in a turn that offers the jackpot side bet: the resumed turn offers it, and
// DRAW sends the side bet chosen on its slider.
TEST_F(TurnRejoinEndToEndLobbyPort, InBetweenTheResumedTurnOffersTheJackpotSideBet)
{
    const std::string steps = "waitlog \"stream  :UserCards#h3,h5\" 60\n"
                              "wait 0.5\n"
                              "expect Canvas/Panel/JackpotSlider active\n" + DropAndRetry + "wait 0.5\n" +
                              "expect Canvas/Panel/JackpotSlider active\n" + Snapshot("jackpot.png") +
                              "slide Canvas/Panel/JackpotSlider 0.5\n"
                              "click " + InBetweenFooter + "Draw\n"
                              "wait 1\n";
    ASSERT_TRUE(JoinAndStart(Game::InBetween, steps, 10));
    Server().UsersTurn("h3,h5:Enable");
    ASSERT_TRUE(LetTimePass(1));
    ASSERT_TRUE(DropAndTakeRejoin());
    Server().RefreshRound(1, User, 8, "h3&h5");
    const std::optional<std::string> raise = Await("raise#");
    ASSERT_TRUE(raise);
    EXPECT_EQ(raise->rfind("raise#Player7:T9:1:", 0), 0u) << *raise;
    EXPECT_NE(raise->substr(raise->find('@')), "@0") << "the side bet goes with the raise: " << *raise;
    ASSERT_TRUE(Ends());
    EXPECT_FALSE(Has("Please place valid bet!"));
}

// In Between: a pot settled in Bob's turn takes every hand off the table: the user's later turn brings
// none of Bob's cards back.
TEST_F(TurnRejoinEndToEndLobbyPort, InBetweenASettledPotKeepsBobsCardsOff)
{
    const std::string steps = "waitlog \"stream  :UserCards#c3,c12\" 60\n"
                              "wait 1\n"
                              "expect CardsHolder/Bob/CardHolder/Card1 inactive\n"
                              "expect CardsHolder/Bob/CardHolder/Card3 inactive\n" +
                              Snapshot("settled-pot.png");
    ASSERT_TRUE(JoinAndStart(Game::InBetween, steps, 10));
    ASSERT_TRUE(LetTimePass(1));
    Server().BobsTurn();
    ASSERT_TRUE(LetTimePass(1));
    Send("NoWinner#Nobody won the pot");
    ASSERT_TRUE(LetTimePass(1));
    Server().UsersTurn("c3,c12:Disable");
    ASSERT_TRUE(Ends());
    EXPECT_TRUE(Pictured("settled-pot.png"));
}

// Dice Poker at 1280x720: the user's turn ring shows the time left in green over its dark ring, 4 s into
// the 12 s turn.
TEST_F(TurnRejoinEndToEndLobbyPort, DicePokerTheTurnRingShowsTheTimeLeftAt1280x720)
{
    const std::string steps = DicePokerTurnRead + "wait 4\n"
                              "expect Canvas/DicePokerTable/Players/Player7/TimerBG active\n" +
                              Snapshot("turn-ring.png");
    ASSERT_TRUE(JoinAndStart(Game::DicePoker, steps, 12));
    Server().UsersTurn("minBet:100,maxBet:400,show:enable");
    ASSERT_TRUE(Ends());
    EXPECT_TRUE(Pictured("turn-ring.png"));
}

} // namespace
