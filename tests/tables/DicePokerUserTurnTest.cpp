#include "tables/DicePokerTurnsFixture.h"

#include "tables/UserTurnCell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// The user's turn at the real Dice Poker table against a scripted table server, in the orders that used to
// leave one part of the turn behind: an offer made again, a show or side show waiting for its result, a
// refresh naming the user, another player's side-show request at the round's end.
class DicePokerUserTurnTest : public DicePokerTurnsTest {
protected:
    void OffersTurn(const std::string& offer)
    {
        t.Send("NxtAct#pn:Ann," + offer);
        ASSERT_EQ(t.State(), GameState::Start);
    }
    void StartWithBob()
    {
        t.Send("Start#gid:G1-rdNum:1~" + Records + "~actUsr:Bob,prize:0.0~minBet:100@maxBet:200@show:enable");
    }
};

// The server offers the turn again before the user answers: the screen takes the new bounds and offers,
// and BET sends exactly what the screen shows.
TEST_F(DicePokerUserTurnTest, AnOfferMadeAgainRefreshesTheAmountTheBoundsAndTheButtons)
{
    Join();
    StartWithBob();
    OffersTurn("min:100,max:400,sideshow:enable");
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "100");
    EXPECT_TRUE(t.Interactable("Panel/Show"));
    t.world.Advance(2.0);
    OffersTurn("min:200,max:800,sideshow:disable");
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "200");
    EXPECT_FALSE(t.Interactable("Panel/Show")) << "a re-offer without the side show takes it away";
    EXPECT_FALSE(t.Click("Panel/Show"));
    ASSERT_TRUE(t.Click("Panel/BetBG/BetPlus"));
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "800");
    ASSERT_TRUE(t.Click("Panel/Bet"));
    t.Expect("raise#Ann:T7:1:800@0");
    // The re-offer kept the turn's time: 2 s went by before it, so no new 12 s began.
    ExpectSilence(12.0);
}

// A show or a side show is the user's answer: the play buttons go off, and no timer drop follows while
// the server takes its time over the result.
struct ShowCase {
    const char* name;
    const char* offer;
    const char* line;        // what the tap sends
    const char* serverTakes; // the server's bet line for it, or "" for none
    double tapAt;            // seconds into the 12 s turn
};

const ShowCase ShowCases[] = {
    {"ShowWithASlowResult", "min:100,max:400,show:enable", "Show#G1", "showraise#pn:Ann,br:100,chips:49900,pa:1200", 1.0},
    {"SideShowNearTheTurnsEnd", "min:100,max:400,sideshow:enable", "sideshowReq#Ann:G1", "", 8.0},
    {"SideShowTakenWithItsBet", "min:100,max:400,sideshow:enable", "sideshowReq#Ann:G1",
     "ssraise#pn:Ann,br:100,chips:49900,pa:1200", 3.0},
};

class DicePokerShowTest : public DicePokerUserTurnTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(DicePokerShowTest, TheAnswerStopsTheButtonsAndNoTimerDropFollows)
{
    const ShowCase& c = GetParam();
    Join();
    StartWithBob();
    OffersTurn(c.offer);
    t.world.Advance(c.tapAt);
    ASSERT_TRUE(t.Click("Panel/Show"));
    t.Expect(c.line);
    EXPECT_TRUE(PlayButtonsOff());
    if (*c.serverTakes != '\0') {
        t.Send(c.serverTakes);
        EXPECT_TRUE(PlayButtonsOff());
    }
    // The opponent's answer window and the slow result run past the turn's end: nothing is sent for him.
    ExpectSilence(14.0);
    EXPECT_FALSE(t.Click("Panel/Bet"));
    EXPECT_FALSE(t.Click("Panel/Fold"));
}

