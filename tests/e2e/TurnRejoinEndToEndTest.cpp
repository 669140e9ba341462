// End-to-end runs of the casino binary at online Dice Poker and In Between tables where the connection
// drops in the user's turn and RETRY rejoins it: the turn the server's refresh describes is the one the
// screen and the wire follow (the bounds BET sends, an answer already taken, a raise still waiting, the
// side bet offered, no time left), and a seat cancel or the round's end leaves nothing to send.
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

const std::string DicePokerPanel = "Canvas/DicePokerTable/Panel/";
const std::string InBetweenFooter = "Canvas/Panel/Footer/Right/";
const std::string DropAndRetry = TurnTableScript::DropAndRetry;

class TurnRejoinEndToEndLobbyPort : public ::testing::Test {
protected:
    bool Has(const RunResult& result, const std::string& text) const
    {
        return result.output.find(text) != std::string::npos;
    }
    std::string Snapshot(const std::string& name) const { return "snapshot " + (dir / name).string() + "\n"; }
    // "Refresh#" of the first round naming `active` with `seconds` left; the user's record shows `cards`.
    static void Refresh(TurnTableScript& server, const std::string& active, int seconds, const std::string& cards = "")
    {
        server.RefreshRound(1, active, seconds, cards);
    }

    TempDir dir;
};

// Dice Poker: the drop comes in Bob's turn and the refresh names the user: the screen shows no bounds the
// server did not give him, and BET sends the bounds of the turn line that follows, as the screen shows them.
TEST_F(TurnRejoinEndToEndLobbyPort, DicePokerBetSendsTheBoundsTheScreenShowsAfterARejoin)
{
    TurnTableScript server(Game::DicePoker);
    const std::string script = "waitlog \"Connected to DicePoker\" 300\n" + DropAndRetry + "wait 0.5\n" +
                               Snapshot("rejoined.png") +
                               "waitlog \"stream  :NxtAct#pn:Player7\" 60\n"
                               "waittext \"300\" 5\n"
                               "click " + DicePokerPanel + "Bet\n"
                               "waitlog \"stream  :raise#pn:Player7\" 30\n"
                               "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(server.JoinAndStart(casino.AtTable(), 12)) << casino.Finish().output;
    server.Peer().Send("NxtAct#pn:Bob,minBet:200,maxBet:400,show:enable");
    server.Peer().Send("raise#pn:Bob,br:300,chips:89700,pa:2300");
    ASSERT_TRUE(server.Peer().LetTimePass(1)) << casino.Finish().output;
    ASSERT_TRUE(server.DropAndTakeRejoin()) << casino.Finish().output;
    Refresh(server, TurnTableScript::User, 8);
    ASSERT_TRUE(server.Peer().LetTimePass(1)) << casino.Finish().output;
    server.UsersTurn("minBet:300,maxBet:600,show:enable");
    const std::optional<std::string> raise = server.Peer().Await("raise#");
    ASSERT_TRUE(raise) << casino.Finish().output;
    EXPECT_EQ(*raise, "raise#Player7:T7:1:300@0");
    server.Peer().Send("raise#pn:Player7,br:300,chips:148700,pa:2600");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(CountOf(result.output, "Request URL is    : raise#"), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "rejoined.png"));
}

// Dice Poker: SHOW, the server takes it, the drop and the rejoin into the same turn: the show stays the
// turn's answer, no timer drop goes out and no second SHOW, until the result names the winner.
TEST_F(TurnRejoinEndToEndLobbyPort, DicePokerAShowTheServerTookHoldsAcrossARejoin)
{
    TurnTableScript server(Game::DicePoker);
    const std::string script = "waitlog \"Connected to DicePoker\" 300\n"
                               "waitlog \"stream  :NxtAct#pn:Player7\" 60\n"
                               "wait 0.5\n"
                               "click " + DicePokerPanel + "Show\n" + DropAndRetry + "wait 0.5\n" +
                               Snapshot("show-taken.png") +
                               "waitlog \"stream  :dpWinner#\" 60\n"
                               "wait 2\n"
                               "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(server.JoinAndStart(casino.AtTable(), 12)) << casino.Finish().output;
    server.UsersTurn("minBet:200,maxBet:800,show:enable");
    ASSERT_TRUE(server.Peer().Await("Show#")) << casino.Finish().output;
    server.Peer().Send("showraise#pn:Player7,br:400,chips:148600,pa:2400");
    ASSERT_TRUE(server.Peer().LetTimePass(1)) << casino.Finish().output;
    ASSERT_TRUE(server.DropAndTakeRejoin()) << casino.Finish().output;
    Refresh(server, TurnTableScript::User, 5);
    ASSERT_TRUE(server.Peer().LetTimePass(3)) << casino.Finish().output;
    server.Peer().Send("dpWinner#Player7:2400");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_FALSE(Has(result, "TDr#")) << "the show was taken; no timer drop answers the turn again";
    EXPECT_EQ(CountOf(result.output, "Request URL is    : Show#"), 1);
}

