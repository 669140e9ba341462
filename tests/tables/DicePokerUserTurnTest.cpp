#include "tables/DicePokerTurnsFixture.h"

#include "tables/UserTurnCell.h"
#include "tables/dicepoker/DicePokerTableView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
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

// Every line and tap of a turn at this table (the columns) in every stage of the user's turn (the rows),
// each reached over the wire from the round's start, and again through a drop, RETRY and a refresh. The
// play buttons are SEE (S), BET (B), FOLD (F) and SHOW or SIDE SHOW (W).
using S = UserTurn::Stage;
const std::string RefreshPrefix = "Refresh#gid:G1-rdNum:1~";

const TurnStep Offer[] = {{"UsersRound", ""}, {"Wait2s", ""}};
const TurnStep Drop = {"ConnectionDropAndRetry", ""};
const TurnStep RefreshUser = {"RefreshNamingUser10s", ""};

std::vector<TurnStep> Offered(std::vector<TurnStep> then)
{
    std::vector<TurnStep> steps(std::begin(Offer), std::end(Offer));
    steps.insert(steps.end(), then.begin(), then.end());
    return steps;
}

const TurnStep Bet = {"TapBet", "raise#Ann:T7:1:2000@0"};
const TurnStep Taken = {"ServerAccepts", "raiseA#T7:1"};
const TurnStep SideShowOffer = {"TurnLineSideShow", ""};
const TurnStep See = {"TapSee", "diceSeen#Ann:G1"};
const TurnStep Dice = {"UsersDiceCome", ""};
const TurnStep RefreshLater = {"RefreshOfRound2NamingUser10s", ""};

// The user's show taken and the round's winners, then `then`.
std::vector<TurnStep> Decided(std::vector<TurnStep> then)
{
    std::vector<TurnStep> steps = {{"TapShow", "Show#G1"}, {"ShowTaken", ""}, {"Winners", ""}};
    steps.insert(steps.end(), then.begin(), then.end());
    return steps;
}
const TurnStep SideShow = {"TapShow", "sideshowReq#Ann:G1"};

