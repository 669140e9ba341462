#include "tables/InBetweenProtocolFixture.h"

#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"
#include "engine/ui/Button.h"
#include "tables/InBetweenCardsOnTheWire.h"
#include "tables/QueuedDialog.h"
#include "tables/UserTurnCell.h"
#include "tables/inbetween/InBetweenCard.h"
#include "tables/inbetween/InBetweenTableView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const PlayButtons[] = {"Footer/Right/Raise", "Footer/Right/Draw", "Footer/Right/Drop", "Footer/Right/MaxBet"};

const std::string RefreshSeats = "pos:1,plN:Ann,ch:49000,co:100,ps:p,picId:3,lv:4,lg:Gold$"
                                 "pos:2,plN:Bob,ch:9000,co:5,ps:p,picId:5,lv:2,lg:Bronze";

// The user's turn at the real In Between table against a scripted table server, in the orders in which a
// real server moves, ends or re-offers it.
class InBetweenUserTurnTest : public InBetweenProtocolTest {
protected:
    void UsersTurn()
    {
        Send("NxtAct#Ann");
        Send("UserCards#c2,c13:Ann:T9:Disable");
        ASSERT_EQ(t.State(), GameState::Start);
        ASSERT_TRUE(Live("Footer/Right/Draw"));
    }
    bool Live(const std::string& path)
    {
        eng::Object* object = t.world.Find(std::string(InBetweenTestWorld::Panel) + path);
        auto* button = object != nullptr ? object->GetComponent<eng::Button>() : nullptr;
        return button != nullptr && button->IsInteractable();
    }
    bool AnyPlayButtonLive()
    {
        for (const char* button : PlayButtons) {
            if (Live(button)) {
                return true;
            }
        }
        return false;
    }
    // Nothing but heartbeats reaches the server while the client runs `seconds` of game time.
    void ExpectSilence(double seconds)
    {
        t.world.Advance(seconds);
        EXPECT_EQ(table.Server().NextLine(std::chrono::milliseconds(300)), std::nullopt);
    }
    void DropAndRetry()
    {
        table.Server().CloseClient();
        ASSERT_TRUE(t.PumpUntil([] { return QueuedDialog("NETWORK") != nullptr; }));
        QueuedDialog("NETWORK")->Button1Action();
        ASSERT_TRUE(table.Server().WaitForClient());
        Expect("ReGameInit#.*");
    }
    bool CardShown(const std::string& player, int position)
    {
        InBetweenCard* card = InBetweenTestWorld::View()->CardOf(player, position);
        return card != nullptr && card->GetObject().ActiveInHierarchy();
    }
};

// The turn passes to Bob while the user's turn stands: his controls go off, DRAW sends nothing, and his
// timer sends no drop in Bob's turn.
struct PassCase {
    const char* name;
    std::vector<std::string> lines;
};

const PassCase PassCases[] = {
    {"AServerTimeOut",
     {"DR#Ann:49000", "BurnCard#", "NxtAct#Bob", "ActivePlayerCards#d2,s9:Bob:x:Disable"}},
    {"ARejoinsRefreshNamingBob",
     {"Refresh#gid:G5-rdNum:1~" + RefreshSeats + "~actUsr:Bob,time:6,prize:20000"}},
    {"NextActiveWithNoDropFirst", {"NxtAct#Bob", "ActivePlayerCards#d2,s9:Bob:x:Disable"}},
};

class InBetweenTurnPassesTest : public InBetweenUserTurnTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(InBetweenTurnPassesTest, TheUsersTurnEndsWhenItPassesToAnotherPlayer)
{
    const PassCase& c = GetParam();
    JoinAndStart(1);
    UsersTurn();
    t.world.Advance(2.0);
    for (const std::string& line : c.lines) {
        Send(line);
    }
    EXPECT_EQ(t.State(), GameState::WaitForTurn);
    EXPECT_FALSE(AnyPlayButtonLive());
    EXPECT_FALSE(t.Click("Footer/Right/Draw"));
    EXPECT_TRUE(t.Shown("TableWorldCanvas/Players/Bob/TimerBG")) << "Bob's timer bar runs";
    ExpectSilence(10.0);
}

