// End-to-end runs of the casino binary at online Dice Poker and In Between tables, with the table server
// moving, ending or re-offering the user's turn in the orders a real server does: what the screen shows and
// what the wire hears follow the turn, and nothing is sent for a turn that is over.
#include "support/TableRejoinRun.h"
#include "support/TempDir.h"
#include "support/TurnTableScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using Game = TurnTableScript::Game;

const std::string DicePokerPanel = "Canvas/DicePokerTable/Panel/";
const std::string InBetweenFooter = "Canvas/Panel/Footer/Right/";

class UserTurnEndToEndLobbyPort : public ::testing::Test {
protected:
    bool Has(const RunResult& result, const std::string& text) const
    {
        return result.output.find(text) != std::string::npos;
    }
    std::string Snapshot(const std::string& name) const { return "snapshot " + (dir / name).string() + "\n"; }

    TempDir dir;
};

// Dice Poker: the turn offered again with new bounds, then BET sends what the screen shows.
TEST_F(UserTurnEndToEndLobbyPort, DicePokerReOfferedTurnThenBet)
{
    TurnTableScript server(Game::DicePoker);
    const std::string script = "waitlog \"Connected to DicePoker\" 300\n"
                               "waitlog \"stream  :NxtAct#pn:Player7,minBet:200\" 60\n"
                               "waittext \"200\" 5\n" +
                               Snapshot("reoffered.png") + "click " + DicePokerPanel + "Bet\n" +
                               "waitlog \"stream  :raise#pn:Player7\" 30\n"
                               "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(casino.AtTable()) << casino.Finish().output;
    ASSERT_TRUE(server.Join(12)) << casino.Finish().output;
    server.StartRound();
    server.UsersTurn("minBet:100,maxBet:400,sideshow:enable");
    ASSERT_TRUE(server.Peer().LetTimePass(1)) << casino.Finish().output;
    server.UsersTurn("minBet:200,maxBet:800,sideshow:disable");
    const std::optional<std::string> raise = server.Peer().Await("raise#");
    ASSERT_TRUE(raise) << casino.Finish().output;
    EXPECT_EQ(*raise, "raise#Player7:T7:1:200@0");
    server.Peer().Send("raise#pn:Player7,br:200,chips:148800,pa:2200");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "reoffered.png"));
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
    TurnTableScript server(Game::DicePoker);
    const std::string script = std::string("waitlog \"Connected to DicePoker\" 300\n") +
                               "waitlog \"stream  :NxtAct#pn:Player7\" 60\n"
                               "wait " + c.waitBeforeTap + "\n"
                               "click " + DicePokerPanel + "Show\n"
                               "wait 14\n" +
                               Snapshot("answered.png") + "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(casino.AtTable()) << casino.Finish().output;
    ASSERT_TRUE(server.Join(12)) << casino.Finish().output;
    server.StartRound();
    server.UsersTurn(c.offer);
    const std::optional<std::string> answer = server.Peer().Await(std::string(c.line).substr(0, 4));
    ASSERT_TRUE(answer) << casino.Finish().output;
    EXPECT_EQ(*answer, c.line);
    if (*c.taken != '\0') {
        server.Peer().Send(c.taken);
    }
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_FALSE(Has(result, "TDr#")) << "the answer went out; no timer drop answers for him again";
    EXPECT_TRUE(std::filesystem::exists(dir / "answered.png"));
}

INSTANTIATE_TEST_SUITE_P(Answers, DicePokerShowEndToEndLobbyPort, ::testing::ValuesIn(ShowRuns),
                         [](const auto& param) { return std::string(param.param.name); });

// Dice Poker: a refresh naming the user runs his turn for the 3 s it names, on a first join and on a rejoin:
// the timer's drop comes before the run ends 4.5 s after the refresh.
class DicePokerRefreshEndToEndLobbyPort : public UserTurnEndToEndLobbyPort, public ::testing::WithParamInterface<bool> {};

