// End-to-end runs of the casino binary at online Dice Poker and In Between tables where what a round
// holds meets the end of its turn, of the round itself or of the connection: a throw still rolling when
// the turn passes lands on the user's seat, a rejoin into a later round finds none of the old round's
// dice, offer or card faces, a decided round opens no turn again, a turn line read before the refresh
// keeps its bounds, and an acknowledgement the server waits for survives a drop and goes out once.
#include "support/TableRejoinRun.h"
#include "support/TempDir.h"
#include "support/TextCount.h"
#include "support/TurnTableScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using Game = TurnTableScript::Game;

const std::string Table = "Canvas/DicePokerTable/";
const std::string Panel = Table + "Panel/";
const std::string InBetweenFooter = "Canvas/Panel/Footer/Right/";
const std::string DropAndRetry = TurnTableScript::DropAndRetry;

std::string DiceRow(const std::string& player, bool shown)
{
    return "expect " + Table + "Players/" + player + "/DiceBG " + (shown ? "active" : "inactive") + "\n";
}

class RoundLifetimeEndToEndLobbyPort : public ::testing::Test {
protected:
    std::string Snapshot(const std::string& name) const { return "snapshot " + (dir / name).string() + "\n"; }

    TempDir dir;
};

// Dice Poker: the user's throw is still rolling when the turn passes to Bob (SEE, then BET 0.3 s later and
// the server's answer with Bob's turn at once; or SEE late and the time running out): when it settles, the
// dice lie on the user's seat, and Bob's seat shows none.
struct ThrowCase {
    const char* name;
    const char* script; // from the user's turn line to the turn passing to Bob
    bool bets;
};

const ThrowCase ThrowCases[] = {
    {"SeeThenBet", "click {panel}Roll\nwaitlog \"stream  :UserCards\" 30\nwait 0.3\nclick {panel}Bet\n", true},
    {"SeeLateAndTheTimeRunsOut", "wait 10.6\nclick {panel}Roll\n", false},
};

class RoundLifetimeThrowLobbyPort : public RoundLifetimeEndToEndLobbyPort,
                                    public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(RoundLifetimeThrowLobbyPort, DicePokerTheThrowLandsOnTheUsersSeatWhenTheTurnPassesDuringIt)
{
    const ThrowCase& c = GetParam();
    std::string steps = c.script;
    for (std::size_t at = steps.find("{panel}"); at != std::string::npos; at = steps.find("{panel}")) {
        steps.replace(at, 7, Panel);
    }
    TurnTableScript server(Game::DicePoker);
    const std::string script = "waitlog \"Connected to DicePoker\" 300\n"
                               "waitlog \"stream  :NxtAct#pn:Player7\" 60\n" +
                               steps +
                               "waitlog \"stream  :NxtAct#pn:Bob\" 60\n"
                               "waitlog \"The user's throw settled\" 10\n"
                               "wait 0.5\n" +
                               DiceRow("Bob", false) + DiceRow(TurnTableScript::User, true) +
                               Snapshot("throw-settled.png") + "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(server.JoinAndStart(casino.AtTable(), 12)) << casino.Finish().output;
    server.UsersTurn("minBet:100,maxBet:400,show:enable");
    ASSERT_TRUE(server.Peer().Await("diceSeen#")) << casino.Finish().output;
    server.Peer().Send("UserCards#uc:1,2,3,4,6@pn:Player7@x:0@min:100@max:400");
    if (c.bets) {
        const std::optional<std::string> raise = server.Peer().Await("raise#");
        ASSERT_TRUE(raise) << casino.Finish().output;
        EXPECT_EQ(*raise, "raise#Player7:T7:1:100@0");
        server.Peer().Send("raise#pn:Player7,br:100,chips:148900,pa:2100");
    } else {
        const std::optional<std::string> drop = server.Peer().Await("TDr#");
        ASSERT_TRUE(drop) << casino.Finish().output;
        EXPECT_EQ(*drop, "TDr#G1@1");
    }
    server.Peer().Send("NxtAct#pn:Bob,minBet:100,maxBet:400,show:enable");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "throw-settled.png"));
}

