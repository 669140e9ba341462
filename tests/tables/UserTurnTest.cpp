#include "tables/UserTurn.h"

#include "core/TimerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Stage = UserTurn::Stage;
using Answer = UserTurn::Answer;
using GameRequests = ServerRequestBase::GameRequests;

// What the turn moved: the wire lines it sent (by request) and the buttons it last asked for.
class RecordingTable : public UserTurn::Table {
public:
    void ShowTurnControls(bool isLive, const UserTurn::Offer& shown) override
    {
        live = isLive;
        offer = shown;
    }
    void SendTurnRequest(GameRequests request) override
    {
        sent.push_back(request == GameRequests::TimerEndDrop ? "TDr"
                       : request == GameRequests::RaiseAck ? "raiseA"
                                                          : "other");
    }
    void TurnNearlyOver() override { ++warnings; }

    bool live = false;
    UserTurn::Offer offer;
    std::vector<std::string> sent;
    int warnings = 0;
};

const UserTurn::Offer FirstOffer{100, 400, true, true, false, true};
const UserTurn::Offer OtherOffer{200, 800, true, false, true, false};
constexpr double TurnSeconds = 12.0;
// Every state is reached 2 s into a 12 s turn, so 10 s are left when the event comes.
constexpr double Elapsed = 2.0;

// Game time for the turn's pooled timers, in frames of 0.05 s, on a fresh pool.
class Clock {
public:
    Clock() { TimerPool::ResetInstance(0.0); }
    void Advance(double seconds)
    {
        for (double done = 0.0; done < seconds - 1e-9; done += Step) {
            TimerPool::Instance().Step(Step);
        }
    }
    static constexpr double Step = 0.05;
};

// The stage a lost connection finds the turn in, each reached by the calls the tables make.
enum class Before { NoTurn, Offered, AnswerWaiting, AnswerTaken, Refused, Ended };

const char* BeforeName(Before before)
{
    switch (before) {
    case Before::NoTurn: return "NoTurn";
    case Before::Offered: return "Offered";
    case Before::AnswerWaiting: return "AnswerWaiting";
    case Before::AnswerTaken: return "AnswerTaken";
    case Before::Refused: return "Refused";
    case Before::Ended: return "Ended";
    }
    return "?";
}

// The forms of the server's refresh after the rejoin.
enum class View { NamesOther, NamesUser4s, NamesUser0s, ShowsAnswerTaken4s, NextRound4s };

const char* ViewName(View view)
{
    switch (view) {
    case View::NamesOther: return "NamesOther";
    case View::NamesUser4s: return "NamesUser4s";
    case View::NamesUser0s: return "NamesUser0s";
    case View::ShowsAnswerTaken4s: return "ShowsAnswerTaken4s";
    case View::NextRound4s: return "NextRound4s";
    }
    return "?";
}

constexpr std::int32_t Round = 3;

UserTurn::ServerView ViewOf(View view)
{
    switch (view) {
    case View::NamesOther: return {Round, false, 6.0, false};
    case View::NamesUser4s: return {Round, true, 4.0, false};
    case View::NamesUser0s: return {Round, true, 0.0, false};
    case View::ShowsAnswerTaken4s: return {Round, true, 4.0, true};
    case View::NextRound4s: return {Round + 1, true, 4.0, false};
    }
    return {};
}

// One cell: after the drop and the refresh, the stage, the buttons, the offer they show (the turn
// line's, or none: no bounds), and what the wire hears while the client runs on: "TDr@S" (the timer's
// drop S seconds after the refresh), or nothing; `refusal` is what a refusal sends once the refresh's
// time is spent ("TDr" at once: an answered turn given back with no time left ran out), or nothing.
struct Cell {
    Before before;
    View view;
    Stage stage;
    bool live;
    bool turnLinesOffer;
    const char* wire;
    const char* refusal;
};

constexpr const char* Silent = "";
constexpr bool Kept = true;
constexpr bool None = false;