const TurnTable DicePokerTurns = WithLaterRoundRejoins(TurnTable{
    {"TurnLineForUser", "TurnLineOtherBounds", "OtherPlayersTurn", "RefreshNamingOther", "RefreshNamingUser4s",
     "RefreshNamingUser0s", "TapSee", "TapBet", "TapFold", "TapShow", "ServerAccepts", "ServerRefuses", "ShowTaken",
     "SideShowTaken", "SideShowRefused", "SideShowResult", "UsersDrop", "SeatCancel", "WalkOver", "Winners", "RoundEnd",
     "TimerEnds", "HeartbeatWithTime2s", "HeartbeatWithoutTime", "ConnectionDropAndRetry", "RefusalAfterTheTime"},
    {
        {"NoTurn", {{"BobsRound", ""}, {"Wait2s", ""}}, S::NoTurn},
        {"Offered", Offered({}), S::Offered},
        {"RaiseSent", Offered({Bet}), S::Answered},
        {"RaiseTaken", Offered({Bet, Taken}), S::Answered},
        {"FoldSent", Offered({{"TapFold", "Dr#G1@1"}}), S::Answered},
        {"ShowTaken", Offered({{"TapShow", "Show#G1"}, {"ShowTaken", ""}}), S::Answered},
        {"SideShowSent", Offered({SideShowOffer, SideShow}), S::Answered},
        {"SideShowTaken", Offered({SideShowOffer, SideShow, {"SideShowTaken", ""}}), S::Answered},
        {"Refused", Offered({SideShowOffer, SideShow, {"SideShowRefused", ""}}), S::Refused},
        {"Ended", Offered({{"OtherPlayersTurn", ""}}), S::Ended},
        {"RejoinedNoTurn", {{"BobsRound", ""}, {"Wait2s", ""}, Drop, {"RefreshNamingOther", ""}}, S::NoTurn},
        {"RejoinedOffered", Offered({Drop, RefreshUser}), S::Offered},
        {"RejoinedRaiseSent", Offered({Bet, Drop, RefreshUser}), S::Answered},
        {"RejoinedRaiseTaken", Offered({Bet, Taken, Drop, RefreshUser}), S::Answered},
        {"RejoinedShowTaken", Offered({{"TapShow", "Show#G1"}, {"ShowTaken", ""}, Drop, RefreshUser}), S::Answered},
        {"RejoinedSideShowTaken", Offered({SideShowOffer, SideShow, {"SideShowTaken", ""}, Drop, RefreshUser}), S::Answered},
        {"RejoinedRefused",
         Offered({SideShowOffer, SideShow, {"SideShowRefused", ""}, {"RefusalRead", ""}, Drop, RefreshUser}), S::Offered},
        {"RejoinedNoTimeLeft", Offered({Drop, {"RefreshNamingUser0s", ""}}), S::Ended},
        {"RejoinedEnded", Offered({Drop, {"RefreshNamingOther", ""}}), S::Ended},
        {"ThrowRollingRaiseTaken", Offered({See, Dice, Bet, Taken, {"OtherPlayersTurn", ""}}), S::Ended},
        {"ThrowRollingTimeRanOut", Offered({See, Dice, {"TimerEnds", "TDr#G1@1"}, {"OtherPlayersTurn", ""}}), S::Ended},
        {"Decided", Offered(Decided({})), S::Ended},
        {"DecidedRoundEnded", Offered(Decided({{"RoundEnd", ""}})), S::Ended},
        {"RejoinedDecided", Offered(Decided({Drop, RefreshUser})), S::Ended},
        {"RejoinedDecidedRoundEnded", Offered(Decided({{"RoundEnd", ""}, Drop, RefreshUser})), S::Ended},
        {"RejoinedWalkOver", Offered({{"WalkOver", ""}, Drop, RefreshUser}), S::Ended},
        {"RejoinedLaterRound", Offered({Drop, RefreshLater}), S::Offered},
        {"RejoinedLaterRoundLineFirst", Offered({Drop, {"TurnLineOtherBounds", ""}, RefreshLater}), S::Offered},
        {"RejoinedLaterRoundAfterSee", Offered({See, Dice, Drop, RefreshLater, {"TurnLineForUser", ""}}), S::Offered},
    },
    {
        {"none", S::NoTurn, "-", "", false, false, "", 0},
        {"off", S::Ended, "-", "", false, false, "", 0},
        {"wait", S::Answered, "-", "", false, true, "", 0},
        {"held", S::Answered, "-", "", false, false, "", 0},
        {"ack", S::Answered, "-", "", false, false, "raiseA#T7:1", 0},
        {"ranOut", S::Ended, "-", "", false, false, "TDr#G1@1", 0},
        {"open", S::Offered, "SBFW", "2K", false, true, "TDr#G1@1", KeptTime},
        {"open12", S::Offered, "SBFW", "2K", false, true, "TDr#G1@1", 12},
        {"open4", S::Offered, "SBFW", "2K", false, true, "TDr#G1@1", 4},
        {"open2", S::Offered, "SBFW", "2K", false, true, "TDr#G1@1", 2},
        {"bounds", S::Offered, "SBF", "3K", false, true, "TDr#G1@1", KeptTime},
        {"bounds12", S::Offered, "SBF", "3K", false, true, "TDr#G1@1", 12},
        {"bare4", S::Offered, "SF", "", false, true, "TDr#G1@1", 4},
        {"seen", S::Offered, "BFW", "2K", false, true, "diceSeen#Ann:G1", 0, "TDr#G1@1"},
        {"seenBack", S::Refused, "BFW", "2K", false, true, "diceSeen#Ann:G1", 0, "TDr#G1@1"},
        {"back", S::Refused, "SBFW", "2K", false, true, "TDr#G1@1", KeptTime},
        {"back2", S::Refused, "SBFW", "2K", false, true, "TDr#G1@1", 2},
        {"bet", S::Answered, "-", "", false, true, "raise#Ann:T7:1:2000@0", 0},
        {"fold", S::Answered, "-", "", false, true, "Dr#G1@1", 0},
        {"show", S::Answered, "-", "", false, true, "Show#G1", 0},
        {"sideshow", S::Answered, "-", "", false, true, "sideshowReq#Ann:G1", 0},
        // The dice seen and SEE off, in a turn that opens after a throw.
        {"seenOpen12", S::Offered, "BFW", "2K", false, true, "TDr#G1@1", 12},
        {"seenOpen4", S::Offered, "BFW", "2K", false, true, "TDr#G1@1", 4},
        {"seenBounds12", S::Offered, "BF", "3K", false, true, "TDr#G1@1", 12},
        // Round 2, after a rejoin into it.
        {"open2nd", S::Offered, "SBFW", "2K", false, true, "TDr#G1@2", KeptTime},
        {"open2nd2", S::Offered, "SBFW", "2K", false, true, "TDr#G1@2", 2},
        {"bounds2nd", S::Offered, "SBF", "3K", false, true, "TDr#G1@2", KeptTime},
        {"bounds2nd2", S::Offered, "SBF", "3K", false, true, "TDr#G1@2", 2},
        {"bare2nd", S::Offered, "SF", "", false, true, "TDr#G1@2", KeptTime},
        {"bare2nd2", S::Offered, "SF", "", false, true, "TDr#G1@2", 2},
        {"seen2nd", S::Offered, "BFW", "2K", false, true, "diceSeen#Ann:G1", 0, "TDr#G1@2"},
        {"seenBounds2nd", S::Offered, "BF", "3K", false, true, "diceSeen#Ann:G1", 0, "TDr#G1@2"},
        {"seenBare2nd", S::Offered, "F", "", false, true, "diceSeen#Ann:G1", 0, "TDr#G1@2"},
        {"bet2nd", S::Answered, "-", "", false, true, "raise#Ann:T7:2:2000@0", 0},
        {"bet2nd3K", S::Answered, "-", "", false, true, "raise#Ann:T7:2:3000@0", 0},
        {"fold2nd", S::Answered, "-", "", false, true, "Dr#G1@2", 0},
        {"ack2nd", S::Answered, "-", "", false, false, "raiseA#T7:2", 0},
        {"ranOut2nd", S::Ended, "-", "", false, false, "TDr#G1@2", 0},
    },
    // Columns: turn line for the user, with other bounds, another player's turn; refresh naming another
    // player, the user with 4 s, the user with none; SEE, BET, FOLD, SHOW; the raise taken, refused; a show
    // taken, a side show taken, refused, its result; the user's drop, a seat cancel, a walk-over, the
    // winners, the round's end; the timer's end; a heartbeat with 2 s, without a time; a drop and RETRY; a
    // refusal after the turn's time.
    {
        {"NoTurn", "open12 bounds12 none none bare4 none  none none none none  none none  none none none none  none none none none none  none  none none  none  none"},
        {"Offered", "open bounds off off open4 off  seen bet fold show  ack open  open open open open  off off off off off  ranOut  open2 open  off  ranOut"},
        {"RaiseSent", "open12 bounds12 off off wait held  wait wait wait wait  ack back  wait wait back wait  off off off off off  held  wait wait  off  ranOut"},
        {"RaiseTaken", "open12 bounds12 off off wait held  held held held held  ack ranOut  held held ranOut held  off off off off off  held  held held  off  ranOut"},
        {"FoldSent", "open12 bounds12 off off wait held  wait wait wait wait  ack wait  wait wait wait wait  off off off off off  held  wait wait  off  held"},
        {"ShowTaken", "open12 bounds12 off off wait held  wait wait wait wait  ack back  wait wait back wait  off off off off off  held  wait wait  off  ranOut"},
        {"SideShowSent", "open12 bounds12 off off wait held  wait wait wait wait  ack back  wait wait back wait  off off off off off  held  wait wait  off  ranOut"},
        {"SideShowTaken", "open12 bounds12 off off wait held  wait wait wait wait  ack back  wait wait back wait  off off off off off  held  wait wait  off  ranOut"},
        {"Refused", "open12 bounds12 off off open4 off  seenBack bet fold sideshow  ack back  back back back back  off off off off off  ranOut  back2 back  off  ranOut"},
        {"Ended", "open12 bounds12 off off open4 off  off off off off  off off  off off off off  off off off off off  off  off off  off  off"},
        {"RejoinedNoTurn", "open12 bounds12 none none bare4 none  none none none none  none none  none none none none  none none none none none  none  none none  none  none"},
        {"RejoinedOffered", "open bounds off off open4 off  seen bet fold show  ack open  open open open open  off off off off off  ranOut  open2 open  off  ranOut"},
        {"RejoinedRaiseSent", "open12 bounds12 off off wait held  wait wait wait wait  ack back  wait wait back wait  off off off off off  held  wait wait  off  ranOut"},
        {"RejoinedRaiseTaken", "open12 bounds12 off off wait held  wait wait wait wait  ack back  wait wait back wait  off off off off off  held  wait wait  off  ranOut"},
        {"RejoinedShowTaken", "open12 bounds12 off off wait held  wait wait wait wait  ack back  wait wait back wait  off off off off off  held  wait wait  off  ranOut"},
        {"RejoinedSideShowTaken", "open12 bounds12 off off wait held  wait wait wait wait  ack back  wait wait back wait  off off off off off  held  wait wait  off  ranOut"},
        {"RejoinedRefused", "open bounds off off open4 off  seen bet fold sideshow  ack open  open open open open  off off off off off  ranOut  open2 open  off  ranOut"},
        {"RejoinedNoTimeLeft", "open12 bounds12 off off open4 off  off off off off  off off  off off off off  off off off off off  off  off off  off  off"},
        {"RejoinedEnded", "open12 bounds12 off off open4 off  off off off off  off off  off off off off  off off off off off  off  off off  off  off"},
        {"ThrowRollingRaiseTaken", "seenOpen12 seenBounds12 off off seenOpen4 off off off off off off off off off off off off off off off off off off off off off"},
        {"ThrowRollingTimeRanOut", "seenOpen12 seenBounds12 off off seenOpen4 off off off off off off off off off off off off off off off off off off off off off"},
        {"Decided", "open12 bounds12 off off off off off off off off off off off off off off off off off off off off off off off off"},
        {"DecidedRoundEnded", "open12 bounds12 off off off off off off off off off off off off off off off off off off off off off off off off"},
        {"RejoinedDecided", "open12 bounds12 off off off off off off off off off off off off off off off off off off off off off off off off"},
        {"RejoinedDecidedRoundEnded", "open12 bounds12 off off off off off off off off off off off off off off off off off off off off off off off off"},
        {"RejoinedWalkOver", "open12 bounds12 off off off off off off off off off off off off off off off off off off off off off off off off"},
        {"RejoinedLaterRound", "open2nd bounds2nd off off bare4 off seenBare2nd bare2nd fold2nd bare2nd ack2nd bare2nd bare2nd bare2nd bare2nd bare2nd off off off off off ranOut2nd bare2nd2 bare2nd off ranOut2nd"},
        {"RejoinedLaterRoundLineFirst", "open2nd bounds2nd off off bare4 off seenBounds2nd bet2nd3K fold2nd bounds2nd ack2nd bounds2nd bounds2nd bounds2nd bounds2nd bounds2nd off off off off off ranOut2nd bounds2nd2 bounds2nd off ranOut2nd"},
        {"RejoinedLaterRoundAfterSee", "open2nd bounds2nd off off bare4 off seen2nd bet2nd fold2nd show ack2nd open2nd open2nd open2nd open2nd open2nd off off off off off ranOut2nd open2nd2 open2nd off ranOut2nd"},
    },
},
    // A rejoin into round 2 from every other stage of round 1.
    {"NoTurn", "RaiseSent", "RaiseTaken", "FoldSent", "ShowTaken", "SideShowSent", "SideShowTaken", "Refused", "Ended",
     "RejoinedRaiseTaken", "RejoinedNoTimeLeft", "ThrowRollingRaiseTaken", "ThrowRollingTimeRanOut", "Decided",
     "DecidedRoundEnded", "RejoinedWalkOver"},
    Drop, RefreshLater, "RejoinedLaterRound");

