#include "tables/DicePokerTurnsFixture.h"

#include "tables/UserTurnCell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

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

// A rejoin hands the turn the server's view; the bounds the refresh does not carry come from the last turn
// line naming the user in this round, or BET stays off until one comes. The screen shows what BET sends.
class DicePokerRejoinTest : public DicePokerUserTurnTest {
protected:
    void RefreshNamingAnn(int seconds)
    {
        t.Send("Refresh#gid:G1-rdNum:1~" + Records + "~actUsr:Ann,rgt:" + std::to_string(seconds) + ",prize:2300");
    }
};

TEST_F(DicePokerRejoinTest, WithNoTurnLineForTheUserBetWaitsForOne)
{
    Join();
    StartWithBob();
    t.Send("NxtAct#pn:Bob,minBet:200,maxBet:400,show:enable");
    t.Send("raise#pn:Bob,br:300,chips:9700,pa:2300");
    DropAndRejoin();
    RefreshNamingAnn(8);
    EXPECT_TRUE(t.Interactable("Panel/Fold"));
    EXPECT_FALSE(t.Interactable("Panel/Bet")) << "no bounds of the user's turn yet";
    EXPECT_FALSE(t.Interactable("Panel/Show"));
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "0");
    EXPECT_FALSE(t.Click("Panel/Bet"));
    t.Send("NxtAct#pn:Ann,minBet:300,maxBet:600,show:enable");
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "300");
    EXPECT_TRUE(t.Interactable("Panel/Show"));
    ASSERT_TRUE(t.Click("Panel/Bet"));
    t.Expect("raise#Ann:T7:1:300@0");
}

TEST_F(DicePokerRejoinTest, TheBoundsOfTheUsersTurnLineHoldAcrossTheRejoin)
{
    Join();
    StartWithBob();
    OffersTurn("minBet:200,maxBet:800,sideshow:enable");
    t.Send("raise#pn:Bob,br:300,chips:9700,pa:2300");
    DropAndRejoin();
    RefreshNamingAnn(8);
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "200");
    EXPECT_EQ(t.Label("Panel/Show/Text"), "SIDE SHOW");
    EXPECT_TRUE(t.Interactable("Panel/Show"));
    ASSERT_TRUE(t.Click("Panel/Bet"));
    t.Expect("raise#Ann:T7:1:200@0");
}

// A show or a side show the server took stays the turn's answer across the drop: no second answer, no
// timer drop before the result.
struct TakenCase {
    const char* name;
    const char* offer;
    const char* line;
    const char* taken;
    const char* shown; // the raise BET would send, as the screen shows it
};

const TakenCase TakenCases[] = {
    {"Show", "minBet:200,maxBet:800,show:enable", "Show#G1", "showraise#pn:Ann,br:400,chips:49600,pa:2400", "200"},
    {"SideShow", "minBet:2000,maxBet:4000,sideshow:enable", "sideshowReq#Ann:G1",
     "ssraise#pn:Ann,br:1500,chips:48500,pa:3500", "2K"},
};

class DicePokerTakenAnswerTest : public DicePokerRejoinTest, public ::testing::WithParamInterface<TakenCase> {};

TEST_P(DicePokerTakenAnswerTest, AnAnswerTheServerTookHoldsAcrossARejoin)
{
    const TakenCase& c = GetParam();
    Join();
    StartWithBob();
    OffersTurn(c.offer);
    ASSERT_TRUE(t.Click("Panel/Show"));
    t.Expect(c.line);
    t.Send(c.taken);
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), c.shown) << "what BET would send, not the bet line's amount";
    DropAndRejoin();
    RefreshNamingAnn(5);
    EXPECT_TRUE(PlayButtonsOff());
    EXPECT_FALSE(t.Click("Panel/Show"));
    ExpectSilence(8.0);
    t.Send("dpWinner#Ann:2400");
    ExpectSilence(3.0);
}