const Cell Cells[] = {
    {Before::NoTurn, View::NamesOther, Stage::NoTurn, false, None, Silent, Silent},
    {Before::NoTurn, View::NamesUser4s, Stage::Offered, true, None, "TDr@4", Silent},
    {Before::NoTurn, View::NamesUser0s, Stage::NoTurn, false, None, Silent, Silent},
    {Before::NoTurn, View::ShowsAnswerTaken4s, Stage::Answered, false, None, Silent, "TDr"},
    {Before::NoTurn, View::NextRound4s, Stage::Offered, true, None, "TDr@4", Silent},
    {Before::Offered, View::NamesOther, Stage::Ended, false, None, Silent, Silent},
    {Before::Offered, View::NamesUser4s, Stage::Offered, true, Kept, "TDr@4", Silent},
    {Before::Offered, View::NamesUser0s, Stage::Ended, false, None, Silent, Silent},
    {Before::Offered, View::ShowsAnswerTaken4s, Stage::Answered, false, None, Silent, "TDr"},
    {Before::Offered, View::NextRound4s, Stage::Offered, true, None, "TDr@4", Silent},
    // His raise went out before the drop: its reply still decides, and a refusal gives the turn back.
    {Before::AnswerWaiting, View::NamesOther, Stage::Ended, false, None, Silent, Silent},
    {Before::AnswerWaiting, View::NamesUser4s, Stage::Answered, false, None, Silent, "TDr"},
    {Before::AnswerWaiting, View::NamesUser0s, Stage::Answered, false, None, Silent, "TDr"},
    {Before::AnswerWaiting, View::ShowsAnswerTaken4s, Stage::Answered, false, None, Silent, "TDr"},
    {Before::AnswerWaiting, View::NextRound4s, Stage::Offered, true, None, "TDr@4", Silent},
    // The server took his show before the drop: no second answer, no timer drop.
    {Before::AnswerTaken, View::NamesOther, Stage::Ended, false, None, Silent, Silent},
    {Before::AnswerTaken, View::NamesUser4s, Stage::Answered, false, None, Silent, "TDr"},
    {Before::AnswerTaken, View::NamesUser0s, Stage::Answered, false, None, Silent, "TDr"},
    {Before::AnswerTaken, View::ShowsAnswerTaken4s, Stage::Answered, false, None, Silent, "TDr"},
    {Before::AnswerTaken, View::NextRound4s, Stage::Offered, true, None, "TDr@4", Silent},
    {Before::Refused, View::NamesOther, Stage::Ended, false, None, Silent, Silent},
    {Before::Refused, View::NamesUser4s, Stage::Offered, true, Kept, "TDr@4", Silent},
    {Before::Refused, View::NamesUser0s, Stage::Ended, false, None, Silent, Silent},
    {Before::Refused, View::ShowsAnswerTaken4s, Stage::Answered, false, None, Silent, "TDr"},
    {Before::Refused, View::NextRound4s, Stage::Offered, true, None, "TDr@4", Silent},
    // The turn had ended (another player's turn came): a refresh naming the user is a later turn of the
    // round, whose bounds only its own turn line brings.
    {Before::Ended, View::NamesOther, Stage::Ended, false, None, Silent, Silent},
    {Before::Ended, View::NamesUser4s, Stage::Offered, true, Kept, "TDr@4", Silent},
    {Before::Ended, View::NamesUser0s, Stage::Ended, false, None, Silent, Silent},
    {Before::Ended, View::ShowsAnswerTaken4s, Stage::Answered, false, None, Silent, "TDr"},
    {Before::Ended, View::NextRound4s, Stage::Offered, true, None, "TDr@4", Silent},
};