// Each seat's dice once every throw has settled, read off the server's lines: a player's dice lie on his
// seat, a side show's result (naming its winner) puts each hand on its player's seat, and a line of
// another round takes every die off the table. In the notation of DiceSeen.
std::string DiceOnTheWire(const std::vector<ScriptedTableServer::WireLine>& conversation)
{
    const auto field = [](const std::string& text, const std::string& key, std::size_t from, const char* ends) {
        const std::size_t at = text.find(key, from);
        if (at == std::string::npos) {
            return std::string();
        }
        const std::size_t start = at + key.size();
        return text.substr(start, text.find_first_of(ends, start) - start);
    };
    const auto digits = [](std::string faces) {
        faces.erase(std::remove(faces.begin(), faces.end(), ','), faces.end());
        return faces;
    };
    std::map<std::string, std::string> seats = {{"Ann", "-"}, {"Bob", "-"}};
    std::string round;
    for (const auto& [fromClient, line] : conversation) {
        if (fromClient) {
            continue;
        }
        if (line.rfind("Start#", 0) == 0 || line.rfind("Refresh#", 0) == 0) {
            const std::string named = field(line, "rdNum:", 0, "~");
            if (named != round) {
                round = named;
                seats = {{"Ann", "-"}, {"Bob", "-"}};
            }
        } else if (line.rfind("UserCards#", 0) == 0) {
            seats[field(line, "pn:", 0, "@")] = digits(field(line, "uc:", 0, "@"));
        } else if (line.rfind("sideshowWinner#pn:", 0) == 0) {
            for (std::size_t hand = line.find("pn:"); hand != std::string::npos; hand = line.find("pn:", hand + 1)) {
                seats[field(line, "pn:", hand, "~")] = digits(field(line, "uc:", hand, "$"));
            }
        }
    }
    return "Ann:" + seats["Ann"] + " Bob:" + seats["Bob"];
}

