#include "tables/UserTurn.h"

#include "core/TimerPool.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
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

const UserTurn::Offer FirstOffer{100, 400, true, true};
const UserTurn::Offer OtherOffer{200, 800, true, false};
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

enum class Start { NoTurn, Offered, Answered, Refused, Ended };

const char* StartName(Start start)
{
    switch (start) {
    case Start::NoTurn: return "NoTurn";
    case Start::Offered: return "Offered";
    case Start::Answered: return "Answered";
    case Start::Refused: return "Refused";
    case Start::Ended: return "Ended";
    }
    return "?";
}

struct Event {
    const char* name;
    std::function<void(UserTurn&, Clock&)> apply;
};

void Ends(UserTurn& turn, Clock&)
{
    turn.End("test");
}

// The events of a table's lines and taps, as the table views hand them to the turn.
const std::vector<Event>& Events()
{
    static const std::vector<Event> events = {
        {"TurnLineForUser", [](UserTurn& t, Clock&) { t.Open(FirstOffer, TurnSeconds); }},
        {"TurnLineOtherBounds", [](UserTurn& t, Clock&) { t.Open(OtherOffer, TurnSeconds); }},
        {"RefreshNamingUser4s", [](UserTurn& t, Clock&) { t.Resume(4.0); }},
        {"TapRaise", [](UserTurn& t, Clock&) { t.Take(Answer::Raise); }},
        {"TapDrop", [](UserTurn& t, Clock&) { t.Take(Answer::Drop); }},
        {"TapShow", [](UserTurn& t, Clock&) { t.Take(Answer::Show); }},
        {"TapSideShow", [](UserTurn& t, Clock&) { t.Take(Answer::SideShow); }},
        {"ServerAccepts", [](UserTurn& t, Clock&) { t.AcknowledgeLater(GameRequests::RaiseAck, 3.5); }},
        {"ServerRefuses", [](UserTurn& t, Clock&) { t.GiveBack(); }},
        {"HeartbeatWithTime2s", [](UserTurn& t, Clock&) { t.CorrectTimeLeft(2.0); }},
        {"HeartbeatWithoutTime", [](UserTurn& t, Clock&) { t.CorrectTimeLeft(0.0); }},
        {"TimerEnds", [](UserTurn&, Clock& w) { w.Advance(10.2); }},
        // Every line that ends the turn comes to the same call at both tables.
        {"OtherPlayersTurn", &Ends},
        {"DropOrWalkOver", &Ends},
        {"PotUpdateOrNoWinner", &Ends},
        {"RoundEnd", &Ends},
        {"ConnectionDrop", &Ends},
    };
    return events;
}

// One cell: after the event, the stage, whether the buttons are live, and what the wire hears while the
// client runs on: "TDr@S" (the timer's drop S seconds after the event), "raiseA@S", or nothing.
struct Cell {
    Start start;
    const char* event;
    Stage stage;
    bool live;
    const char* wire;
};

constexpr const char* Silent = "";

