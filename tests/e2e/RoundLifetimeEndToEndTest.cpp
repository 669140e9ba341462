// End-to-end runs of the casino binary at online Dice Poker and In Between tables where what a round
// holds meets the end of its turn, of the round itself or of the connection: a throw still rolling when
// the turn passes lands on the user's seat, a rejoin into a later round finds none of the old round's
// dice, offer or card faces, a decided round opens no turn again, a turn line read before the refresh
// keeps its bounds, and an acknowledgement the server waits for survives a drop and goes out once.
#include "support/TextCount.h"
#include "support/TurnTableEndToEnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string Table = "Canvas/DicePokerTable/";

std::string DiceRow(const std::string& player, bool shown)
{
    return "expect " + Table + "Players/" + player + "/DiceBG " + (shown ? "active" : "inactive") + "\n";
}

class RoundLifetimeEndToEndLobbyPort : public TurnTableEndToEnd {};

// Dice Poker: the user's throw is still rolling when the turn passes to Bob (SEE, then BET 0.3 s later and
// the server's answer with Bob's turn at once; or SEE late and the time running out): when it settles, the
// dice lie on the user's seat, and Bob's seat shows none.
struct ThrowCase {
    const char* name;
    const char* script; // from the user's turn line to the turn passing to Bob
    const char* answer; // the client's line that ends the turn
    const char* taken;  // the server's answer to it, if any
};

const ThrowCase ThrowCases[] = {
    {"SeeThenBet", "click {panel}Roll\nwaitlog \"stream  :UserCards\" 30\nwait 0.3\nclick {panel}Bet\n",
     "raise#Player7:T7:1:100@0", "raise#pn:Player7,br:100,chips:148900,pa:2100"},
    {"SeeLateAndTheTimeRunsOut", "wait 10.6\nclick {panel}Roll\n", "TDr#G1@1", ""},
};

class RoundLifetimeThrowLobbyPort : public RoundLifetimeEndToEndLobbyPort,
                                    public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(RoundLifetimeThrowLobbyPort, DicePokerTheThrowLandsOnTheUsersSeatWhenTheTurnPassesDuringIt)
{
    const ThrowCase& c = GetParam();
    std::string steps = c.script;
    for (std::size_t at = steps.find("{panel}"); at != std::string::npos; at = steps.find("{panel}")) {
        steps.replace(at, 7, DicePokerPanel);
    }
    steps = DicePokerTurnRead + steps +
            "waitlog \"stream  :NxtAct#pn:Bob\" 60\n"
            "waitlog \"The user's throw settled\" 10\n"
            "wait 0.5\n" +
            DiceRow("Bob", false) + DiceRow(User, true) + Snapshot("throw-settled.png");
    ASSERT_TRUE(JoinAndStart(Game::DicePoker, steps, 12));
    Server().UsersTurn("minBet:100,maxBet:400,show:enable");
    ASSERT_TRUE(Await("diceSeen#"));
    Send("UserCards#uc:1,2,3,4,6@pn:Player7@x:0@min:100@max:400");
    const std::string answer = c.answer;
    ASSERT_TRUE(Hears(answer.substr(0, answer.find('#') + 1), answer));
    if (*c.taken != '\0') {
        Send(c.taken);
    }
    Send("NxtAct#pn:Bob,minBet:100,maxBet:400,show:enable");
    ASSERT_TRUE(Ends());
    EXPECT_TRUE(Pictured("throw-settled.png"));
}