// Dice Poker: SIDE SHOW 8 s into the 12 s turn, and Bob rejects it after the turn's time: the turn ran
// out unanswered, and its one timer drop goes out.
TEST_F(TurnRejoinEndToEndLobbyPort, DicePokerASideShowRefusedAfterTheTimeSendsOneTimerDrop)
{
    TurnTableScript server(Game::DicePoker);
    const std::string script = "waitlog \"Connected to DicePoker\" 300\n"
                               "waitlog \"stream  :NxtAct#pn:Player7\" 60\n"
                               "wait 8\n"
                               "click " + DicePokerPanel + "Show\n"
                               "waitlog \"stream  :ssraise#Bob\" 60\n"
                               "wait 3\n"
                               "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(server.JoinAndStart(casino.AtTable(), 12)) << casino.Finish().output;
    server.UsersTurn("minBet:100,maxBet:400,sideshow:enable");
    ASSERT_TRUE(server.Peer().Await("sideshowReq#")) << casino.Finish().output;
    ASSERT_TRUE(server.Peer().LetTimePass(2)) << casino.Finish().output;
    server.Peer().Send("ssraise#Bob rejected the side show");
    const std::optional<std::string> drop = server.Peer().Await("TDr#");
    ASSERT_TRUE(drop) << casino.Finish().output;
    EXPECT_EQ(*drop, "TDr#G1@1");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(CountOf(result.output, "Request URL is    : TDr#"), 1);
}

// Dice Poker: Bob asks the user for a side show and the winners come before he answers: the request
// closes with them, and nothing answers it for the finished round.
TEST_F(TurnRejoinEndToEndLobbyPort, DicePokerASideShowRequestClosesWithTheWinners)
{
    TurnTableScript server(Game::DicePoker);
    const std::string script = "waitlog \"Connected to DicePoker\" 300\n"
                               "waittext \"Bob requesting a side show\" 60\n"
                               "waitlog \"stream  :dpWinner#\" 60\n"
                               "wait 1.3\n" +
                               Snapshot("request-closed.png") +
                               "wait 6\n"
                               "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(server.JoinAndStart(casino.AtTable(), 30)) << casino.Finish().output;
    server.Peer().Send("sideshowReq#pn:Bob,opp:Player7");
    ASSERT_TRUE(server.Peer().LetTimePass(1)) << casino.Finish().output;
    server.Peer().Send("dpWinner#Bob:2000");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_FALSE(Has(result, "Request URL is    : sideshowAcpt#"));
    EXPECT_FALSE(Has(result, "Request URL is    : sideshowRej"));
}

// In Between: DRAW, the drop and the rejoin into the same turn, then the server's answer to the raise:
// the Middle card is dealt, the acknowledgement follows, and no timer drop.
TEST_F(TurnRejoinEndToEndLobbyPort, InBetweenARaiseAnsweredAfterARejoinIsAcknowledged)
{
    TurnTableScript server(Game::InBetween);
    const std::string script = "waitlog \"Connected to Inbetween\" 300\n"
                               "waitlog \"stream  :UserCards#c2,c13\" 60\n"
                               "click " + InBetweenFooter + "Draw\n" + DropAndRetry +
                               "waitlog \"stream  :raise#Player7:d8\" 60\n"
                               "wait 1\n"
                               "expect CardsHolder/Player7/CardHolder/Card2 active\n" +
                               Snapshot("raise-answered.png") +
                               "wait 8\n"
                               "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(server.JoinAndStart(casino.AtTable(), 10)) << casino.Finish().output;
    server.UsersTurn("c2,c13:Disable");
    ASSERT_TRUE(server.Peer().Await("raise#")) << casino.Finish().output;
    ASSERT_TRUE(server.DropAndTakeRejoin()) << casino.Finish().output;
    Refresh(server, TurnTableScript::User, 6, "c2&c13");
    server.Peer().Send("raise#Player7:d8:1000:148000:21000:0:20:45");
    const std::optional<std::string> ack = server.Peer().Await("raiseA#");
    ASSERT_TRUE(ack) << casino.Finish().output;
    EXPECT_EQ(*ack, "raiseA#T9:1:d8");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_FALSE(Has(result, "TDr#"));
    EXPECT_FALSE(Has(result, "who has no raise waiting"));
}