const Cell Cells[] = {
    // No turn yet.
    {Start::NoTurn, "TurnLineForUser", Stage::Offered, true, "TDr@12"},
    {Start::NoTurn, "TurnLineOtherBounds", Stage::Offered, true, "TDr@12"},
    {Start::NoTurn, "RefreshNamingUser4s", Stage::Offered, true, "TDr@4"},
    {Start::NoTurn, "TapRaise", Stage::NoTurn, false, Silent},
    {Start::NoTurn, "TapDrop", Stage::NoTurn, false, Silent},
    {Start::NoTurn, "TapShow", Stage::NoTurn, false, Silent},
    {Start::NoTurn, "TapSideShow", Stage::NoTurn, false, Silent},
    {Start::NoTurn, "ServerAccepts", Stage::NoTurn, false, Silent},
    {Start::NoTurn, "ServerRefuses", Stage::NoTurn, false, Silent},
    {Start::NoTurn, "HeartbeatWithTime2s", Stage::NoTurn, false, Silent},
    {Start::NoTurn, "HeartbeatWithoutTime", Stage::NoTurn, false, Silent},
    {Start::NoTurn, "TimerEnds", Stage::NoTurn, false, Silent},
    {Start::NoTurn, "OtherPlayersTurn", Stage::NoTurn, false, Silent},
    {Start::NoTurn, "DropOrWalkOver", Stage::NoTurn, false, Silent},
    {Start::NoTurn, "PotUpdateOrNoWinner", Stage::NoTurn, false, Silent},
    {Start::NoTurn, "RoundEnd", Stage::NoTurn, false, Silent},
    {Start::NoTurn, "ConnectionDrop", Stage::NoTurn, false, Silent},
    // Offered, 10 s left.
    {Start::Offered, "TurnLineForUser", Stage::Offered, true, "TDr@10"},
    {Start::Offered, "TurnLineOtherBounds", Stage::Offered, true, "TDr@10"},
    {Start::Offered, "RefreshNamingUser4s", Stage::Offered, true, "TDr@4"},
    {Start::Offered, "TapRaise", Stage::Answered, false, Silent},
    {Start::Offered, "TapDrop", Stage::Answered, false, Silent},
    {Start::Offered, "TapShow", Stage::Answered, false, Silent},
    {Start::Offered, "TapSideShow", Stage::Answered, false, Silent},
    {Start::Offered, "ServerAccepts", Stage::Answered, false, "raiseA@3.5"},
    {Start::Offered, "ServerRefuses", Stage::Offered, true, "TDr@10"},
    {Start::Offered, "HeartbeatWithTime2s", Stage::Offered, true, "TDr@2"},
    {Start::Offered, "HeartbeatWithoutTime", Stage::Offered, true, "TDr@10"},
    {Start::Offered, "TimerEnds", Stage::Ended, false, "TDr@0"},
    {Start::Offered, "OtherPlayersTurn", Stage::Ended, false, Silent},
    {Start::Offered, "DropOrWalkOver", Stage::Ended, false, Silent},
    {Start::Offered, "PotUpdateOrNoWinner", Stage::Ended, false, Silent},
    {Start::Offered, "RoundEnd", Stage::Ended, false, Silent},
    {Start::Offered, "ConnectionDrop", Stage::Ended, false, Silent},
    // Answered (a raise) and waiting, 10 s left.
    {Start::Answered, "TurnLineForUser", Stage::Offered, true, "TDr@12"},
    {Start::Answered, "TurnLineOtherBounds", Stage::Offered, true, "TDr@12"},
    {Start::Answered, "RefreshNamingUser4s", Stage::Offered, true, "TDr@4"},
    {Start::Answered, "TapRaise", Stage::Answered, false, Silent},
    {Start::Answered, "TapDrop", Stage::Answered, false, Silent},
    {Start::Answered, "TapShow", Stage::Answered, false, Silent},
    {Start::Answered, "TapSideShow", Stage::Answered, false, Silent},
    {Start::Answered, "ServerAccepts", Stage::Answered, false, "raiseA@3.5"},
    {Start::Answered, "ServerRefuses", Stage::Refused, true, "TDr@10"},
    {Start::Answered, "HeartbeatWithTime2s", Stage::Answered, false, Silent},
    {Start::Answered, "HeartbeatWithoutTime", Stage::Answered, false, Silent},
    {Start::Answered, "TimerEnds", Stage::Answered, false, Silent},
    {Start::Answered, "OtherPlayersTurn", Stage::Ended, false, Silent},
    {Start::Answered, "DropOrWalkOver", Stage::Ended, false, Silent},
    {Start::Answered, "PotUpdateOrNoWinner", Stage::Ended, false, Silent},
    {Start::Answered, "RoundEnd", Stage::Ended, false, Silent},
    {Start::Answered, "ConnectionDrop", Stage::Ended, false, Silent},
    // Refused: the user's again, 10 s left.
    {Start::Refused, "TurnLineForUser", Stage::Offered, true, "TDr@12"},
    {Start::Refused, "TurnLineOtherBounds", Stage::Offered, true, "TDr@12"},
    {Start::Refused, "RefreshNamingUser4s", Stage::Offered, true, "TDr@4"},
    {Start::Refused, "TapRaise", Stage::Answered, false, Silent},
    {Start::Refused, "TapDrop", Stage::Answered, false, Silent},
    {Start::Refused, "TapShow", Stage::Answered, false, Silent},
    {Start::Refused, "TapSideShow", Stage::Answered, false, Silent},
    {Start::Refused, "ServerAccepts", Stage::Answered, false, "raiseA@3.5"},
    {Start::Refused, "ServerRefuses", Stage::Refused, true, "TDr@10"},
    {Start::Refused, "HeartbeatWithTime2s", Stage::Refused, true, "TDr@2"},
    {Start::Refused, "HeartbeatWithoutTime", Stage::Refused, true, "TDr@10"},
    {Start::Refused, "TimerEnds", Stage::Ended, false, "TDr@0"},
    {Start::Refused, "OtherPlayersTurn", Stage::Ended, false, Silent},
    {Start::Refused, "DropOrWalkOver", Stage::Ended, false, Silent},
    {Start::Refused, "PotUpdateOrNoWinner", Stage::Ended, false, Silent},
    {Start::Refused, "RoundEnd", Stage::Ended, false, Silent},
    {Start::Refused, "ConnectionDrop", Stage::Ended, false, Silent},
    // Ended.
    {Start::Ended, "TurnLineForUser", Stage::Offered, true, "TDr@12"},
    {Start::Ended, "TurnLineOtherBounds", Stage::Offered, true, "TDr@12"},
    {Start::Ended, "RefreshNamingUser4s", Stage::Offered, true, "TDr@4"},
    {Start::Ended, "TapRaise", Stage::Ended, false, Silent},
    {Start::Ended, "TapDrop", Stage::Ended, false, Silent},
    {Start::Ended, "TapShow", Stage::Ended, false, Silent},
    {Start::Ended, "TapSideShow", Stage::Ended, false, Silent},
    {Start::Ended, "ServerAccepts", Stage::Ended, false, Silent},
    {Start::Ended, "ServerRefuses", Stage::Ended, false, Silent},
    {Start::Ended, "HeartbeatWithTime2s", Stage::Ended, false, Silent},
    {Start::Ended, "HeartbeatWithoutTime", Stage::Ended, false, Silent},
    {Start::Ended, "TimerEnds", Stage::Ended, false, Silent},
    {Start::Ended, "OtherPlayersTurn", Stage::Ended, false, Silent},
    {Start::Ended, "DropOrWalkOver", Stage::Ended, false, Silent},
    {Start::Ended, "PotUpdateOrNoWinner", Stage::Ended, false, Silent},
    {Start::Ended, "RoundEnd", Stage::Ended, false, Silent},
    {Start::Ended, "ConnectionDrop", Stage::Ended, false, Silent},
};