INSTANTIATE_TEST_SUITE_P(Roads, RoundLifetimeThrowLobbyPort, ::testing::ValuesIn(ThrowCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Dice Poker: the user saw his dice late in round 1, the connection drops, and RETRY comes once round 2
// has started: the refresh of round 2 takes the old round's dice off every seat, and SEE is live in the
// user's new turn.
TEST_F(RoundLifetimeEndToEndLobbyPort, DicePokerARejoinIntoTheNextRoundClearsTheOldRoundsDice)
{
    TurnTableScript server(Game::DicePoker);
    const std::string script = "waitlog \"Connected to DicePoker\" 300\n"
                               "waitlog \"stream  :NxtAct#pn:Player7\" 60\n"
                               "click " + Panel + "Roll\n"
                               "waitlog \"stream  :UserCards\" 30\n"
                               "waitlog \"The user's throw settled\" 10\n"
                               "wait 0.5\n" +
                               DiceRow(TurnTableScript::User, true) + DropAndRetry +
                               "waitlog \"stream  :NxtAct#pn:Player7,minBet:200\" 60\n"
                               "wait 0.5\n" +
                               DiceRow(TurnTableScript::User, false) + DiceRow("Bob", false) +
                               Snapshot("next-round.png") +
                               "click " + Panel + "Roll\n"
                               "wait 1\n"
                               "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(server.JoinAndStart(casino.AtTable(), 12)) << casino.Finish().output;
    server.UsersTurn("minBet:100,maxBet:400,show:enable");
    ASSERT_TRUE(server.Peer().Await("diceSeen#")) << casino.Finish().output;
    server.Peer().Send("UserCards#uc:1,2,3,4,6@pn:Player7@x:0@min:100@max:400");
    ASSERT_TRUE(server.Peer().LetTimePass(8)) << casino.Finish().output;
    ASSERT_TRUE(server.DropAndTakeRejoin()) << casino.Finish().output;
    server.RefreshRound(2, "Bob", 5);
    ASSERT_TRUE(server.Peer().LetTimePass(1)) << casino.Finish().output;
    server.UsersTurn("minBet:200,maxBet:600,show:enable");
    const std::optional<std::string> seen = server.Peer().Await("diceSeen#");
    ASSERT_TRUE(seen) << casino.Finish().output;
    EXPECT_EQ(*seen, "diceSeen#Player7:G1");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "next-round.png"));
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
    TurnTableScript server(Game::DicePoker);
    const std::string script = std::string("waitlog \"Connected to DicePoker\" 300\n"
                                           "waitlog \"stream  :NxtAct#pn:Player7\" 60\n"
                                           "wait 0.5\n") +
                               (c.shows ? "click " + Panel + "Show\n" : std::string()) + DropAndRetry + "wait 0.5\n" +
                               Snapshot("decided.png") +
                               "waitlog \"stream  :NxtAct#pn:Player7,minBet:300\" 60\n"
                               "wait 0.5\n"
                               "click " + Panel + "Bet\n"
                               "wait 1\n"
                               "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(server.JoinAndStart(casino.AtTable(), 12)) << casino.Finish().output;
    server.UsersTurn("minBet:200,maxBet:800,show:enable");
    if (c.shows) {
        ASSERT_TRUE(server.Peer().Await("Show#")) << casino.Finish().output;
    }
    for (const std::string& line : c.lines) {
        server.Peer().Send(line);
    }
    ASSERT_TRUE(server.Peer().LetTimePass(1)) << casino.Finish().output;
    ASSERT_TRUE(server.DropAndTakeRejoin()) << casino.Finish().output;
    server.RefreshRound(1, TurnTableScript::User, 5);
    // Longer than the time the refresh names: an opened turn would send its timer drop.
    ASSERT_TRUE(server.Peer().LetTimePass(8)) << casino.Finish().output;
    server.StartRound(2);
    server.UsersTurn("minBet:300,maxBet:600,show:enable");
    const std::optional<std::string> raise = server.Peer().Await("raise#");
    ASSERT_TRUE(raise) << casino.Finish().output;
    EXPECT_EQ(*raise, "raise#Player7:T7:2:300@0");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(CountOf(result.output, "Request URL is    : TDr#"), 0) << result.output;
    EXPECT_EQ(CountOf(result.output, "(a refresh names the user)"), 0) << result.output;
    EXPECT_EQ(CountOf(result.output, "A refresh of a decided round opens no turn"), 1) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Decisions, RoundLifetimeDecidedLobbyPort, ::testing::ValuesIn(DecidedCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Dice Poker: on the rejoined connection the turn line naming the user comes just before the refresh of
// round 2 that names him: BET sends that line's minimum in round 2.
TEST_F(RoundLifetimeEndToEndLobbyPort, DicePokerATurnLineBeforeTheRefreshOfANewRoundKeepsItsBounds)
{
    TurnTableScript server(Game::DicePoker);
    const std::string script = "waitlog \"Connected to DicePoker\" 300\n"
                               "waitlog \"stream  :NxtAct#pn:Player7\" 60\n" + DropAndRetry + "wait 0.5\n" +
                               "waittext \"300\" 5\n" + Snapshot("line-before-refresh.png") +
                               "click " + Panel + "Bet\n"
                               "wait 1\n"
                               "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(server.JoinAndStart(casino.AtTable(), 12)) << casino.Finish().output;
    server.UsersTurn("minBet:100,maxBet:400,show:enable");
    ASSERT_TRUE(server.Peer().LetTimePass(1)) << casino.Finish().output;
    ASSERT_TRUE(server.DropAndTakeRejoin()) << casino.Finish().output;
    server.UsersTurn("minBet:300,maxBet:900,show:enable");
    server.RefreshRound(2, TurnTableScript::User, 8);
    const std::optional<std::string> raise = server.Peer().Await("raise#");
    ASSERT_TRUE(raise) << casino.Finish().output;
    EXPECT_EQ(*raise, "raise#Player7:T7:2:300@0");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
}

// In Between: DRAW, and the connection drops with the raise's acknowledgement still owed (its answer came
// inside the 3.5 s hold, or the answer was lost with the connection): the refresh shows the Middle card,
// and the acknowledgement goes out once on the resumed connection. One sent before the drop is not sent
// again.
struct AckCase {
    const char* name;
    bool answered;
    bool acknowledgedBeforeTheDrop;
};

const AckCase AckCases[] = {
    {"AnswerCameInsideTheHold", true, false},
    {"AnswerLostWithTheConnection", false, false},
    {"AcknowledgedBeforeTheDrop", true, true},
};

class RoundLifetimeAckLobbyPort : public RoundLifetimeEndToEndLobbyPort, public ::testing::WithParamInterface<AckCase> {};

TEST_P(RoundLifetimeAckLobbyPort, InBetweenAnOwedAcknowledgementGoesOutOnceAfterARejoin)
{
    const AckCase& c = GetParam();
    TurnTableScript server(Game::InBetween);
    const std::string script = "waitlog \"Connected to Inbetween\" 300\n"
                               "waitlog \"stream  :UserCards#c2,c13\" 60\n"
                               "click " + InBetweenFooter + "Draw\n" + DropAndRetry + "wait 1\n" +
                               "expect CardsHolder/Player7/CardHolder/Card2 active\n" + Snapshot("owed-ack.png") +
                               "wait 8\n"
                               "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(server.JoinAndStart(casino.AtTable(), 10)) << casino.Finish().output;
    server.UsersTurn("c2,c13:Disable");
    ASSERT_TRUE(server.Peer().Await("raise#")) << casino.Finish().output;
    if (c.answered) {
        server.Peer().Send("raise#Player7:d7:1000:148000:21000:0:20:45");
    }
    if (c.acknowledgedBeforeTheDrop) {
        const std::optional<std::string> ack = server.Peer().Await("raiseA#");
        ASSERT_TRUE(ack) << casino.Finish().output;
        EXPECT_EQ(*ack, "raiseA#T9:1:d7");
    }
    ASSERT_TRUE(server.DropAndTakeRejoin()) << casino.Finish().output;
    server.RefreshRound(1, TurnTableScript::User, 5, "c2&d7&c13");
    if (!c.acknowledgedBeforeTheDrop) {
        const std::optional<std::string> ack = server.Peer().Await("raiseA#");
        ASSERT_TRUE(ack) << casino.Finish().output;
        EXPECT_EQ(*ack, "raiseA#T9:1:d7");
    }
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(CountOf(result.output, "Request URL is    : raiseA#"), 1) << result.output;
    EXPECT_EQ(CountOf(result.output, "Request URL is    : raise#"), 1);
    EXPECT_EQ(CountOf(result.output, "Request URL is    : TDr#"), 0);
}

INSTANTIATE_TEST_SUITE_P(Drops, RoundLifetimeAckLobbyPort, ::testing::ValuesIn(AckCases),
                         [](const auto& param) { return std::string(param.param.name); });

// In Between: a drop in Bob's turn of round 1 and a refresh of round 2 that keeps Bob's and the user's
// cards hidden: every card of theirs lies face down, none with a face it showed in round 1.
TEST_F(RoundLifetimeEndToEndLobbyPort, InBetweenARejoinIntoALaterRoundShowsHiddenCardsFaceDown)
{
    TurnTableScript server(Game::InBetween);
    const std::string script = "waitlog \"Connected to Inbetween\" 300\n"
                               "waitlog \"stream  :ActivePlayerCards#c2,d9:Bob\" 60\n"
                               "wait 1.5\n" + DropAndRetry + "wait 1\n" +
                               "expect CardsHolder/Bob/CardHolder/Card1 active\n"
                               "expect CardsHolder/Bob/CardHolder/Card3 active\n" +
                               Snapshot("later-round.png") + "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(server.JoinAndStart(casino.AtTable(), 10)) << casino.Finish().output;
    ASSERT_TRUE(server.Peer().LetTimePass(1)) << casino.Finish().output;
    server.Peer().Send("NxtAct#Bob");
    server.Peer().Send("ActivePlayerCards#c2,d9:Bob:x:Disable");
    ASSERT_TRUE(server.Peer().LetTimePass(2)) << casino.Finish().output;
    ASSERT_TRUE(server.DropAndTakeRejoin()) << casino.Finish().output;
    server.RefreshRound(2, "Bob", 6, "NA", "NA");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "later-round.png"));
}

} // namespace