TEST_P(DicePokerRefreshEndToEndLobbyPort, TheTurnRunsForTheTimeTheRefreshNames)
{
    const bool rejoin = GetParam();
    TurnTableScript server(Game::DicePoker);
    std::string script = "waitlog \"Connected to DicePoker\" 300\n";
    if (rejoin) {
        script += "waittext \"Disconnected from server\" 60\n"
                  "clicktext RETRY\n";
    }
    script += "waitlog \"stream  :Refresh#\" 60\n"
              "wait 4.5\n" +
              Snapshot("refreshed.png") + "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(casino.AtTable()) << casino.Finish().output;
    ASSERT_TRUE(server.Join(12)) << casino.Finish().output;
    if (rejoin) {
        server.StartRound();
        server.UsersTurn("minBet:100,maxBet:400,show:enable");
        ASSERT_TRUE(server.Peer().LetTimePass(1)) << casino.Finish().output;
        server.Peer().Drop();
        ASSERT_TRUE(server.Peer().WaitForClient()) << casino.Finish().output;
        ASSERT_TRUE(server.Peer().Await("ReGameInit#")) << casino.Finish().output;
    }
    server.Refresh(TurnTableScript::User, 3);
    server.UsersTurn("minBet:100,maxBet:400,show:enable");
    const std::optional<std::string> drop = server.Peer().Await("TDr#");
    ASSERT_TRUE(drop) << casino.Finish().output;
    EXPECT_EQ(*drop, "TDr#G1@1");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Joins, DicePokerRefreshEndToEndLobbyPort, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Rejoin" : "FirstJoin"; });

// In Between: the user's turn passes to Bob by a server time-out or by a rejoin's refresh naming Bob, or a
// pot update comes in it: the controls go off and no timer drop follows.
struct PassRun {
    const char* name;
    bool rejoin;
    std::vector<std::string> lines;
};

const PassRun PassRuns[] = {
    {"ServerTimeOut", false,
     {"DR#Player7:149000", "BurnCard#", "NxtAct#Bob", "ActivePlayerCards#d2,s9:Bob:x:Disable"}},
    {"RejoinsRefreshNamingBob", true, {}},
    {"PotUpdateInTheUsersTurn", false, {"PotUpdate#The pot has reached its limit"}},
};

class InBetweenTurnEndsEndToEndLobbyPort : public UserTurnEndToEndLobbyPort,
                                           public ::testing::WithParamInterface<PassRun> {};

TEST_P(InBetweenTurnEndsEndToEndLobbyPort, TheControlsGoOffAndNoTimerDropFollows)
{
    const PassRun& c = GetParam();
    TurnTableScript server(Game::InBetween);
    std::string script = "waitlog \"Connected to Inbetween\" 300\n"
                         "waitlog \"stream  :UserCards#c2,c13\" 60\n";
    if (c.rejoin) {
        script += "waittext \"Disconnected from server\" 60\n"
                  "clicktext RETRY\n"
                  "waitlog \"stream  :Refresh#\" 60\n";
    } else {
        script += "waitlog \"stream  :" + c.lines.back().substr(0, c.lines.back().find('#')) + "#\" 60\n";
    }
    script += "wait 1\n"
              "expect " + InBetweenFooter + "BetAmountBG inactive\n" +
              Snapshot("passed.png") + "wait 12\nquit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(casino.AtTable()) << casino.Finish().output;
    ASSERT_TRUE(server.Join(10)) << casino.Finish().output;
    server.StartRound();
    server.UsersTurn("c2,c13:Disable");
    ASSERT_TRUE(server.Peer().LetTimePass(1)) << casino.Finish().output;
    if (c.rejoin) {
        server.Peer().Drop();
        ASSERT_TRUE(server.Peer().WaitForClient()) << casino.Finish().output;
        ASSERT_TRUE(server.Peer().Await("ReGameInit#")) << casino.Finish().output;
        server.Refresh("Bob", 6);
    }
    for (const std::string& line : c.lines) {
        server.Peer().Send(line);
    }
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_FALSE(Has(result, "TDr#")) << "the turn ended; its timer sends nothing";
    EXPECT_FALSE(Has(result, "Request URL is    : raise#"));
    EXPECT_TRUE(std::filesystem::exists(dir / "passed.png"));
}

INSTANTIATE_TEST_SUITE_P(Orders, InBetweenTurnEndsEndToEndLobbyPort, ::testing::ValuesIn(PassRuns),
                         [](const auto& param) { return std::string(param.param.name); });

// In Between: the round ends right after the raise reply: the acknowledgement held back is not sent.
TEST_F(UserTurnEndToEndLobbyPort, InBetweenRoundEndRightAfterARaiseReplySendsNoAcknowledgement)
{
    TurnTableScript server(Game::InBetween);
    const std::string script = "waitlog \"Connected to Inbetween\" 300\n"
                               "waitlog \"stream  :UserCards#c2,c13\" 60\n"
                               "click " + InBetweenFooter + "Draw\n" +
                               "waitlog \"stream  :Stime#\" 60\n"
                               "wait 6\n"
                               "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(casino.AtTable()) << casino.Finish().output;
    ASSERT_TRUE(server.Join(10)) << casino.Finish().output;
    server.StartRound();
    server.UsersTurn("c2,c13:Disable");
    ASSERT_TRUE(server.Peer().Await("raise#")) << casino.Finish().output;
    server.Peer().Send("raise#Player7:d7:1000:148000:21000:0:20:45");
    server.Peer().Send("ResultEnd#");
    server.Peer().Send("resultTime#17426:17");
    server.Peer().Send("Stime#tbID:T9,leftTime:17");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_FALSE(Has(result, "raiseA#")) << "no acknowledgement for the ended round";
}

// In Between: after the user's DROP his two cards stay off the table through Bob's turn.
TEST_F(UserTurnEndToEndLobbyPort, InBetweenTheUsersSeatAfterDrop)
{
    TurnTableScript server(Game::InBetween);
    const std::string script = "waitlog \"Connected to Inbetween\" 300\n"
                               "waitlog \"stream  :UserCards#c2,c13\" 60\n"
                               "wait 1\n"
                               "click " + InBetweenFooter + "Drop\n" +
                               "waitlog \"stream  :ActivePlayerCards#\" 60\n"
                               "wait 1.5\n"
                               "expect CardsHolder/Player7/CardHolder/Card1 inactive\n"
                               "expect CardsHolder/Player7/CardHolder/Card3 inactive\n"
                               "expect CardsHolder/Bob/CardHolder/Card1 active\n" +
                               Snapshot("dropped.png") + "quit\n";
    TableRejoinRun casino(dir, script, server.Peer(), server.LobbyAnswers());
    ASSERT_TRUE(casino.AtTable()) << casino.Finish().output;
    ASSERT_TRUE(server.Join(10)) << casino.Finish().output;
    server.StartRound();
    server.UsersTurn("c2,c13:Disable");
    ASSERT_TRUE(server.Peer().Await("Dr#G5@1")) << casino.Finish().output;
    server.Peer().Send("DR#Player7:149000");
    server.Peer().Send("BurnCard#");
    server.Peer().Send("NxtAct#Bob");
    server.Peer().Send("ActivePlayerCards#d2,s9:Bob:x:Disable");
    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "dropped.png"));
}

} // namespace