class DicePokerTurnTableTest : public DicePokerUserTurnTest, public ::testing::WithParamInterface<TurnCell> {
protected:
    void Apply(const std::string& event)
    {
        const std::string refresh = RefreshPrefix + Records;
        if (event == "UsersRound") {
            UsersTurn();
        } else if (event == "BobsRound") {
            StartWithBob();
        } else if (event == "Wait2s") {
            t.world.Advance(2.0);
        } else if (event == "TurnLineForUser") {
            t.Send("NxtAct#pn:Ann,minBet:2000,maxBet:4000,show:enable");
        } else if (event == "TurnLineOtherBounds") {
            t.Send("NxtAct#pn:Ann,minBet:3000,maxBet:6000,sideshow:disable");
        } else if (event == "TurnLineSideShow") {
            t.Send("NxtAct#pn:Ann,minBet:2000,maxBet:4000,sideshow:enable");
        } else if (event == "OtherPlayersTurn") {
            t.Send("NxtAct#pn:Bob,minBet:100,maxBet:400");
        } else if (event == "RefreshNamingOther") {
            t.Send(refresh + "~actUsr:Bob,time:6,prize:2000");
        } else if (event == "RefreshNamingUser4s") {
            t.Send(refresh + "~actUsr:Ann,time:4,prize:2000");
        } else if (event == "RefreshNamingUser10s") {
            t.Send(refresh + "~actUsr:Ann,rgt:10,prize:2000");
        } else if (event == "RefreshNamingUser0s") {
            t.Send(refresh + "~actUsr:Ann,rgt:0,prize:2000");
        } else if (event == "RefreshOfRound2NamingUser10s") {
            t.Send("Refresh#gid:G1-rdNum:2~" + Records + "~actUsr:Ann,rgt:10,prize:2000");
        } else if (event == "UsersDiceCome") {
            t.Send("UserCards#uc:1,2,3,4,6@pn:Ann@x:0@min:2000@max:4000");
        } else if (event == "TapSee") {
            t.Click("Panel/Roll");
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
        } else if (event == "ShowTaken") {
            t.Send("showraise#pn:Ann,br:2000,chips:48000,pa:4000");
        } else if (event == "SideShowTaken") {
            t.Send("ssraise#pn:Ann,br:2000,chips:48000,pa:4000");
        } else if (event == "SideShowRefused") {
            t.Send("ssraise#Bob rejected the side show");
        } else if (event == "RefusalRead") {
            if (PopupWindow* refusal = QueuedDialog("Bob rejected the side show")) {
                refusal->Button1Action();
            }
            t.world.Step(5);
        } else if (event == "SideShowResult") {
            t.Send("sideshowWinner#pn:Bob@x:1@pn:Ann~uc:1,2,3,4,5$pn:Bob~uc:6,6,6,6,6");
        } else if (event == "UsersDrop") {
            t.Send("DR#Ann:48000");
        } else if (event == "SeatCancel") {
            t.Send("SeatCancel#Ann");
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
        } else if (event == "RefusalAfterTheTime") {
            t.world.Advance(10.5);
            t.Send("ssraise#Bob rejected the side show");
        } else {
            FAIL() << "no event " << event;
        }
    }
    UserTurn& Turn() { return DicePokerTestWorld::Controller()->View()->userTurn; }
    // Each seat's dice as the screen shows them: "Ann:12346 Bob:-" ("-" for a seat showing none).
    std::string DiceSeen() const
    {
        std::string seen;
        for (const std::string player : {"Ann", "Bob"}) {
            const std::string row = "Players/" + player + "/DiceBG";
            std::string faces;
            for (int die = 0; die < DicePokerTableView::DicePerSeat && t.Shown(row); ++die) {
                const std::string sprite = t.Sprite(row + "/Die" + std::to_string(die));
                faces += sprite.rfind(DieSprite, 0) == 0 ? sprite.substr(DieSprite.size()) : "?";
            }
            seen += (seen.empty() ? "" : " ") + player + ":" + (faces.empty() ? "-" : faces);
        }
        return seen;
    }
    static inline const std::string DieSprite = "Art/Dice/";

