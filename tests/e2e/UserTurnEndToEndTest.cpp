// End-to-end runs of the casino binary at online Dice Poker and In Between tables, with the table server
// moving, ending or re-offering the user's turn in the orders a real server does: what the screen shows and
// what the wire hears follow the turn, and nothing is sent for a turn that is over.
#include "support/TurnTableEndToEnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class UserTurnEndToEndLobbyPort : public TurnTableEndToEnd {};

// Dice Poker: the turn offered again with new bounds, then BET sends what the screen shows.
TEST_F(UserTurnEndToEndLobbyPort, DicePokerReOfferedTurnThenBet)
{
    const std::string steps = "waitlog \"stream  :NxtAct#pn:Player7,minBet:200\" 60\n"
                              "waittext \"200\" 5\n" +
                              Snapshot("reoffered.png") + "click " + DicePokerPanel + "Bet\n" +
                              "waitlog \"stream  :raise#pn:Player7\" 30\n";
    ASSERT_TRUE(JoinAndStart(Game::DicePoker, steps, 12));
    Server().UsersTurn("minBet:100,maxBet:400,sideshow:enable");
    ASSERT_TRUE(LetTimePass(1));
    Server().UsersTurn("minBet:200,maxBet:800,sideshow:disable");
    ASSERT_TRUE(Hears("raise#", "raise#Player7:T7:1:200@0"));
    Send("raise#pn:Player7,br:200,chips:148800,pa:2200");
    ASSERT_TRUE(Ends());
    EXPECT_TRUE(Pictured("reoffered.png"));
}

// Dice Poker: SHOW with a slow result, and SIDE SHOW near the turn's end: no timer drop follows either.
struct ShowRun {
    const char* name;
    const char* offer;
    const char* waitBeforeTap;
    const char* line;
    const char* taken; // the server's bet line for the answer
};

const ShowRun ShowRuns[] = {
    {"ShowWithASlowResult", "minBet:100,maxBet:400,show:enable", "1", "Show#G1",
     "showraise#pn:Player7,br:100,chips:148900,pa:2100"},
    {"SideShowNearTheTurnsEnd", "minBet:100,maxBet:400,sideshow:enable", "8", "sideshowReq#Player7:G1", ""},
};

class DicePokerShowEndToEndLobbyPort : public UserTurnEndToEndLobbyPort,
                                       public ::testing::WithParamInterface<ShowRun> {};

TEST_P(DicePokerShowEndToEndLobbyPort, NoTimerDropFollowsTheAnswer)
{
    const ShowRun& c = GetParam();
    const std::string steps = DicePokerTurnRead + "wait " + c.waitBeforeTap + "\n"
                              "click " + DicePokerPanel + "Show\n"
                              "wait 14\n" +
                              Snapshot("answered.png");
    ASSERT_TRUE(JoinAndStart(Game::DicePoker, steps, 12));
    Server().UsersTurn(c.offer);
    ASSERT_TRUE(Hears(std::string(c.line).substr(0, 4), c.line));
    if (*c.taken != '\0') {
        Send(c.taken);
    }
    ASSERT_TRUE(Ends());
    EXPECT_FALSE(Has("TDr#")) << "the answer went out; no timer drop answers for him again";
    EXPECT_TRUE(Pictured("answered.png"));
}

INSTANTIATE_TEST_SUITE_P(Answers, DicePokerShowEndToEndLobbyPort, ::testing::ValuesIn(ShowRuns),
                         [](const auto& param) { return std::string(param.param.name); });

// Dice Poker: a refresh naming the user runs his turn for the 3 s it names, on a first join and on a rejoin:
// the timer's drop comes before the run ends 4.5 s after the refresh.
class DicePokerRefreshEndToEndLobbyPort : public UserTurnEndToEndLobbyPort, public ::testing::WithParamInterface<bool> {};

TEST_P(DicePokerRefreshEndToEndLobbyPort, TheTurnRunsForTheTimeTheRefreshNames)
{
    const bool rejoin = GetParam();
    const std::string steps = (rejoin ? DropAndRetry : "waitlog \"stream  :Refresh#\" 60\n") +
                              "wait 4.5\n" + Snapshot("refreshed.png");
    ASSERT_TRUE(Join(Game::DicePoker, steps, 12));
    if (rejoin) {
        Server().StartRound();
        Server().UsersTurn("minBet:100,maxBet:400,show:enable");
        ASSERT_TRUE(LetTimePass(1));
        ASSERT_TRUE(DropAndTakeRejoin());
    }
    Server().Refresh(User, 3);
    Server().UsersTurn("minBet:100,maxBet:400,show:enable");
    ASSERT_TRUE(Hears("TDr#", "TDr#G1@1"));
    ASSERT_TRUE(Ends());
}