// In Between: the refresh after the drop shows the user's Middle card: his turn stays answered, with no
// second raise and no timer drop, and the acknowledgement the drop cut off goes out once.
TEST_F(TurnRejoinEndToEndLobbyPort, InBetweenARefreshShowingTheMiddleCardLeavesTheTurnAnswered)
{
    TurnTableScript server(Game::InBetween);
    const std::string script = "waitlog \"Connected to Inbetween\" 300\n"
                               "waitlog \"stream  :UserCards#c2,c13\" 60\n"
                               "click " + InBetweenFooter + "Draw\n" + DropAndRetry + "wait 1\n" +
                               "expect CardsHolder/Player7/CardHolder/Card2 active\n" + Snapshot("middle-card.png") +
                               "wait 8\n"
                               "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(server.JoinAndStart(casino.AtTable(), 10)) << casino.Finish().output;
    server.UsersTurn("c2,c13:Disable");
    ASSERT_TRUE(server.Peer().Await("raise#")) << casino.Finish().output;
    server.Peer().Send("raise#Player7:d7:1000:148000:21000:0:20:45");
    ASSERT_TRUE(server.DropAndTakeRejoin()) << casino.Finish().output;
    Refresh(server, TurnTableScript::User, 5, "c2&d7&c13");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_FALSE(Has(result, "TDr#"));
    EXPECT_EQ(CountOf(result.output, "Request URL is    : raise#"), 1);
    EXPECT_EQ(CountOf(result.output, "Request URL is    : raiseA#"), 1);
}

// In Between: the drop comes in a turn that offers the jackpot side bet: the resumed turn offers it, and
// DRAW sends the side bet chosen on its slider.
TEST_F(TurnRejoinEndToEndLobbyPort, InBetweenTheResumedTurnOffersTheJackpotSideBet)
{
    TurnTableScript server(Game::InBetween);
    const std::string script = "waitlog \"Connected to Inbetween\" 300\n"
                               "waitlog \"stream  :UserCards#h3,h5\" 60\n"
                               "wait 0.5\n"
                               "expect Canvas/Panel/JackpotSlider active\n" + DropAndRetry + "wait 0.5\n" +
                               "expect Canvas/Panel/JackpotSlider active\n" + Snapshot("jackpot.png") +
                               "slide Canvas/Panel/JackpotSlider 0.5\n"
                               "click " + InBetweenFooter + "Draw\n"
                               "wait 1\n"
                               "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(server.JoinAndStart(casino.AtTable(), 10)) << casino.Finish().output;
    server.UsersTurn("h3,h5:Enable");
    ASSERT_TRUE(server.Peer().LetTimePass(1)) << casino.Finish().output;
    ASSERT_TRUE(server.DropAndTakeRejoin()) << casino.Finish().output;
    Refresh(server, TurnTableScript::User, 8, "h3&h5");
    const std::optional<std::string> raise = server.Peer().Await("raise#");
    ASSERT_TRUE(raise) << casino.Finish().output;
    EXPECT_EQ(raise->rfind("raise#Player7:T9:1:", 0), 0u) << *raise;
    EXPECT_NE(raise->substr(raise->find('@')), "@0") << "the side bet goes with the raise: " << *raise;
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_FALSE(Has(result, "Please place valid bet!"));
}