INSTANTIATE_TEST_SUITE_P(Roads, RoundLifetimeThrowLobbyPort, ::testing::ValuesIn(ThrowCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Dice Poker: the user saw his dice late in round 1, the connection drops, and RETRY comes once round 2
// has started: the refresh of round 2 takes the old round's dice off every seat, and SEE is live in the
// user's new turn.
TEST_F(RoundLifetimeEndToEndLobbyPort, DicePokerARejoinIntoTheNextRoundClearsTheOldRoundsDice)
{
    const std::string steps = DicePokerTurnRead + "click " + DicePokerPanel + "Roll\n"
                              "waitlog \"stream  :UserCards\" 30\n"
                              "waitlog \"The user's throw settled\" 10\n"
                              "wait 0.5\n" +
                              DiceRow(User, true) + DropAndRetry +
                              "waitlog \"stream  :NxtAct#pn:Player7,minBet:200\" 60\n"
                              "wait 0.5\n" +
                              DiceRow(User, false) + DiceRow("Bob", false) + Snapshot("next-round.png") +
                              "click " + DicePokerPanel + "Roll\n"
                              "wait 1\n";
    ASSERT_TRUE(JoinAndStart(Game::DicePoker, steps, 12));
    Server().UsersTurn("minBet:100,maxBet:400,show:enable");
    ASSERT_TRUE(Await("diceSeen#"));
    Send("UserCards#uc:1,2,3,4,6@pn:Player7@x:0@min:100@max:400");
    ASSERT_TRUE(LetTimePass(8));
    ASSERT_TRUE(DropAndTakeRejoin());
    Server().RefreshRound(2, "Bob", 5);
    ASSERT_TRUE(LetTimePass(1));
    Server().UsersTurn("minBet:200,maxBet:600,show:enable");
    ASSERT_TRUE(Hears("diceSeen#", "diceSeen#Player7:G1"));
    ASSERT_TRUE(Ends());
    EXPECT_TRUE(Pictured("next-round.png"));
}

// Dice Poker: the round is decided (the user's show and the winners, the winners and the round's end, or
// the walk-over) and the connection drops: the refresh of that round naming the user opens no turn and
// sends no timer drop, and the next round's lines open the next turn.
struct DecidedCase {
    const char* name;
    bool shows;
    std::vector<std::string> lines;
};

const DecidedCase DecidedCases[] = {
    {"ShowAndWinnersBeforeTheRoundsEnd", true,
     {"showraise#pn:Player7,br:400,chips:148600,pa:2400", "dpWinner#Player7:1600"}},
    {"WinnersAfterTheRoundsEnd", true,
     {"showraise#pn:Player7,br:400,chips:148600,pa:2400", "dpWinner#Player7:1600", "ResultEnd#"}},
    {"WalkOver", false, {"CU#1,Player7,RaiseAmount:2000,AtTable:152000"}},
};

class RoundLifetimeDecidedLobbyPort : public RoundLifetimeEndToEndLobbyPort,
                                      public ::testing::WithParamInterface<DecidedCase> {};

TEST_P(RoundLifetimeDecidedLobbyPort, DicePokerADecidedRoundOpensNoTurnOnARejoin)
{
    const DecidedCase& c = GetParam();
    const std::string steps = DicePokerTurnRead + "wait 0.5\n" +
                              (c.shows ? "click " + DicePokerPanel + "Show\n" : std::string()) + DropAndRetry +
                              "wait 0.5\n" + Snapshot("decided.png") +
                              "waitlog \"stream  :NxtAct#pn:Player7,minBet:300\" 60\n"
                              "wait 0.5\n"
                              "click " + DicePokerPanel + "Bet\n"
                              "wait 1\n";
    ASSERT_TRUE(JoinAndStart(Game::DicePoker, steps, 12));
    Server().UsersTurn("minBet:200,maxBet:800,show:enable");
    if (c.shows) {
        ASSERT_TRUE(Await("Show#"));
    }
    for (const std::string& line : c.lines) {
        Send(line);
    }
    ASSERT_TRUE(LetTimePass(1));
    ASSERT_TRUE(DropAndTakeRejoin());
    Server().RefreshRound(1, User, 5);
    // Longer than the time the refresh names: an opened turn would send its timer drop.
    ASSERT_TRUE(LetTimePass(8));
    Server().StartRound(2);
    Server().UsersTurn("minBet:300,maxBet:600,show:enable");
    ASSERT_TRUE(Hears("raise#", "raise#Player7:T7:2:300@0"));
    ASSERT_TRUE(Ends());
    EXPECT_EQ(Sent("TDr#"), 0) << Output();
    EXPECT_EQ(CountOf(Output(), "(a refresh names the user)"), 0) << Output();
    EXPECT_EQ(CountOf(Output(), "A refresh of a decided round opens no turn"), 1) << Output();
}

INSTANTIATE_TEST_SUITE_P(Decisions, RoundLifetimeDecidedLobbyPort, ::testing::ValuesIn(DecidedCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Dice Poker: on the rejoined connection the turn line naming the user comes just before the refresh of
// round 2 that names him: BET sends that line's minimum in round 2.
TEST_F(RoundLifetimeEndToEndLobbyPort, DicePokerATurnLineBeforeTheRefreshOfANewRoundKeepsItsBounds)
{
    const std::string steps = DicePokerTurnRead + DropAndRetry + "wait 0.5\n" + "waittext \"300\" 5\n" +
                              Snapshot("line-before-refresh.png") + "click " + DicePokerPanel + "Bet\n"
                              "wait 1\n";
    ASSERT_TRUE(JoinAndStart(Game::DicePoker, steps, 12));
    Server().UsersTurn("minBet:100,maxBet:400,show:enable");
    ASSERT_TRUE(LetTimePass(1));
    ASSERT_TRUE(DropAndTakeRejoin());
    Server().UsersTurn("minBet:300,maxBet:900,show:enable");
    Server().RefreshRound(2, User, 8);
    ASSERT_TRUE(Hears("raise#", "raise#Player7:T7:2:300@0"));
    ASSERT_TRUE(Ends());
}

// In Between: DRAW, and the connection drops with the raise's acknowledgement still owed: its answer came
// inside the 3.5 s hold, was lost with the connection (the refresh shows the Middle card), or comes on the
// resumed connection after a refresh that shows no Middle card yet. The acknowledgement goes out once, on
// the resumed connection, with no second raise and no timer drop; one sent before the drop is not sent
// again.
enum class RaiseAnswer { InsideTheHold, AcknowledgedBeforeTheDrop, LostWithTheConnection, AfterTheRefresh };

struct AckCase {
    const char* name;
    RaiseAnswer answer;
};

const AckCase AckCases[] = {
    {"AnswerCameInsideTheHold", RaiseAnswer::InsideTheHold},
    {"AnswerLostWithTheConnection", RaiseAnswer::LostWithTheConnection},
    {"AcknowledgedBeforeTheDrop", RaiseAnswer::AcknowledgedBeforeTheDrop},
    {"AnswerCameAfterTheRefresh", RaiseAnswer::AfterTheRefresh},
};

class RoundLifetimeAckLobbyPort : public RoundLifetimeEndToEndLobbyPort, public ::testing::WithParamInterface<AckCase> {};

TEST_P(RoundLifetimeAckLobbyPort, InBetweenAnOwedAcknowledgementGoesOutOnceAfterARejoin)
{
    const RaiseAnswer answer = GetParam().answer;
    const bool answeredBeforeTheDrop =
        answer == RaiseAnswer::InsideTheHold || answer == RaiseAnswer::AcknowledgedBeforeTheDrop;
    const std::string raiseAnswer = "raise#Player7:d7:1000:148000:21000:0:20:45";
    const std::string steps =
        InBetweenTurnRead + "click " + InBetweenFooter + "Draw\n" + DropAndRetry +
        (answer == RaiseAnswer::AfterTheRefresh ? "waitlog \"stream  :raise#Player7:d7\" 60\n" : "") +
        "wait 1\n"
        "expect CardsHolder/Player7/CardHolder/Card2 active\n" +
        Snapshot("owed-ack.png") + "wait 8\n";
    ASSERT_TRUE(JoinAndStart(Game::InBetween, steps, 10));
    Server().UsersTurn(InBetweenTurn);
    ASSERT_TRUE(Await("raise#"));
    if (answeredBeforeTheDrop) {
        Send(raiseAnswer);
    }
    if (answer == RaiseAnswer::AcknowledgedBeforeTheDrop) {
        ASSERT_TRUE(Hears("raiseA#", "raiseA#T9:1:d7"));
    }
    ASSERT_TRUE(DropAndTakeRejoin());
    Server().RefreshRound(1, User, 5, answer == RaiseAnswer::AfterTheRefresh ? "c2&c13" : "c2&d7&c13");
    if (answer == RaiseAnswer::AfterTheRefresh) {
        Send(raiseAnswer);
    }
    if (answer != RaiseAnswer::AcknowledgedBeforeTheDrop) {
        ASSERT_TRUE(Hears("raiseA#", "raiseA#T9:1:d7"));
    }
    ASSERT_TRUE(Ends());
    EXPECT_EQ(Sent("raiseA#"), 1) << Output();
    EXPECT_EQ(Sent("raise#"), 1);
    EXPECT_FALSE(Has("TDr#"));
    EXPECT_FALSE(Has("who has no raise waiting"));
}

INSTANTIATE_TEST_SUITE_P(Drops, RoundLifetimeAckLobbyPort, ::testing::ValuesIn(AckCases),
                         [](const auto& param) { return std::string(param.param.name); });

// In Between: a drop in Bob's turn of round 1 and a refresh of round 2 that keeps Bob's and the user's
// cards hidden: every card of theirs lies face down, none with a face it showed in round 1.
TEST_F(RoundLifetimeEndToEndLobbyPort, InBetweenARejoinIntoALaterRoundShowsHiddenCardsFaceDown)
{
    const std::string steps = "waitlog \"stream  :ActivePlayerCards#c2,d9:Bob\" 60\n"
                              "wait 1.5\n" + DropAndRetry + "wait 1\n" +
                              "expect CardsHolder/Bob/CardHolder/Card1 active\n"
                              "expect CardsHolder/Bob/CardHolder/Card3 active\n" +
                              Snapshot("later-round.png");
    ASSERT_TRUE(JoinAndStart(Game::InBetween, steps, 10));
    ASSERT_TRUE(LetTimePass(1));
    Server().BobsTurn();
    ASSERT_TRUE(LetTimePass(2));
    ASSERT_TRUE(DropAndTakeRejoin());
    Server().RefreshRound(2, "Bob", 6, "NA", "NA");
    ASSERT_TRUE(Ends());
    EXPECT_TRUE(Pictured("later-round.png"));
}

} // namespace