INSTANTIATE_TEST_SUITE_P(Joins, DicePokerRefreshEndToEndLobbyPort, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Rejoin" : "FirstJoin"; });

// In Between: the user's turn ends by a server time-out, by a rejoin's refresh naming Bob or naming the user
// with no time left, by a pot update or a pot shared out in it, or by a seat cancel naming the user: the
// controls go off, no timer drop follows and nothing of the turn is sent.
struct PassRun {
    const char* name;
    // The refresh after the server drops the connection in the turn; none where the turn ends on the
    // connection it was offered on.
    void (*refreshAfterADrop)(TurnTableScript& server);
    std::vector<std::string> lines;
};

const PassRun PassRuns[] = {
    {"ServerTimeOut", nullptr,
     {"DR#Player7:149000", "BurnCard#", "NxtAct#Bob", "ActivePlayerCards#d2,s9:Bob:x:Disable"}},
    {"RejoinsRefreshNamingBob", [](TurnTableScript& server) { server.Refresh("Bob", 6); }, {}},
    {"RejoinsRefreshWithNoTimeLeft",
     [](TurnTableScript& server) { server.RefreshRound(1, TurnTableScript::User, 0, "c2&c13"); }, {}},
    {"PotUpdateInTheUsersTurn", nullptr, {"PotUpdate#The pot has reached its limit"}},
    {"PotSharedInTheUsersTurn", nullptr, {"PotPrizeShare#Player7:160000,Bob:20000@10000"}},
    {"SeatCancelNamingTheUser", nullptr, {"SeatCancel#Player7"}},
};

class InBetweenTurnEndsEndToEndLobbyPort : public UserTurnEndToEndLobbyPort,
                                           public ::testing::WithParamInterface<PassRun> {};

TEST_P(InBetweenTurnEndsEndToEndLobbyPort, TheControlsGoOffAndNoTimerDropFollows)
{
    const PassRun& c = GetParam();
    const std::string ended =
        c.refreshAfterADrop ? DropAndRetry
                            : "waitlog \"stream  :" + c.lines.back().substr(0, c.lines.back().find('#')) + "#\" 60\n";
    // The run goes on past the 10 s turn the table's join names, so a turn left open sends its timer drop.
    const std::string steps = InBetweenTurnRead + ended + "wait 1\n"
                              "expect " + InBetweenFooter + "BetAmountBG inactive\n" +
                              Snapshot("passed.png") + "wait 13\n";
    ASSERT_TRUE(JoinAndStart(Game::InBetween, steps, 10));
    Server().UsersTurn(InBetweenTurn);
    ASSERT_TRUE(LetTimePass(1));
    if (c.refreshAfterADrop) {
        ASSERT_TRUE(DropAndTakeRejoin());
        c.refreshAfterADrop(Server());
    }
    for (const std::string& line : c.lines) {
        Send(line);
    }
    ASSERT_TRUE(Ends());
    EXPECT_FALSE(Has("TDr#")) << "the turn ended; its timer sends nothing";
    EXPECT_EQ(Sent("raise#"), 0);
    EXPECT_TRUE(Pictured("passed.png"));
}

INSTANTIATE_TEST_SUITE_P(Orders, InBetweenTurnEndsEndToEndLobbyPort, ::testing::ValuesIn(PassRuns),
                         [](const auto& param) { return std::string(param.param.name); });

// In Between: the round ends right after the raise reply: the acknowledgement held back is not sent.
TEST_F(UserTurnEndToEndLobbyPort, InBetweenRoundEndRightAfterARaiseReplySendsNoAcknowledgement)
{
    const std::string steps = InBetweenTurnRead + "click " + InBetweenFooter + "Draw\n" +
                              "waitlog \"stream  :Stime#\" 60\n"
                              "wait 6\n";
    ASSERT_TRUE(JoinAndStart(Game::InBetween, steps, 10));
    Server().UsersTurn(InBetweenTurn);
    ASSERT_TRUE(Await("raise#"));
    Send("raise#Player7:d7:1000:148000:21000:0:20:45");
    Send("ResultEnd#");
    Send("resultTime#17426:17");
    Send("Stime#tbID:T9,leftTime:17");
    ASSERT_TRUE(Ends());
    EXPECT_FALSE(Has("raiseA#")) << "no acknowledgement for the ended round";
}

// In Between: after the user's DROP his two cards stay off the table through Bob's turn.
TEST_F(UserTurnEndToEndLobbyPort, InBetweenTheUsersSeatAfterDrop)
{
    const std::string steps = InBetweenTurnRead + "wait 1\n"
                              "click " + InBetweenFooter + "Drop\n" +
                              "waitlog \"stream  :ActivePlayerCards#\" 60\n"
                              "wait 1.5\n"
                              "expect CardsHolder/Player7/CardHolder/Card1 inactive\n"
                              "expect CardsHolder/Player7/CardHolder/Card3 inactive\n"
                              "expect CardsHolder/Bob/CardHolder/Card1 active\n" +
                              Snapshot("dropped.png");
    ASSERT_TRUE(JoinAndStart(Game::InBetween, steps, 10));
    Server().UsersTurn(InBetweenTurn);
    ASSERT_TRUE(Await("Dr#G5@1"));
    Send("DR#Player7:149000");
    Send("BurnCard#");
    Server().BobsTurn("d2,s9");
    ASSERT_TRUE(Ends());
    EXPECT_TRUE(Pictured("dropped.png"));
}

} // namespace