INSTANTIATE_TEST_SUITE_P(Orders, InBetweenTurnPassesTest, ::testing::ValuesIn(PassCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A pot settled during the user's turn ends it: no DRAW onto an empty table, no timer drop.
TEST_F(InBetweenUserTurnTest, APotUpdateInTheUsersTurnEndsIt)
{
    JoinAndStart(1);
    UsersTurn();
    Send("PotUpdate#The pot has reached its limit");
    EXPECT_FALSE(AnyPlayButtonLive());
    EXPECT_FALSE(t.Click("Footer/Right/Draw"));
    ExpectSilence(10.0);
}

// The server ends the round or the user's turn within the 3.5 s after its raise reply: the acknowledgement
// held back for the raise is not sent into the next turn or round.
struct AckCase {
    const char* name;
    const char* line;
};

const AckCase AckCases[] = {
    {"TheRoundEnds", "ResultEnd#"},
    {"TheUserIsDropped", "DR#Ann:48000"},
    {"BobsTurnBegins", "NxtAct#Bob"},
    {"ThePotIsSettled", "NoWinner#Nobody won the pot"},
};

class InBetweenHeldAckTest : public InBetweenUserTurnTest, public ::testing::WithParamInterface<AckCase> {};

TEST_P(InBetweenHeldAckTest, TheTurnsEndCancelsTheAcknowledgement)
{
    JoinAndStart(1);
    UsersTurn();
    ASSERT_TRUE(t.Click("Footer/Right/Draw"));
    Expect(R"(raise#Ann:T9:1:1000@0)");
    Send("raise#Ann:d7:1000:48000:21000:0:100:45");
    t.world.Advance(1.0);
    Send(GetParam().line);
    ExpectSilence(5.0);
}

INSTANTIATE_TEST_SUITE_P(Orders, InBetweenHeldAckTest, ::testing::ValuesIn(AckCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A hand whose turn is over stays off the table until the next deal: after the user's DROP, Bob's turn
// does not bring his two cards back.
TEST_F(InBetweenUserTurnTest, ADroppedHandStaysOffUntilTheNextDeal)
{
    JoinAndStart(1);
    UsersTurn();
    ASSERT_TRUE(t.Click("Footer/Right/Drop"));
    Expect(R"(Dr#G5@1)");
    Send("DR#Ann:49000");
    Send("BurnCard#");
    t.world.Advance(1.0);
    Send("NxtAct#Bob");
    Send("ActivePlayerCards#d2,s9:Bob:x:Disable");
    t.world.Advance(1.0);
    EXPECT_FALSE(CardShown("Ann", 0));
    EXPECT_FALSE(CardShown("Ann", 2));
    EXPECT_TRUE(CardShown("Bob", 0));
}

// A rejoin into the user's own turn runs it for the time the refresh names, whether or not a turn timer ran
// before the drop.
class InBetweenRefreshNamesUserTest : public InBetweenUserTurnTest, public ::testing::WithParamInterface<bool> {};

TEST_P(InBetweenRefreshNamesUserTest, TheTurnRunsForTheTimeTheRefreshNames)
{
    const bool timerRan = GetParam();
    JoinAndStart(1);
    if (timerRan) {
        UsersTurn();
        t.world.Advance(1.0);
        DropAndRetry();
    }
    Send("Refresh#gid:G5-rdNum:1~" + RefreshSeats + "~actUsr:Ann,time:4,prize:20000");
    EXPECT_EQ(t.State(), GameState::Start);
    EXPECT_TRUE(Live("Footer/Right/Drop"));
    t.world.Advance(3.6);
    EXPECT_EQ(table.Server().NextLine(std::chrono::milliseconds(200)), std::nullopt);
    t.world.Advance(0.6);
    Expect(R"(TDr#G5@1)");
}

INSTANTIATE_TEST_SUITE_P(Joins, InBetweenRefreshNamesUserTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "AfterATurnTimer" : "WithNoTimer"; });

// RETRY at a dropped table: the controls wait for the rejoin's answer, and DRAW sends nothing before it.
TEST_F(InBetweenUserTurnTest, AfterRetryTheControlsWaitForTheRejoinsAnswer)
{
    JoinAndStart(1);
    UsersTurn();
    DropAndRetry();
    t.world.Step(10);
    EXPECT_FALSE(AnyPlayButtonLive());
    EXPECT_FALSE(t.Click("Footer/Right/Draw"));
    EXPECT_EQ(table.Server().NextLine(std::chrono::milliseconds(300)), std::nullopt);
    Send("Refresh#gid:G5-rdNum:1~" + RefreshSeats + "~actUsr:Ann,time:5,prize:20000");
    EXPECT_TRUE(Live("Footer/Right/Draw"));
}

// After a raise with a side bet, the coins slider leaves the table for the rest of the turn.
TEST_F(InBetweenUserTurnTest, TheJackpotSliderLeavesOnceTheSideBetIsPlaced)
{
    JoinAndStart(1);
    Send("NxtAct#Ann");
    Send("UserCards#h3,h9:Ann:T9:Enable");
    ASSERT_TRUE(t.Shown("Canvas/Panel/JackpotSlider"));
    t.Slide("JackpotSlider", 0.4f);
    ASSERT_TRUE(t.Click("Footer/Right/Draw"));
    Expect(R"(raise#Ann:T9:1:\d+@20)");
    Send("raise#Ann:h5:1000:48000:21000:20:80:46");
    EXPECT_FALSE(t.Shown("Canvas/Panel/JackpotSlider"));
    Expect(R"(raiseA#T9:1:h5)");
    Send("CU#1,Ann,RaiseAmount:4000,AtTable:52000,PrizePool:17000,Rake:0,CS:0,CC:0,CW:0,CD:0@1,RaiseCoins:40,"
         "Coins:120,JokpotValue:FLUSH");
    t.world.Advance(1.0);
    EXPECT_FALSE(t.Shown("Canvas/Panel/JackpotSlider"));
}

// A rejoin hands the turn the server's view: the refresh's time, the raise the user already took or still
// waits on, and the side bet his turn offered.
class InBetweenRejoinTest : public InBetweenUserTurnTest {
protected:
    void RefreshNamingAnn(int seconds, const std::string& annsCards = "")
    {
        const std::string ann = "pos:1,plN:Ann,ch:49000,co:100,ps:p,picId:3,lv:4,lg:Gold" +
                                (annsCards.empty() ? std::string() : ",usrCards:" + annsCards);
        Send("Refresh#gid:G5-rdNum:1~" + ann + "$pos:2,plN:Bob,ch:9000,co:5,ps:p,picId:5,lv:2,lg:Bronze~actUsr:Ann,rgt:" +
             std::to_string(seconds) + ",prize:20000");
    }
    // The next round's start, its deal and the user's cards come in one burst, as a busy server sends them.
    void StartAndDealInOneBurst(int round)
    {
        Send("Stime#tbID:T9,leftTime:5");
        Expect("NG#");
        const std::string ann = std::to_string(InBetweenTestWorld::User().InChips());
        for (const std::string& line :
             {"Start#gid:G5-rdNum:" + std::to_string(round) + "~pos:1,plN:Ann,ch:" + ann +
                  ",co:100,ps:p,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:9000,co:5,ps:p,picId:5,lv:2,lg:Bronze~actUsr:NA,"
                  "prize:20000",
              "FinalAmount#Ann:" + ann + ",Bob:8000@1000", std::string("NxtAct#Ann"),
              std::string("UserCards#c3,c12:Ann:T9:Disable")}) {
            table.SendLine(line);
        }
        ASSERT_TRUE(t.PumpUntil([this] { return Seat("Ann").cards[0] == "c3"; }));
    }
};

// DRAW, the drop and the rejoin into the same turn: the server's answer to the raise deals the Middle
// card and its acknowledgement follows; no timer drop answers the turn again.
TEST_F(InBetweenRejoinTest, ARaiseAnsweredAfterARejoinDealsTheMiddleCard)
{
    JoinAndStart(1);
    UsersTurn();
    ASSERT_TRUE(t.Click("Footer/Right/Draw"));
    Expect(R"(raise#Ann:T9:1:1000@0)");
    DropAndRetry();
    RefreshNamingAnn(6);
    EXPECT_FALSE(AnyPlayButtonLive()) << "the raise is out; the turn waits for its answer";
    EXPECT_FALSE(t.Click("Footer/Right/Draw"));
    Send("raise#Ann:d8:1000:48000:21000:0:100:45");
    Expect(R"(raiseA#T9:1:d8)");
    EXPECT_TRUE(CardShown("Ann", 1)) << "the Middle card";
    ExpectSilence(8.0);
}

// A refresh that shows the user's Middle card: his raise was taken, the turn stays answered, and the
// acknowledgement the drop cut off goes out once.
TEST_F(InBetweenRejoinTest, ARefreshShowingTheMiddleCardLeavesTheTurnAnswered)
{
    JoinAndStart(1);
    UsersTurn();
    ASSERT_TRUE(t.Click("Footer/Right/Draw"));
    Expect(R"(raise#Ann:T9:1:1000@0)");
    Send("raise#Ann:d7:1000:48000:21000:0:100:45");
    DropAndRetry();
    RefreshNamingAnn(5, "c2&d7&c13");
    for (int position = 0; position < 3; ++position) {
        EXPECT_TRUE(CardShown("Ann", position)) << position;
    }
    EXPECT_FALSE(AnyPlayButtonLive());
    EXPECT_FALSE(t.Click("Footer/Right/Draw"));
    t.world.Advance(4.0);
    Expect(R"(raiseA#T9:1:d7)");
    ExpectSilence(8.0);
}

// The turn offered the jackpot side bet before the drop: the resumed turn offers it again.
TEST_F(InBetweenRejoinTest, TheResumedTurnOffersTheJackpotSideBet)
{
    JoinAndStart(1);
    Send("NxtAct#Ann");
    Send("UserCards#h3,h9:Ann:T9:Enable");
    ASSERT_TRUE(t.Shown("Canvas/Panel/JackpotSlider"));
    DropAndRetry();
    RefreshNamingAnn(6, "h3&h9");
    EXPECT_TRUE(t.Shown("Canvas/Panel/JackpotSlider"));
    EXPECT_TRUE(Live("Footer/Right/Draw"));
    t.Slide("JackpotSlider", 0.4f);
    ASSERT_TRUE(t.Click("Footer/Right/Draw"));
    Expect(R"(raise#Ann:T9:1:\d+@20)");
    EXPECT_EQ(QueuedDialog("Please place valid bet!"), nullptr);
}

// A refresh naming the user with no time left gives no live turn, on a first join and on a rejoin.
class InBetweenNoTimeLeftTest : public InBetweenRejoinTest, public ::testing::WithParamInterface<bool> {};

TEST_P(InBetweenNoTimeLeftTest, NoTimeLeftGivesNoLiveTurn)
{
    JoinAndStart(1);
    if (GetParam()) {
        UsersTurn();
        DropAndRetry();
    }
    RefreshNamingAnn(0, "c2&c13");
    EXPECT_FALSE(AnyPlayButtonLive());
    EXPECT_FALSE(t.Click("Footer/Right/Draw"));
    EXPECT_FALSE(InBetweenTestWorld::View()->userTurn.TimerRuns());
    ExpectSilence(14.0);
}

INSTANTIATE_TEST_SUITE_P(Joins, InBetweenNoTimeLeftTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Rejoin" : "FirstJoin"; });

// A seat cancel naming the user in his turn ends it: buttons, timer and DRAW go together.
TEST_F(InBetweenRejoinTest, ASeatCancelEndsTheUsersTurn)
{
    JoinAndStart(1);
    UsersTurn();
    Send("SeatCancel#Ann");
    EXPECT_FALSE(AnyPlayButtonLive());
    EXPECT_FALSE(t.Click("Footer/Right/Draw"));
    EXPECT_FALSE(InBetweenTestWorld::View()->userTurn.TimerRuns());
    ExpectSilence(10.0);
}

// Another player's cards that this deal has not shown lie face down: a deal cut short by the user's
// cards in the same burst does not bring back the faces of Bob's last turn, which a settled pot took
// off the table face up.
TEST_F(InBetweenRejoinTest, AnotherPlayersCardsOfANewDealLieFaceDown)
{
    JoinAndStart(1);
    t.world.Advance(1.5);
    Send("NxtAct#Bob");
    Send("ActivePlayerCards#c2,d9:Bob:x:Disable");
    t.world.Advance(1.0);
    Send("NoWinner#Nobody won the pot");
    Send("ResultEnd#");
    t.world.Advance(1.0);
    StartAndDealInOneBurst(2);
    t.world.Advance(1.0);
    for (const int position : {0, 2}) {
        InBetweenCard* card = InBetweenTestWorld::View()->CardOf("Bob", position);
        ASSERT_NE(card, nullptr);
        EXPECT_FALSE(card->GetObject().ActiveInHierarchy() && card->IsFaceUp()) << position;
    }
}

// A rejoin into a later round whose refresh keeps the hands hidden ("NA"): every card of them lies face
// down with the closed picture, whatever it showed in the round before (Bob's turn, or the user's).
class InBetweenLaterRoundTest : public InBetweenRejoinTest, public ::testing::WithParamInterface<bool> {};

TEST_P(InBetweenLaterRoundTest, ARefreshOfALaterRoundLaysHiddenCardsFaceDown)
{
    const bool usersTurn = GetParam();
    JoinAndStart(1);
    t.world.Advance(1.5);
    if (usersTurn) {
        UsersTurn();
    } else {
        Send("NxtAct#Bob");
        Send("ActivePlayerCards#c2,d9:Bob:x:Disable");
    }
    t.world.Advance(1.0);
    const std::string shown = usersTurn ? "Ann" : "Bob";
    ASSERT_TRUE(InBetweenTestWorld::View()->CardOf(shown, 0)->IsFaceUp());
    DropAndRetry();
    Send("Refresh#gid:G5-rdNum:2~pos:1,plN:Ann,ch:49000,co:100,ps:p,picId:3,lv:4,lg:Gold,usrCards:NA$"
         "pos:2,plN:Bob,ch:9000,co:5,ps:p,picId:5,lv:2,lg:Bronze,usrCards:NA~actUsr:Bob,rgt:6,prize:20000");
    t.world.Advance(0.5);
    for (const std::string player : {"Ann", "Bob"}) {
        for (const int position : {0, 2}) {
            InBetweenCard* card = InBetweenTestWorld::View()->CardOf(player, position);
            ASSERT_NE(card, nullptr);
            EXPECT_TRUE(card->GetObject().ActiveInHierarchy()) << player << " " << position;
            EXPECT_FALSE(card->IsFaceUp()) << player << " " << position;
            EXPECT_EQ(card->Face(), "Art/InbetweenCards/closed_card") << player << " " << position;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shown, InBetweenLaterRoundTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "UsersTurn" : "BobsTurn"; });

// DRAW and the server's answer, then the drop with the acknowledgement still held (or the answer lost with
// the connection): the refresh shows the Middle card, and the acknowledgement goes out once, after what was
// left of its hold; one sent before the drop is not sent again.
struct OwedAckCase {
    const char* name;
    bool answered;
    double beforeTheDrop;
    // After the refresh: silence for `silentFor`, then the acknowledgement within `thenWithin` more; none
    // at all when `thenWithin` is 0.
    double silentFor;
    double thenWithin;
};

const OwedAckCase OwedAckCases[] = {
    {"AnswerCameDropAt1s", true, 1.0, 1.0, 2.0},
    {"AnswerLost", false, 0.0, 2.5, 1.5},
    {"AcknowledgedBeforeTheDrop", true, 4.0, 0.0, 0.0},
};

class InBetweenOwedAckTest : public InBetweenRejoinTest, public ::testing::WithParamInterface<OwedAckCase> {};

TEST_P(InBetweenOwedAckTest, AnAcknowledgementOwedAcrossADropGoesOnce)
{
    const OwedAckCase& c = GetParam();
    JoinAndStart(1);
    UsersTurn();
    ASSERT_TRUE(t.Click("Footer/Right/Draw"));
    Expect(R"(raise#Ann:T9:1:1000@0)");
    if (c.answered) {
        Send("raise#Ann:d7:1000:48000:21000:0:100:45");
        if (c.beforeTheDrop > 3.5) {
            t.world.Advance(c.beforeTheDrop);
            Expect(R"(raiseA#T9:1:d7)");
        } else {
            t.world.Advance(c.beforeTheDrop);
        }
    }
    DropAndRetry();
    RefreshNamingAnn(5, "c2&d7&c13");
    EXPECT_FALSE(AnyPlayButtonLive());
    EXPECT_TRUE(CardShown("Ann", 1)) << "the Middle card";
    if (c.thenWithin > 0.0) {
        ExpectSilence(c.silentFor);
        t.world.Advance(c.thenWithin);
        Expect(R"(raiseA#T9:1:d7)");
    }
    ExpectSilence(10.0);
}

INSTANTIATE_TEST_SUITE_P(Drops, InBetweenOwedAckTest, ::testing::ValuesIn(OwedAckCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A pot settled in Bob's turn takes every hand off: the user's later turn brings none of them back.
TEST_F(InBetweenRejoinTest, ASettledPotKeepsClearedHandsOff)
{
    JoinAndStart(1);
    t.world.Advance(1.5);
    Send("NxtAct#Bob");
    Send("ActivePlayerCards#c2,d9:Bob:x:Disable");
    t.world.Advance(1.0);
    Send("NoWinner#Nobody won the pot");
    t.world.Advance(1.0);
    Send("NxtAct#Ann");
    Send("UserCards#c2,c13:Ann:T9:Disable");
    t.world.Advance(1.0);
    EXPECT_FALSE(CardShown("Bob", 0));
    EXPECT_FALSE(CardShown("Bob", 2));
}

// Every line and tap of a turn at this table (the columns) in every stage of the user's turn (the rows),
// each reached over the wire from the round's start, and again through a drop, RETRY and a refresh. The
// play buttons are RAISE (R), DRAW (D), DROP (X) and MAX (M).
using S = UserTurn::Stage;

const TurnStep Drop = {"ConnectionDropAndRetry", ""};
const TurnStep RefreshUser = {"RefreshNamingUser6s", ""};
const TurnStep Draw = {"TapDraw", "raise#Ann:T9:1:1000@0"};
const TurnStep Answer = {"ServerAccepts", ""};
const TurnStep RefreshLater = {"RefreshOfRound2NamingUser6s", ""};

std::vector<TurnStep> Offered(std::vector<TurnStep> then, const char* deal = "UsersRound")
{
    std::vector<TurnStep> steps = {{deal, ""}, {"Wait2s", ""}};
    steps.insert(steps.end(), then.begin(), then.end());
    return steps;
}

const TurnTable InBetweenTurns = WithLaterRoundRejoins(TurnTable{
    {"TurnLineForUser", "TurnLineOtherCards", "OtherPlayersTurn", "RefreshNamingOther", "RefreshNamingUser4s",
     "RefreshNamingUser0s", "RefreshShowingMiddle", "TapDraw", "TapDrop", "ServerAccepts", "ServerRefuses", "UsersDrop",
     "SeatCancel", "Push", "TurnResult", "PotUpdate", "NoWinner", "RoundEnd", "TimerEnds", "HeartbeatWithTime2s",
     "HeartbeatWithoutTime", "ConnectionDropAndRetry", "RefusalAfterTheTime", "PotShared"},
    {
        {"NoTurn", {{"Wait2s", ""}}, S::NoTurn},
        {"Offered", Offered({}), S::Offered},
        {"OfferedJackpot", Offered({}, "UsersRoundWithJackpot"), S::Offered},
        {"RaiseSent", Offered({Draw}), S::Answered},
        {"AckHeld", Offered({Draw, Answer}), S::Answered},
        {"RaiseTaken", Offered({Draw, Answer, {"Wait4s", "raiseA#T9:1:d7"}}), S::Answered},
        {"DropSent", Offered({{"TapDrop", "Dr#G5@1"}}), S::Answered},
        {"Refused", Offered({Draw, {"ServerRefuses", ""}}), S::Refused},
        {"Ended", Offered({{"OtherPlayersTurn", ""}}), S::Ended},
        {"RejoinedNoTurn", {{"Wait2s", ""}, Drop, {"RefreshNamingOther", ""}}, S::NoTurn},
        {"RejoinedOffered", Offered({Drop, RefreshUser}), S::Offered},
        {"RejoinedJackpot", Offered({Drop, {"RefreshNamingUser6sJackpot", ""}}, "UsersRoundWithJackpot"), S::Offered},
        {"RejoinedRaiseSent", Offered({Draw, Drop, RefreshUser}), S::Answered},
        {"RejoinedMiddleShown", Offered({Draw, Answer, Drop, {"RefreshShowingMiddle", ""}}), S::Answered},
        {"RejoinedRefused", Offered({Draw, {"ServerRefuses", ""}, {"RefusalRead", ""}, Drop, RefreshUser}), S::Offered},
        {"RejoinedNoTimeLeft", Offered({Drop, {"RefreshNamingUser0s", ""}}), S::Ended},
        {"RejoinedEnded", Offered({Drop, {"RefreshNamingOther", ""}}), S::Ended},
        {"RejoinedAnswerLost", Offered({Draw, Drop, {"RefreshShowingMiddle", ""}}), S::Answered},
        {"RejoinedAckSent", Offered({Draw, Answer, {"Wait4s", "raiseA#T9:1:d7"}, Drop, {"RefreshShowingMiddle", ""}}),
         S::Answered},
        {"SettledPot", Offered({{"NoWinner", ""}}), S::Ended},
        {"Pushed", Offered({{"Push", ""}}), S::Ended},
        {"RejoinedSettledPot", Offered({{"NoWinner", ""}, Drop, RefreshUser}), S::Ended},
        {"RejoinedSettledPotRoundEnded", Offered({{"NoWinner", ""}, {"RoundEnd", ""}, Drop, RefreshUser}), S::Ended},
        {"RejoinedLaterRound", Offered({Drop, {"RefreshOfRound2NamingUser6s", ""}}), S::Offered},
        {"RejoinedPotShared", Offered({{"PotShared", ""}, Drop, RefreshUser}), S::Ended},
    },
    {
        {"none", S::NoTurn, "-", "", false, false, "", 0},
        {"off", S::Ended, "-", "", false, false, "", 0},
        {"wait", S::Answered, "-", "", false, true, "", 0},
        {"held", S::Answered, "-", "", false, false, "", 0},
        {"ack35", S::Answered, "-", "", false, false, "raiseA#T9:1:d7", 3.5},
        {"ackNow", S::Answered, "-", "", false, false, "raiseA#T9:1:d7", 0},
        {"ranOut", S::Ended, "-", "", false, false, "TDr#G5@1", 0},
        {"open", S::Offered, "RDXM", "1K", false, true, "TDr#G5@1", KeptTime},
        {"open8", S::Offered, "RDXM", "1K", false, true, "TDr#G5@1", 8},
        {"open4", S::Offered, "RDXM", "1K", false, true, "TDr#G5@1", 4},
        {"open2", S::Offered, "RDXM", "1K", false, true, "TDr#G5@1", 2},
        {"cards", S::Offered, "RDXM", "0", true, true, "TDr#G5@1", KeptTime},
        {"jack", S::Offered, "RDXM", "0", true, true, "TDr#G5@1", KeptTime},
        {"jack4", S::Offered, "RDXM", "0", true, true, "TDr#G5@1", 4},
        {"jack2", S::Offered, "RDXM", "0", true, true, "TDr#G5@1", 2},
        {"back", S::Refused, "RDXM", "1K", false, true, "TDr#G5@1", KeptTime},
        {"back2", S::Refused, "RDXM", "1K", false, true, "TDr#G5@1", 2},
        {"backCards", S::Refused, "RDXM", "0", true, true, "TDr#G5@1", KeptTime},
        {"draw", S::Answered, "-", "", false, true, "raise#Ann:T9:1:1000@0", 0},
        {"dropped", S::Answered, "-", "", false, true, "Dr#G5@1", 0},
        // A turn opened after a settled pot: the table takes no play until the round's end.
        {"potOpen8", S::Offered, "-", "", false, true, "TDr#G5@1", 8},
        {"cards8", S::Offered, "RDXM", "0", true, true, "TDr#G5@1", 8},
        // Round 2, after a rejoin into it.
        {"open2nd", S::Offered, "RDXM", "1K", false, true, "TDr#G5@2", KeptTime},
        {"open2nd2", S::Offered, "RDXM", "1K", false, true, "TDr#G5@2", 2},
        {"cards2nd", S::Offered, "RDXM", "0", true, true, "TDr#G5@2", KeptTime},
        {"draw2nd", S::Answered, "-", "", false, true, "raise#Ann:T9:2:1000@0", 0},
        {"dropped2nd", S::Answered, "-", "", false, true, "Dr#G5@2", 0},
        {"ranOut2nd", S::Ended, "-", "", false, false, "TDr#G5@2", 0},
    },
    // Columns: a turn line for the user, his cards again (with the side bet); another player's turn; a
    // refresh naming another player, the user with 4 s, with none, with his Middle card; DRAW, DROP; the
    // raise's answer, its refusal; the user's drop, a seat cancel, a push; the turn's result, a pot update,
    // no winner, the round's end; the timer's end; a heartbeat with 2 s, without a time; a drop and RETRY; a
    // refusal after the turn's time; the pot shared out.
    {
        {"NoTurn", "open8 none none none open4 none ack35 none none none none none none none none none none none none none none none none none"},
        {"Offered", "open cards off off open4 off ack35 draw dropped open open off off off off off off off ranOut open2 open off ranOut off"},
        {"OfferedJackpot", "jack jack off off jack4 off ack35 jack dropped jack jack off off off off off off off ranOut jack2 jack off ranOut off"},
        {"RaiseSent", "open8 wait off off wait held ack35 wait wait ack35 back off off off off off off off held wait wait off ranOut off"},
        {"AckHeld", "open8 ack35 off off wait held ack35 ack35 ack35 ack35 ack35 off off off off off off off ackNow ack35 ack35 off ackNow off"},
        {"RaiseTaken", "open8 held off off wait held wait held held held held off off off off off off off held held held off held off"},
        {"DropSent", "open8 wait off off wait held ack35 wait wait wait wait off off off off off off off held wait wait off held off"},
        {"Refused", "open8 backCards off off open4 off ack35 draw dropped back back off off off off off off off ranOut back2 back off ranOut off"},
        {"Ended", "open8 off off off open4 off ack35 off off off off off off off off off off off off off off off off off"},
        {"RejoinedNoTurn", "open8 none none none open4 none ack35 none none none none none none none none none none none none none none none none none"},
        {"RejoinedOffered", "open cards off off open4 off ack35 draw dropped open open off off off off off off off ranOut open2 open off ranOut off"},
        {"RejoinedJackpot", "jack jack off off jack4 off ack35 jack dropped jack jack off off off off off off off ranOut jack2 jack off ranOut off"},
        {"RejoinedRaiseSent", "open8 wait off off wait held ack35 wait wait ack35 back off off off off off off off held wait wait off ranOut off"},
        {"RejoinedMiddleShown", "open8 ack35 off off wait held ack35 ack35 ack35 ack35 ack35 off off off off off off off ackNow ack35 ack35 off ackNow off"},
        {"RejoinedRefused", "open cards off off open4 off ack35 draw dropped open open off off off off off off off ranOut open2 open off ranOut off"},
        {"RejoinedNoTimeLeft", "open8 off off off open4 off ack35 off off off off off off off off off off off off off off off off off"},
        {"RejoinedEnded", "open8 off off off open4 off ack35 off off off off off off off off off off off off off off off off off"},
        {"RejoinedAnswerLost", "open8 ack35 off off wait held ack35 ack35 ack35 ack35 ack35 off off off off off off off ackNow ack35 ack35 off ackNow off"},
        {"RejoinedAckSent", "open8 wait off off wait held wait wait wait wait wait off off off off off off off held wait wait off held off"},
        {"SettledPot", "potOpen8 off off off off off off off off off off off off off off off off off off off off off off off"},
        {"Pushed", "open8 off off off open4 off ack35 off off off off off off off off off off off off off off off off off"},
        {"RejoinedSettledPot", "potOpen8 off off off off off off off off off off off off off off off off off off off off off off off"},
        {"RejoinedSettledPotRoundEnded", "open8 cards8 off off off off off off off off off off off off off off off off off off off off off off"},
        {"RejoinedLaterRound", "open2nd cards2nd off off open4 off ack35 draw2nd dropped2nd open2nd open2nd off off off off off off off ranOut2nd open2nd2 open2nd off ranOut2nd off"},
        // A turn line in a round whose pot was shared: the server names the user again, and the turn follows it.
        {"RejoinedPotShared", "open8 off off off off off off off off off off off off off off off off off off off off off off off"},
    },
},
    // A rejoin into round 2 from every other stage of round 1.
    {"NoTurn", "OfferedJackpot", "RaiseSent", "AckHeld", "RaiseTaken", "DropSent", "Refused", "Ended",
     "RejoinedMiddleShown", "RejoinedAnswerLost", "SettledPot", "Pushed", "RejoinedSettledPotRoundEnded",
     "RejoinedPotShared"},
    Drop, RefreshLater, "RejoinedLaterRound");

class InBetweenTurnTableTest : public InBetweenUserTurnTest, public ::testing::WithParamInterface<TurnCell> {
protected:
    void RefreshNamingAnn(const std::string& time, const std::string& annsCards)
    {
        Send("Refresh#gid:G5-rdNum:1~pos:1,plN:Ann,ch:49000,co:100,ps:p,picId:3,lv:4,lg:Gold,usrCards:" + annsCards +
             "$pos:2,plN:Bob,ch:9000,co:5,ps:p,picId:5,lv:2,lg:Bronze~actUsr:Ann," + time + ",prize:20000");
    }
    void Apply(const std::string& event)
    {
        if (event == "UsersRound") {
            UsersTurn();
        } else if (event == "UsersRoundWithJackpot") {
            Send("NxtAct#Ann");
            Send("UserCards#h3,h9:Ann:T9:Enable");
        } else if (event == "Wait2s") {
            t.world.Advance(2.0);
        } else if (event == "Wait4s") {
            t.world.Advance(4.0);
        } else if (event == "TurnLineForUser") {
            Send("NxtAct#Ann");
        } else if (event == "TurnLineOtherCards") {
            Send("UserCards#c3,c12:Ann:T9:Enable");
        } else if (event == "OtherPlayersTurn") {
            Send("NxtAct#Bob");
        } else if (event == "RefreshNamingOther") {
            Send("Refresh#gid:G5-rdNum:1~" + RefreshSeats + "~actUsr:Bob,time:6,prize:20000");
        } else if (event == "RefreshNamingUser4s") {
            RefreshNamingAnn("time:4", "c2&c13");
        } else if (event == "RefreshNamingUser6s") {
            RefreshNamingAnn("rgt:6", "c2&c13");
        } else if (event == "RefreshNamingUser6sJackpot") {
            RefreshNamingAnn("rgt:6", "h3&h9");
        } else if (event == "RefreshNamingUser0s") {
            RefreshNamingAnn("rgt:0", "c2&c13");
        } else if (event == "RefreshOfRound2NamingUser6s") {
            Send("Refresh#gid:G5-rdNum:2~pos:1,plN:Ann,ch:49000,co:100,ps:p,picId:3,lv:4,lg:Gold,usrCards:c4&c11$"
                 "pos:2,plN:Bob,ch:9000,co:5,ps:p,picId:5,lv:2,lg:Bronze,usrCards:NA~actUsr:Ann,rgt:6,prize:20000");
        } else if (event == "RefreshShowingMiddle") {
            RefreshNamingAnn("rgt:5", "c2&d7&c13");
        } else if (event == "TapDraw") {
            t.Click("Footer/Right/Draw");
        } else if (event == "TapDrop") {
            t.Click("Footer/Right/Drop");
        } else if (event == "ServerAccepts") {
            Send("raise#Ann:d7:1000:48000:21000:0:100:45");
        } else if (event == "ServerRefuses") {
            Send("raise#Not enough chips for this raise");
        } else if (event == "RefusalRead") {
            if (PopupWindow* refusal = QueuedDialog("Not enough chips for this raise")) {
                refusal->Button1Action();
            }
            t.world.Step(5);
        } else if (event == "UsersDrop") {
            Send("DR#Ann:49000");
        } else if (event == "SeatCancel") {
            Send("SeatCancel#Ann");
        } else if (event == "Push") {
            Send("Push#1000");
        } else if (event == "TurnResult") {
            Send("CU#0,Ann,RaiseAmount:1000,AtTable:48000,PrizePool:21000,Rake:0,CS:0,CC:0,CW:0,CD:0");
        } else if (event == "PotUpdate") {
            Send("PotUpdate#The pot has reached its limit");
        } else if (event == "NoWinner") {
            Send("NoWinner#Nobody won the pot");
        } else if (event == "RoundEnd") {
            Send("ResultEnd#");
        } else if (event == "TimerEnds") {
            t.world.Advance(6.2);
        } else if (event == "HeartbeatWithTime2s") {
            Send("G#x:2");
        } else if (event == "HeartbeatWithoutTime") {
            Send("G#");
        } else if (event == "ConnectionDropAndRetry") {
            DropAndRetry();
        } else if (event == "RefusalAfterTheTime") {
            t.world.Advance(6.5);
            Send("raise#Not enough chips for this raise");
        } else if (event == "PotShared") {
            Send("PotPrizeShare#Ann:59000,Bob:19000@10000");
        } else {
            FAIL() << "no event " << event;
        }
    }
    UserTurn& Turn() { return InBetweenTestWorld::View()->userTurn; }
    TurnScreen Screen()
    {
        TurnScreen screen;
        const char letters[] = {'R', 'D', 'X', 'M'};
        for (std::size_t i = 0; i < std::size(PlayButtons); ++i) {
            if (Live(PlayButtons[i])) {
                screen.live += letters[i];
            }
        }
        if (screen.live.empty()) {
            screen.live = "-";
        }
        if (Live("Footer/Right/Draw")) {
            screen.amount = t.Label(RaiseShown);
        }
        screen.slider = t.Shown("Canvas/Panel/JackpotSlider");
        return screen;
    }
    static constexpr const char* RaiseShown = "Canvas/Panel/Footer/Right/BetAmountBG/Text";
    // Each seat's cards as the table shows them, in the notation of InBetweenCardsOnTheWire.
    static std::string CardsSeen()
    {
        static const std::string FaceFolder = "Art/InbetweenCards/";
        std::string seen;
        for (const std::string player : {"Ann", "Bob"}) {
            std::string hand;
            for (int position = 0; position < 3; ++position) {
                const InBetweenCard* card = InBetweenTestWorld::View()->CardOf(player, position);
                std::string shown = "-";
                if (card != nullptr && card->GetObject().ActiveInHierarchy()) {
                    const std::string& face = card->Face();
                    const bool known = face.rfind(FaceFolder, 0) == 0 && face != FaceFolder + "closed_card";
                    shown = card->IsFaceUp() && known ? face.substr(FaceFolder.size()) : "#";
                }
                hand += (position == 0 ? "" : ",") + shown;
            }
            seen += (seen.empty() ? "" : " ") + player + ":" + hand;
        }
        return seen;
    }
};

TEST_P(InBetweenTurnTableTest, EventInStage)
{
    const TurnCell& c = GetParam();
    JoinAndStart(1);
    for (const TurnStep& step : c.row->steps) {
        Apply(step.event);
        if (*step.line != '\0') {
            Expect(step.line);
        }
    }
    ASSERT_EQ(UserTurn::StageName(Turn().GetStage()), std::string(UserTurn::StageName(c.row->stage))) << "the row's stage";
    const double before = Turn().SecondsLeft();
    const std::string shownBefore = t.Label(RaiseShown);
    Apply(c.column);
    if (c.outcome == nullptr) {
        FAIL() << "no outcome; seen: "
               << SeenAfterEvent(Turn(), Screen(), [this](double s) { t.world.Advance(s); },
                                 [this] { return table.Server().NextLine(std::chrono::milliseconds(20)); });
    }
    CheckTurnCell(*c.outcome, Turn(), before, shownBefore, Screen(), [this](double seconds) { ExpectSilence(seconds); },
                  [this](const std::string& line) { Expect(line); },
                  {[this] { return InBetweenCardsOnTheWire(table.Transcript(), "Ann"); }, [] { return CardsSeen(); }});
}

INSTANTIATE_TEST_SUITE_P(EveryEventInEveryStage, InBetweenTurnTableTest, ::testing::ValuesIn(InBetweenTurns.Cells()),
                         [](const auto& cell) { return TurnCell::Name(cell.param); });

TEST(InBetweenTurnTable, NoCellIsMissing)
{
    InBetweenTurns.ExpectEveryCell();
}

} // namespace