    TurnScreen Screen() const
    {
        TurnScreen screen;
        for (const auto& [letter, path] : {std::pair{'S', "Panel/Roll"}, std::pair{'B', "Panel/Bet"},
                                           std::pair{'F', "Panel/Fold"}, std::pair{'W', "Panel/Show"}}) {
            if (t.Interactable(path)) {
                screen.live += letter;
            }
        }
        if (screen.live.empty()) {
            screen.live = "-";
        }
        if (t.Interactable("Panel/Bet")) {
            screen.amount = t.Label("Panel/BetBG/BetAmount");
        }
        return screen;
    }
};

TEST_P(DicePokerTurnTableTest, EventInStage)
{
    const TurnCell& c = GetParam();
    Join();
    for (const TurnStep& step : c.row->steps) {
        Apply(step.event);
        if (*step.line != '\0') {
            t.Expect(step.line);
        }
    }
    ASSERT_EQ(UserTurn::StageName(Turn().GetStage()), std::string(UserTurn::StageName(c.row->stage))) << "the row's stage";
    const double before = Turn().SecondsLeft();
    const std::string shownBefore = t.Label("Panel/BetBG/BetAmount");
    Apply(c.column);
    if (c.outcome == nullptr) {
        FAIL() << "no outcome; seen: "
               << SeenAfterEvent(Turn(), Screen(), [this](double s) { t.world.Advance(s); },
                                 [this] { return t.table.Server().NextLine(std::chrono::milliseconds(20)); });
    }
    CheckTurnCell(*c.outcome, Turn(), before, shownBefore, Screen(), [this](double seconds) { ExpectSilence(seconds); },
                  [this](const std::string& line) { t.Expect(line); },
                  {[this] { return DiceOnTheWire(t.table.Transcript()); }, [this] { return DiceSeen(); }});
}

INSTANTIATE_TEST_SUITE_P(EveryEventInEveryStage, DicePokerTurnTableTest, ::testing::ValuesIn(DicePokerTurns.Cells()),
                         [](const auto& cell) { return TurnCell::Name(cell.param); });

TEST(DicePokerTurnTable, NoCellIsMissing)
{
    DicePokerTurns.ExpectEveryCell();
}

} // namespace