class UserTurnRejoinTest : public ::testing::TestWithParam<Cell> {
protected:
    // The stage, reached 2 s into a 12 s turn of round `Round`, then the drop.
    void Reach(Before before)
    {
        if (before != Before::NoTurn) {
            turn.Open(FirstOffer, TurnSeconds, Round);
        }
        world.Advance(Elapsed);
        if (before == Before::AnswerWaiting || before == Before::AnswerTaken || before == Before::Refused) {
            ASSERT_TRUE(turn.Take(before == Before::AnswerTaken ? Answer::Show : Answer::Raise));
        }
        if (before == Before::AnswerTaken) {
            turn.TakenByServer();
        }
        if (before == Before::Refused) {
            turn.GiveBack();
        }
        if (before == Before::Ended) {
            turn.End("another player's turn");
        }
        turn.Suspend();
        EXPECT_FALSE(table.live);
        table.sent.clear();
    }

    Clock world;
    RecordingTable table;
    UserTurn turn{table};
};

TEST_P(UserTurnRejoinTest, TheRefreshRebuildsTheTurn)
{
    const Cell& cell = GetParam();
    Reach(cell.before);
    turn.Rejoin(ViewOf(cell.view));
    EXPECT_EQ(turn.GetStage(), cell.stage) << UserTurn::StageName(turn.GetStage());
    EXPECT_EQ(table.live, cell.live) << "buttons";
    EXPECT_EQ(turn.IsOpen(), cell.live);
    if (cell.live) {
        const UserTurn::Offer noBounds{0, 0, true, false, false, false};
        EXPECT_EQ(table.offer, cell.turnLinesOffer ? FirstOffer : noBounds);
    }
    const std::string wire = cell.wire;
    if (wire.empty()) {
        world.Advance(15.0);
        EXPECT_TRUE(table.sent.empty()) << table.sent.front();
    } else {
        const std::string line = wire.substr(0, wire.find('@'));
        const double at = std::stod(wire.substr(wire.find('@') + 1));
        world.Advance(at - 0.2);
        EXPECT_TRUE(table.sent.empty()) << "too early: " << table.sent.front();
        world.Advance(0.4);
        ASSERT_EQ(table.sent.size(), 1u);
        EXPECT_EQ(table.sent.front(), line);
        world.Advance(15.0);
        EXPECT_EQ(table.sent.size(), 1u);
        EXPECT_FALSE(table.live);
        return;
    }
    // A refusal that comes now, with the refresh's time spent.
    table.sent.clear();
    turn.GiveBack();
    const std::string refusal = cell.refusal;
    if (refusal.empty()) {
        EXPECT_TRUE(table.sent.empty()) << table.sent.front();
    } else {
        ASSERT_EQ(table.sent.size(), 1u);
        EXPECT_EQ(table.sent.front(), refusal);
        EXPECT_EQ(turn.GetStage(), Stage::Ended);
    }
    EXPECT_FALSE(table.live);
}

INSTANTIATE_TEST_SUITE_P(EveryRefreshFromEveryStage, UserTurnRejoinTest, ::testing::ValuesIn(Cells), [](const auto& cell) {
    return std::string(BeforeName(cell.param.before)) + "_" + ViewName(cell.param.view);
});

// Each stage meets each form of the refresh in the table above, once.
TEST(UserTurnRejoinTable, CoversEveryRefreshFromEveryStage)
{
    for (const Before before : {Before::NoTurn, Before::Offered, Before::AnswerWaiting, Before::AnswerTaken,
                                Before::Refused, Before::Ended}) {
        for (const View view :
             {View::NamesOther, View::NamesUser4s, View::NamesUser0s, View::ShowsAnswerTaken4s, View::NextRound4s}) {
            int found = 0;
            for (const Cell& cell : Cells) {
                found += cell.before == before && cell.view == view ? 1 : 0;
            }
            EXPECT_EQ(found, 1) << BeforeName(before) << " " << ViewName(view);
        }
    }
}

// An answer refused after the turn's time ran out is an unanswered turn: one timer drop, and then none.
TEST(UserTurn, ARefusalAfterTheTimeSendsOneTimerDrop)
{
    Clock world;
    RecordingTable table;
    UserTurn turn{table};
    turn.Open(FirstOffer, TurnSeconds, Round);
    world.Advance(8.0);
    ASSERT_TRUE(turn.Take(Answer::SideShow));
    world.Advance(5.0);
    EXPECT_TRUE(table.sent.empty());
    turn.GiveBack();
    ASSERT_EQ(table.sent, std::vector<std::string>{"TDr"});
    EXPECT_FALSE(table.live);
    turn.GiveBack();
    world.Advance(15.0);
    EXPECT_EQ(table.sent.size(), 1u);
}