INSTANTIATE_TEST_SUITE_P(Answers, DicePokerShowTest, ::testing::ValuesIn(ShowCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The server will not take the side show: its text is shown and the turn is the user's again.
TEST_F(DicePokerUserTurnTest, ARefusedSideShowGivesTheTurnBack)
{
    Join();
    StartWithBob();
    OffersTurn("min:100,max:400,sideshow:enable");
    ASSERT_TRUE(t.Click("Panel/Show"));
    t.Expect("sideshowReq#Ann:G1");
    t.Send("ssraise#No side show with a blind player");
    ASSERT_NE(QueuedDialog("No side show with a blind player"), nullptr);
    EXPECT_TRUE(t.Interactable("Panel/Fold"));
    ASSERT_TRUE(t.Click("Panel/Fold"));
    t.Expect("Dr#G1@1");
}

// A refresh naming the user gives his turn the time it names, on a first join and on a rejoin, from his own
// turn or from another player's; a heartbeat reply without a time corrects nothing.
struct RefreshCase {
    const char* name;
    bool rejoin;
    bool fromOthersTurn;
};

const RefreshCase RefreshCases[] = {
    {"FirstJoin", false, false},
    {"RejoinFromTheUsersTurn", true, false},
    {"RejoinFromAnotherPlayersTurn", true, true},
};

class DicePokerRefreshNamesUserTest : public DicePokerUserTurnTest,
                                      public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(DicePokerRefreshNamesUserTest, TheTurnRunsForTheTimeTheRefreshNames)
{
    const RefreshCase& c = GetParam();
    Join();
    if (c.rejoin) {
        if (c.fromOthersTurn) {
            StartWithBob();
        } else {
            UsersTurn();
        }
        t.world.Advance(1.0);
        DropAndRejoin();
    }
    t.Send("Refresh#gid:G1-rdNum:1~" + Records + "~actUsr:Ann,rgt:5,prize:2000");
    // His turn stands at once: FOLD is live and his timer runs.
    EXPECT_TRUE(t.Interactable("Panel/Fold"));
    EXPECT_TRUE(t.Shown("Players/Ann/TimerBG"));
    t.world.Advance(1.0);
    t.Send("NxtAct#pn:Ann,min:100,max:400,show:enable");
    EXPECT_TRUE(t.Interactable("Panel/Bet"));
    // A bare heartbeat reply now changes nothing: the turn ends 5 s after the refresh, not 12 s after the
    // turn line (what the deliveries took is read off the turn's own timer).
    t.Send("G#");
    UserTurn& turn = DicePokerTestWorld::Controller()->View()->userTurn;
    ASSERT_TRUE(turn.TimerRuns());
    EXPECT_LT(turn.SecondsLeft(), 4.1);
    ExpectSilence(turn.SecondsLeft() - 0.25);
    EXPECT_TRUE(t.Interactable("Panel/Fold"));
    t.Expect("TDr#G1@1");
    EXPECT_TRUE(PlayButtonsOff());
}

INSTANTIATE_TEST_SUITE_P(Joins, DicePokerRefreshNamesUserTest, ::testing::ValuesIn(RefreshCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Another player asks the user for a side show and the round ends before he answers: the request closes
// with the round, and nothing is sent for it.
TEST_F(DicePokerUserTurnTest, AnotherPlayersSideShowRequestClosesWithTheRound)
{
    Join(30);
    StartWithBob();
    t.Send("sideshowReq#pn:Bob,opp:Ann");
    ASSERT_NE(QueuedDialog("Bob requesting a side show"), nullptr);
    t.Send("CU#1,Ann,RaiseAmount:2000,AtTable:52000");
    t.Send("ResultEnd#");
    t.Send("Stime#tbID:T7,leftTime:5");
    t.world.Step(20);
    EXPECT_EQ(QueuedDialog("Bob requesting a side show"), nullptr);
    // The countdown to the next round goes on; no answer to the old request joins it.
    t.world.Advance(6.0);
    for (auto line = t.table.Server().NextLine(std::chrono::milliseconds(300)); line;
         line = t.table.Server().NextLine(std::chrono::milliseconds(300))) {
        EXPECT_EQ(line->rfind("sideshow", 0), std::string::npos) << *line;
    }
}

// Bounds the user cannot meet leave BET off (FOLD stays), and a minimum he can meet turns it on again.
TEST_F(DicePokerUserTurnTest, BetStandsOffForARaiseTheUserCannotMake)
{
    Join();
    StartWithBob();
    OffersTurn("min:0,max:400,show:enable");
    EXPECT_FALSE(t.Interactable("Panel/Bet"));
    EXPECT_TRUE(t.Interactable("Panel/Fold"));
    ASSERT_TRUE(t.Click("Panel/BetBG/BetPlus"));
    EXPECT_TRUE(t.Interactable("Panel/Bet")) << "the largest raise, 400, can be made";
    OffersTurn("min:99999999,max:99999999,show:enable");
    EXPECT_FALSE(t.Interactable("Panel/Bet"));
    EXPECT_TRUE(t.Interactable("Panel/Fold"));
}

// Every line and tap of a turn at this table, from the user's turn offered and from his answer waiting.
using TurnCell = UserTurnCell;
using From = UserTurnCell::From;
using S = UserTurn::Stage;
const std::string RefreshPrefix = "Refresh#gid:G1-rdNum:1~";

const TurnCell DicePokerCells[] = {
    {"TurnLineForUser", From::Offered, S::Offered, true, true, "TDr#G1@1", UserTurnCell::Kept},
    {"TurnLineForUser", From::Answered, S::Offered, true, true, "TDr#G1@1", 12},
    {"TurnLineOtherBounds", From::Offered, S::Offered, true, true, "TDr#G1@1", UserTurnCell::Kept},
    {"TurnLineOtherBounds", From::Answered, S::Offered, true, true, "TDr#G1@1", 12},
    {"OtherPlayersTurn", From::Offered, S::Ended, false, false, "", 0},
    {"OtherPlayersTurn", From::Answered, S::Ended, false, false, "", 0},
    {"RefreshNamingOther", From::Offered, S::Ended, false, false, "", 0},
    {"RefreshNamingOther", From::Answered, S::Ended, false, false, "", 0},
    {"RefreshNamingUser4s", From::Offered, S::Offered, true, true, "TDr#G1@1", 4},
    {"RefreshNamingUser4s", From::Answered, S::Offered, true, true, "TDr#G1@1", 4},
    {"TapBet", From::Offered, S::Answered, false, true, "raise#Ann:T7:1:2000@0", 0},
    {"TapBet", From::Answered, S::Answered, false, true, "", 0},
    {"TapFold", From::Offered, S::Answered, false, true, "Dr#G1@1", 0},
    {"TapFold", From::Answered, S::Answered, false, true, "", 0},
    {"TapShow", From::Offered, S::Answered, false, true, "Show#G1", 0},
    {"TapShow", From::Answered, S::Answered, false, true, "", 0},
    {"ServerAccepts", From::Offered, S::Answered, false, false, "raiseA#T7:1", 0},
    {"ServerAccepts", From::Answered, S::Answered, false, false, "raiseA#T7:1", 0},
    {"ServerRefuses", From::Offered, S::Offered, true, true, "TDr#G1@1", UserTurnCell::Kept},
    {"ServerRefuses", From::Answered, S::Refused, true, true, "TDr#G1@1", UserTurnCell::Kept},
    {"SideShowResult", From::Offered, S::Offered, true, true, "TDr#G1@1", UserTurnCell::Kept},
    {"SideShowResult", From::Answered, S::Answered, false, true, "", 0},
    {"UsersDrop", From::Offered, S::Ended, false, false, "", 0},
    {"UsersDrop", From::Answered, S::Ended, false, false, "", 0},
    {"WalkOver", From::Offered, S::Ended, false, false, "", 0},
    {"WalkOver", From::Answered, S::Ended, false, false, "", 0},
    {"Winners", From::Offered, S::Ended, false, false, "", 0},
    {"Winners", From::Answered, S::Ended, false, false, "", 0},
    {"RoundEnd", From::Offered, S::Ended, false, false, "", 0},
    {"RoundEnd", From::Answered, S::Ended, false, false, "", 0},
    {"TimerEnds", From::Offered, S::Ended, false, false, "TDr#G1@1", 0},
    {"TimerEnds", From::Answered, S::Answered, false, false, "", 0},
    {"HeartbeatWithTime2s", From::Offered, S::Offered, true, true, "TDr#G1@1", 2},
    {"HeartbeatWithTime2s", From::Answered, S::Answered, false, true, "", 0},
    {"HeartbeatWithoutTime", From::Offered, S::Offered, true, true, "TDr#G1@1", UserTurnCell::Kept},
    {"HeartbeatWithoutTime", From::Answered, S::Answered, false, true, "", 0},
    {"ConnectionDropAndRetry", From::Offered, S::Ended, false, false, "", 0},
    {"ConnectionDropAndRetry", From::Answered, S::Ended, false, false, "", 0},
};

class DicePokerTurnTableTest : public DicePokerUserTurnTest, public ::testing::WithParamInterface<TurnCell> {
protected:
    void Apply(const std::string& event)
    {
        if (event == "TurnLineForUser") {
            t.Send("NxtAct#pn:Ann,minBet:2000,maxBet:4000,show:enable");
        } else if (event == "TurnLineOtherBounds") {
            t.Send("NxtAct#pn:Ann,minBet:3000,maxBet:6000,sideshow:disable");
        } else if (event == "OtherPlayersTurn") {
            t.Send("NxtAct#pn:Bob,minBet:100,maxBet:400");
        } else if (event == "RefreshNamingOther") {
            t.Send(RefreshPrefix + Records + "~actUsr:Bob,time:6,prize:2000");
        } else if (event == "RefreshNamingUser4s") {
            t.Send(RefreshPrefix + Records + "~actUsr:Ann,time:4,prize:2000");
        } else if (event == "TapBet") {
            t.Click("Panel/Bet");
        } else if (event == "TapFold") {
            t.Click("Panel/Fold");
        } else if (event == "TapShow") {
            t.Click("Panel/Show");
        } else if (event == "ServerAccepts") {
            t.Send("raise#pn:Ann,br:2000,chips:48000,pa:4000");
        } else if (event == "ServerRefuses") {
            t.Send("raise#Not enough chips for this raise");
        } else if (event == "SideShowResult") {
            t.Send("sideshowWinner#Bob@x@pn:Ann~uc:1,2,3,4,5$pn:Bob~uc:6,6,6,6,6");
        } else if (event == "UsersDrop") {
            t.Send("DR#Ann:48000");
        } else if (event == "WalkOver") {
            t.Send("CU#1,Ann,RaiseAmount:2000,AtTable:52000");
        } else if (event == "Winners") {
            t.Send("dpWinner#Bob:2000");
        } else if (event == "RoundEnd") {
            t.Send("ResultEnd#");
        } else if (event == "TimerEnds") {
            t.world.Advance(10.2);
        } else if (event == "HeartbeatWithTime2s") {
            t.Send("G#x:2");
        } else if (event == "HeartbeatWithoutTime") {
            t.Send("G#");
        } else if (event == "ConnectionDropAndRetry") {
            DropAndRejoin();
        } else {
            FAIL() << "no event " << event;
        }
    }
    UserTurn& Turn() { return DicePokerTestWorld::Controller()->View()->userTurn; }
};

TEST_P(DicePokerTurnTableTest, EventInState)
{
    const TurnCell& c = GetParam();
    Join();
    UsersTurn();
    t.world.Advance(2.0);
    if (c.from == From::Answered) {
        ASSERT_TRUE(t.Click("Panel/Bet"));
        t.Expect("raise#Ann:T7:1:2000@0");
    }
    const double before = Turn().SecondsLeft();
    Apply(c.event);
    c.Check(Turn(), before, t.Interactable("Panel/Fold"), [this](double seconds) { ExpectSilence(seconds); },
            [this](const std::string& line) { t.Expect(line); });
}

INSTANTIATE_TEST_SUITE_P(EveryEventFromEachState, DicePokerTurnTableTest, ::testing::ValuesIn(DicePokerCells),
                         [](const auto& cell) { return UserTurnCell::Name(cell.param); });

} // namespace