// In Between: the refresh names the user with no time left: no live turn, and no timer drop of a turn
// that was never open.
TEST_F(TurnRejoinEndToEndLobbyPort, InBetweenARefreshWithNoTimeLeftOpensNoTurn)
{
    TurnTableScript server(Game::InBetween);
    const std::string script = "waitlog \"Connected to Inbetween\" 300\n"
                               "waitlog \"stream  :UserCards#c2,c13\" 60\n" + DropAndRetry + "wait 1\n" +
                               "expect " + InBetweenFooter + "BetAmountBG inactive\n" + Snapshot("no-time.png") +
                               "wait 13\n"
                               "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(server.JoinAndStart(casino.AtTable(), 10)) << casino.Finish().output;
    server.UsersTurn("c2,c13:Disable");
    ASSERT_TRUE(server.Peer().LetTimePass(1)) << casino.Finish().output;
    ASSERT_TRUE(server.DropAndTakeRejoin()) << casino.Finish().output;
    Refresh(server, TurnTableScript::User, 0, "c2&c13");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_FALSE(Has(result, "TDr#"));
}

// In Between: a seat cancel naming the user in his turn: the turn ends, and nothing of it is sent to the
// table that let the seat go.
TEST_F(TurnRejoinEndToEndLobbyPort, InBetweenASeatCancelEndsTheUsersTurn)
{
    TurnTableScript server(Game::InBetween);
    const std::string script = "waitlog \"Connected to Inbetween\" 300\n"
                               "waitlog \"stream  :SeatCancel#\" 60\n"
                               "wait 1\n"
                               "expect " + InBetweenFooter + "BetAmountBG inactive\n" + Snapshot("seat-cancel.png") +
                               "wait 12\n"
                               "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(server.JoinAndStart(casino.AtTable(), 10)) << casino.Finish().output;
    server.UsersTurn("c2,c13:Disable");
    ASSERT_TRUE(server.Peer().LetTimePass(1)) << casino.Finish().output;
    server.Peer().Send("SeatCancel#Player7");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_FALSE(Has(result, "TDr#"));
    EXPECT_FALSE(Has(result, "Request URL is    : raise#"));
}

// In Between: a pot settled in Bob's turn takes every hand off the table: the user's later turn brings
// none of Bob's cards back.
TEST_F(TurnRejoinEndToEndLobbyPort, InBetweenASettledPotKeepsBobsCardsOff)
{
    TurnTableScript server(Game::InBetween);
    const std::string script = "waitlog \"Connected to Inbetween\" 300\n"
                               "waitlog \"stream  :UserCards#c3,c12\" 60\n"
                               "wait 1\n"
                               "expect CardsHolder/Bob/CardHolder/Card1 inactive\n"
                               "expect CardsHolder/Bob/CardHolder/Card3 inactive\n" +
                               Snapshot("settled-pot.png") + "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(server.JoinAndStart(casino.AtTable(), 10)) << casino.Finish().output;
    ASSERT_TRUE(server.Peer().LetTimePass(1)) << casino.Finish().output;
    server.Peer().Send("NxtAct#Bob");
    server.Peer().Send("ActivePlayerCards#c2,d9:Bob:x:Disable");
    ASSERT_TRUE(server.Peer().LetTimePass(1)) << casino.Finish().output;
    server.Peer().Send("NoWinner#Nobody won the pot");
    ASSERT_TRUE(server.Peer().LetTimePass(1)) << casino.Finish().output;
    server.UsersTurn("c3,c12:Disable");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "settled-pot.png"));
}

// Dice Poker at 1280x720: the user's turn ring shows the time left in green over its dark ring, 4 s into
// the 12 s turn.
TEST_F(TurnRejoinEndToEndLobbyPort, DicePokerTheTurnRingShowsTheTimeLeftAt1280x720)
{
    TurnTableScript server(Game::DicePoker);
    const std::string script = "waitlog \"Connected to DicePoker\" 300\n"
                               "waitlog \"stream  :NxtAct#pn:Player7\" 60\n"
                               "wait 4\n"
                               "expect Canvas/DicePokerTable/Players/Player7/TimerBG active\n" +
                               Snapshot("turn-ring.png") + "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(server.JoinAndStart(casino.AtTable(), 12)) << casino.Finish().output;
    server.UsersTurn("minBet:100,maxBet:400,show:enable");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "turn-ring.png"));
}

} // namespace