// A raise still waiting across the rejoin and then refused within the refresh's time: the turn is the
// user's again, with the offer of its turn line, until that time runs out.
TEST(UserTurn, ARefusalAfterARejoinGivesTheTurnBackForTheRefreshsTime)
{
    Clock world;
    RecordingTable table;
    UserTurn turn{table};
    turn.Open(FirstOffer, TurnSeconds, Round);
    world.Advance(Elapsed);
    ASSERT_TRUE(turn.Take(Answer::Raise));
    turn.Suspend();
    turn.Rejoin({Round, true, 4.0, false});
    world.Advance(1.0);
    turn.GiveBack();
    EXPECT_EQ(turn.GetStage(), Stage::Refused);
    EXPECT_TRUE(table.live);
    EXPECT_EQ(table.offer, FirstOffer);
    world.Advance(2.8);
    EXPECT_TRUE(table.sent.empty());
    world.Advance(0.4);
    EXPECT_EQ(table.sent, std::vector<std::string>{"TDr"});
}

// A turn offered again shows its new bounds and offers, and the timer runs on for the time left.
TEST(UserTurn, AnOfferAgainRefreshesTheButtonsAndKeepsTheTime)
{
    Clock world;
    RecordingTable table;
    UserTurn turn{table};
    turn.Open(FirstOffer, TurnSeconds, Round);
    world.Advance(Elapsed);
    turn.Open(OtherOffer, TurnSeconds, Round);
    EXPECT_EQ(table.offer, OtherOffer);
    EXPECT_EQ(turn.CurrentOffer(), OtherOffer);
    EXPECT_NEAR(turn.SecondsLeft(), TurnSeconds - Elapsed, 0.1);
}

// The last seconds of an open turn warn once; an answered turn's do not.
TEST(UserTurn, TheLastSecondsOfAnOpenTurnWarnOnce)
{
    Clock world;
    RecordingTable table;
    UserTurn turn{table};
    turn.Open(FirstOffer, TurnSeconds, Round);
    world.Advance(8.8);
    EXPECT_EQ(table.warnings, 0);
    world.Advance(0.4);
    EXPECT_EQ(table.warnings, 1);
    turn.Open(FirstOffer, TurnSeconds, Round);
    turn.End("test");
    turn.Open(FirstOffer, TurnSeconds, Round);
    ASSERT_TRUE(turn.Take(Answer::Drop));
    world.Advance(TurnSeconds);
    EXPECT_EQ(table.warnings, 1);
}

// A turn that goes away with a timer pending never calls back into it.
TEST(UserTurn, ATurnGoneLeavesItsTimersHarmless)
{
    Clock world;
    RecordingTable table;
    {
        UserTurn turn{table};
        turn.Open(FirstOffer, TurnSeconds, Round);
        ASSERT_TRUE(turn.Take(Answer::Raise));
        turn.AcknowledgeLater(GameRequests::RaiseAck, 1.0);
    }
    {
        UserTurn other{table};
        other.Open(FirstOffer, 1.0, Round);
    }
    world.Advance(3.0);
    EXPECT_TRUE(table.sent.empty());
}

// The server's view after a drop with an acknowledgement held: `acknowledged` (the held line went out
// before the drop), the view's round, whether it shows the answer taken.
struct OwedCase {
    const char* name;
    bool acknowledgedBeforeTheDrop;
    std::int32_t round;
    bool shown;
    // When the acknowledgement goes out after the refresh (seconds); < 0: never again.
    double sentAfter;
};