INSTANTIATE_TEST_SUITE_P(Answers, DicePokerTakenAnswerTest, ::testing::ValuesIn(TakenCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The opponent rejects the side show after the turn's time has run out: the turn ran out unanswered, and
// its one timer drop goes out.
TEST_F(DicePokerRejoinTest, ASideShowRefusedAfterTheTimeSendsOneTimerDrop)
{
    Join();
    StartWithBob();
    OffersTurn("minBet:100,maxBet:400,sideshow:enable");
    t.world.Advance(8.0);
    ASSERT_TRUE(t.Click("Panel/Show"));
    t.Expect("sideshowReq#Ann:G1");
    ExpectSilence(5.0);
    t.Send("ssraise#Bob rejected the side show");
    t.Expect("TDr#G1@1");
    EXPECT_TRUE(PlayButtonsOff());
    ExpectSilence(10.0);
}

// Another player's side-show request closes with whatever ends its round, and answers nothing after it.
class DicePokerSideShowRequestEndsTest : public DicePokerRejoinTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DicePokerSideShowRequestEndsTest, TheRequestClosesWithTheRound)
{
    Join(30);
    StartWithBob();
    t.Send("sideshowReq#pn:Bob,opp:Ann");
    PopupWindow* request = QueuedDialog("Bob requesting a side show");
    ASSERT_NE(request, nullptr);
    t.Send(GetParam());
    t.world.Step(5);
    EXPECT_EQ(QueuedDialog("Bob requesting a side show"), nullptr);
    t.world.Advance(1.3);
    for (auto line = t.table.Server().NextLine(std::chrono::milliseconds(300)); line;
         line = t.table.Server().NextLine(std::chrono::milliseconds(300))) {
        EXPECT_EQ(line->rfind("sideshow", 0), std::string::npos) << *line;
    }
}

INSTANTIATE_TEST_SUITE_P(RoundEnds, DicePokerSideShowRequestEndsTest,
                         ::testing::Values("dpWinner#Bob:2000", "CU#1,Bob,RaiseAmount:2000,AtTable:12000", "ResultEnd#"),
                         [](const auto& param) { return std::string(param.param).substr(0, std::string(param.param).find('#')); });

// A seat cancel naming the user in his turn ends it: buttons, timer and BET go together.
TEST_F(DicePokerRejoinTest, ASeatCancelEndsTheUsersTurn)
{
    Join();
    UsersTurn();
    t.Send("SeatCancel#Ann");
    EXPECT_TRUE(PlayButtonsOff());
    EXPECT_FALSE(t.Click("Panel/Bet"));
    EXPECT_FALSE(DicePokerTestWorld::Controller()->View()->userTurn.TimerRuns());
    ExpectSilence(14.0);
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
    {"RefreshNamingUser4s", From::Answered, S::Answered, false, true, "", 0},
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
    {"RefreshNamingUser0s", From::Offered, S::Ended, false, false, "", 0},
    {"RefreshNamingUser0s", From::Answered, S::Answered, false, false, "", 0},
    {"SeatCancel", From::Offered, S::Ended, false, false, "", 0},
    {"SeatCancel", From::Answered, S::Ended, false, false, "", 0},
};

const std::vector<TurnCell> AllDicePokerCells = UserTurnCell::WithRejoinedStages(DicePokerCells);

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
        } else if (event == "RefreshNamingUser0s") {
            t.Send(RefreshPrefix + Records + "~actUsr:Ann,rgt:0,prize:2000");
        } else if (event == "SeatCancel") {
            t.Send("SeatCancel#Ann");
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
    if (c.from == From::Answered || c.from == From::RejoinedAnswered) {
        ASSERT_TRUE(t.Click("Panel/Bet"));
        t.Expect("raise#Ann:T7:1:2000@0");
    }
    if (c.from == From::RejoinedOffered || c.from == From::RejoinedAnswered) {
        DropAndRejoin();
        t.Send(RefreshPrefix + Records + "~actUsr:Ann,rgt:10,prize:2000");
        ASSERT_EQ(Turn().GetStage(), c.from == From::RejoinedOffered ? S::Offered : S::Answered);
    }
    const double before = Turn().SecondsLeft();
    Apply(c.event);
    c.Check(Turn(), before, t.Interactable("Panel/Fold"), [this](double seconds) { ExpectSilence(seconds); },
            [this](const std::string& line) { t.Expect(line); });
}

INSTANTIATE_TEST_SUITE_P(EveryEventFromEachState, DicePokerTurnTableTest, ::testing::ValuesIn(AllDicePokerCells),
                         [](const auto& cell) { return UserTurnCell::Name(cell.param); });

TEST(DicePokerTurnTable, NoCellIsMissing)
{
    UserTurnCell::ExpectEveryCell(AllDicePokerCells);
}

} // namespace