const Event& EventNamed(const std::string& name)
{
    for (const Event& event : Events()) {
        if (name == event.name) {
            return event;
        }
    }
    throw std::runtime_error("no event " + name);
}

class UserTurnTableTest : public ::testing::TestWithParam<Cell> {
protected:
    void Reach(Start start)
    {
        if (start == Start::NoTurn) {
            world.Advance(Elapsed);
            return;
        }
        turn.Open(FirstOffer, TurnSeconds);
        world.Advance(Elapsed);
        if (start == Start::Answered || start == Start::Refused) {
            ASSERT_TRUE(turn.Take(Answer::Raise));
        }
        if (start == Start::Refused) {
            turn.GiveBack();
        }
        if (start == Start::Ended) {
            turn.End("test");
        }
        table.sent.clear();
    }

    Clock world;
    RecordingTable table;
    UserTurn turn{table};
};

TEST_P(UserTurnTableTest, EventInState)
{
    const Cell& cell = GetParam();
    Reach(cell.start);
    EventNamed(cell.event).apply(turn, world);
    EXPECT_EQ(turn.GetStage(), cell.stage);
    EXPECT_EQ(table.live, cell.live) << "buttons";
    EXPECT_EQ(turn.IsOpen(), cell.live);
    const std::string wire = cell.wire;
    if (wire.empty()) {
        world.Advance(15.0);
        EXPECT_TRUE(table.sent.empty()) << table.sent.front();
        return;
    }
    const std::string line = wire.substr(0, wire.find('@'));
    const double at = std::stod(wire.substr(wire.find('@') + 1));
    if (at > 0.0) {
        EXPECT_TRUE(turn.TimerRuns() || turn.HasPendingLine()) << "timer";
        world.Advance(at - 0.2);
        EXPECT_TRUE(table.sent.empty()) << "too early: " << table.sent.front();
        world.Advance(0.4);
    }
    ASSERT_EQ(table.sent.size(), 1u);
    EXPECT_EQ(table.sent.front(), line);
    // Once the turn has sent what it owed, it sends nothing more and no button is left live.
    world.Advance(15.0);
    EXPECT_EQ(table.sent.size(), 1u);
    EXPECT_FALSE(table.live && line == "TDr");
}

INSTANTIATE_TEST_SUITE_P(EveryEventInEveryState, UserTurnTableTest, ::testing::ValuesIn(Cells), [](const auto& cell) {
    return std::string(StartName(cell.param.start)) + "_" + cell.param.event;
});

// Each state meets each event in the table above, once.
TEST(UserTurnTable, CoversEveryEventInEveryState)
{
    for (const Start start : {Start::NoTurn, Start::Offered, Start::Answered, Start::Refused, Start::Ended}) {
        for (const Event& event : Events()) {
            int found = 0;
            for (const Cell& cell : Cells) {
                found += cell.start == start && std::string(cell.event) == event.name ? 1 : 0;
            }
            EXPECT_EQ(found, 1) << StartName(start) << " " << event.name;
        }
    }
}

// A turn offered again shows its new bounds and offers, and the timer runs on for the time left.
TEST(UserTurn, AnOfferAgainRefreshesTheButtonsAndKeepsTheTime)
{
    Clock world;
    RecordingTable table;
    UserTurn turn{table};
    turn.Open(FirstOffer, TurnSeconds);
    world.Advance(Elapsed);
    turn.Open(OtherOffer, TurnSeconds);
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
    turn.Open(FirstOffer, TurnSeconds);
    world.Advance(8.8);
    EXPECT_EQ(table.warnings, 0);
    world.Advance(0.4);
    EXPECT_EQ(table.warnings, 1);
    turn.Open(FirstOffer, TurnSeconds);
    turn.End("test");
    turn.Open(FirstOffer, TurnSeconds);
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
        turn.Open(FirstOffer, TurnSeconds);
        ASSERT_TRUE(turn.Take(Answer::Raise));
        turn.AcknowledgeLater(GameRequests::RaiseAck, 1.0);
    }
    {
        UserTurn other{table};
        other.Open(FirstOffer, 1.0);
    }
    world.Advance(3.0);
    EXPECT_TRUE(table.sent.empty());
}

} // namespace