const OwedCase OwedCases[] = {
    {"HeldAndShown", false, Round, true, 2.5},
    {"SentBeforeTheDrop", true, Round, true, -1.0},
    // The later round's answer is a new one: its acknowledgement waits a whole hold.
    {"ALaterRound", false, Round + 1, true, 3.5},
    {"NotShown", false, Round, false, -1.0},
};

class UserTurnOwedLineTest : public ::testing::TestWithParam<OwedCase> {};

// A held acknowledgement survives the drop until the refresh says whether it is still wanted: it goes once,
// after what was left of its hold, only for the same round's answer shown taken and never sent.
TEST_P(UserTurnOwedLineTest, AHeldAcknowledgementSurvivesADropUntilTheRefreshSays)
{
    const OwedCase& c = GetParam();
    Clock world;
    RecordingTable table;
    UserTurn turn{table};
    turn.Open(FirstOffer, TurnSeconds, Round);
    ASSERT_TRUE(turn.Take(Answer::Raise));
    turn.AcknowledgeLater(GameRequests::RaiseAck, 3.5);
    world.Advance(c.acknowledgedBeforeTheDrop ? 4.0 : 1.0);
    const std::size_t sentBefore = table.sent.size();
    turn.Suspend();
    EXPECT_EQ(turn.OwesLineAcrossDrop(), !c.acknowledgedBeforeTheDrop);
    world.Advance(6.0);
    EXPECT_EQ(table.sent.size(), sentBefore) << "nothing goes on a dead connection";
    UserTurn::ServerView view;
    view.round = c.round;
    view.usersTurn = true;
    view.secondsLeft = 5.0;
    view.answerTaken = c.shown;
    view.acknowledgement = GameRequests::RaiseAck;
    view.acknowledgeAfter = 3.5;
    turn.Rejoin(view);
    EXPECT_FALSE(table.live);
    if (c.sentAfter >= 0.0) {
        world.Advance(c.sentAfter - 0.2);
        EXPECT_EQ(table.sent.size(), sentBefore);
        world.Advance(0.4);
        EXPECT_EQ(table.sent, std::vector<std::string>{"raiseA"});
    }
    world.Advance(15.0);
    const std::size_t acknowledgements = std::count(table.sent.begin(), table.sent.end(), "raiseA");
    EXPECT_EQ(acknowledgements, c.acknowledgedBeforeTheDrop || c.sentAfter >= 0.0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Views, UserTurnOwedLineTest, ::testing::ValuesIn(OwedCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A refresh of a decided round names the user with time left: no turn opens, and no timer drop follows.
TEST(UserTurn, ARefreshOfADecidedRoundOpensNothing)
{
    Clock world;
    RecordingTable table;
    UserTurn turn{table};
    turn.Open(FirstOffer, TurnSeconds, Round);
    turn.Suspend();
    UserTurn::ServerView view;
    view.round = Round;
    view.usersTurn = true;
    view.secondsLeft = 5.0;
    view.roundDecided = true;
    turn.Rejoin(view);
    EXPECT_EQ(turn.GetStage(), Stage::Ended);
    EXPECT_FALSE(table.live);
    world.Advance(TurnSeconds);
    EXPECT_TRUE(table.sent.empty());
}

// A turn line read on the resumed connection before the refresh of a later round naming the user gives
// that round's turn its offer.
TEST(UserTurn, ATurnLineBeforeTheRefreshBelongsToTheRefreshsRound)
{
    Clock world;
    RecordingTable table;
    UserTurn turn{table};
    turn.Open(FirstOffer, TurnSeconds, Round);
    turn.Suspend();
    turn.Open(OtherOffer, TurnSeconds, Round);
    UserTurn::ServerView view;
    view.round = Round + 1;
    view.usersTurn = true;
    view.secondsLeft = 8.0;
    turn.Rejoin(view);
    EXPECT_EQ(turn.GetStage(), Stage::Offered);
    EXPECT_TRUE(table.live);
    EXPECT_EQ(table.offer, OtherOffer);
    EXPECT_NEAR(turn.SecondsLeft(), 8.0, 0.1);
}

} // namespace
