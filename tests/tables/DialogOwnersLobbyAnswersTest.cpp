// The lobby's answers' dialogs at a seated Six Dice, In Between or Dice Poker table, with the lobby connection
// open to a scripted lobby and the desktop store answering: every answer by every road out of the table.
#include "tables/DicePokerTestWorld.h"
#include "tables/InBetweenTestWorld.h"
#include "tables/LobbyAnswerDialogs.h"
#include "tables/SeatedBesideBob.h"
#include "tables/SixDiceTestWorld.h"

#include "core/LobbyModel.h"
#include "lobby/LobbyTestWorld.h"
#include "support/FrameWait.h"
#include "support/ScriptedServer.h"
#include "support/ScriptedTableServer.h"
#include "support/StdRegex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace lobbyanswers;

const std::vector<Road>& TableRoads()
{
    static const std::vector<Road> roads = {
        {"Leave Table, Yes", "Leave Table", "Yes", true},
        {"Leave Table, No", "Leave Table", "No", false},
        {"Seat Cancelled, Okay", "Seat Cancelled", "Okay", true},
    };
    return roads;
}

// A seated table with its lobby connection open and signed in, and the desktop store answering.
template <class World>
class SeatedWithALobby {
public:
    SeatedWithALobby()
    {
        // State behind these static calls outlives a cell, so it is reset before the sign-in,
        // which would otherwise run on what the previous cell left.
        LobbyModel::ResetInstance();
        CorvaneIAP::ResetRecord();
        // Set before the connection opens, so that an LRData line sent during the sign-in is
        // already covered.
        lobby.Ignore("LRData#.*");
        LobbyTestWorld::OpenSignedInLobby(lobby);
    }
    // The body runs before the members are destroyed, so lines nobody read are excused while the
    // scripted lobby still exists.
    ~SeatedWithALobby() { lobby.AllowUnread(); }

    // The functions hold the world, the table and this object by reference, so the Place must go
    // before them, as it does in TableCell, where it is declared last.
    Place MakePlace(World& t, ScriptedTableServer& table)
    {
        Place place;
        place.pumpUntil = [&t](const std::function<bool()>& done) { return t.PumpUntil(done); };
        // Returns once the client has interpreted the line, so its effects can be checked straight
        // away. A failed ASSERT here leaves only the lambda, not the cell.
        place.sendFromLobby = [this, &t](const std::string& line) {
            lobby.SendLine(line);
            ASSERT_TRUE(RunFramesUntilInterpreted(t.world, line, [&t] { t.world.Step(); }));
        };
        // Drains the waiting lines on each pass with a zero wait, so the frames keep running.
        // Lines that don't match are lost: with A then B waiting and a pattern for A, B is gone
        // for later calls too. An empty line can't count as found, as empty means not seen yet.
        place.expectAtLobby = [this, &t](const std::string& pattern) {
            std::string seen;
            ASSERT_TRUE(t.PumpUntil([&] {
                while (std::optional<std::string> line = lobby.NextLine(std::chrono::milliseconds(0))) {
                    if (std::regex_match(*line, std::regex(pattern))) {
                        seen = *line;
                    }
                }
                return !seen.empty();
            })) << "no line " << pattern;
        };
        place.pumpStore = [this, &t] {
            // In each frame the store is pumped first, so an answer it hands over can be acted on
            // in the same frame's step.
            for (int frame = 0; frame < 5; ++frame) {
                services.Pump();
                t.world.Step();
            }
        };
        place.back = [&t] {
            t.world.App().GetInput().FeedBack();
            t.world.Step(2);
        };
        place.kick = [&table, &t] { table.Deliver(t.world, "SeatCancel#Ann"); };
        place.ui = [&t]() -> eng::UiSystem& { return eng::UiSystem::For(t.world.App()); };
        place.world = [&t]() -> HeadlessWorld& { return t.world; };
        return place;
    }

    // Declared before the lobby, so the store stand is already there when the constructor signs
    // in, and it is destroyed after the lobby.
    DesktopServicesStand services;
    ScriptedServer lobby;
};

// The table server a world is seated at: its own where it keeps one.
ScriptedTableServer& TableOf(SixDiceTestWorld&, ScriptedTableServer& own) { return own; }
ScriptedTableServer& TableOf(InBetweenTestWorld&, ScriptedTableServer& own) { return own; }
ScriptedTableServer& TableOf(DicePokerTestWorld& t, ScriptedTableServer&) { return t.table; }

void Seat(SixDiceTestWorld& t, ScriptedTableServer& table) { SeatAnnBesideBob(t, table); }
void Seat(InBetweenTestWorld& t, ScriptedTableServer& table) { SeatAnnBesideBob(t, table); }
// The connection has to be there and the client's gameInit read before the answers go out. A
// failed ASSERT only returns from here; TableCell stops on it through ASSERT_NO_FATAL_FAILURE.
void Seat(DicePokerTestWorld& t, ScriptedTableServer&)
{
    t.Rejoin();
    ASSERT_TRUE(t.table.Server().WaitForClient());
    t.Expect("gameInit#.*");
    t.Send("gameInitA#tbid:T7,gid:G1,gTime:30");
    t.Send("Seats#pos:1,plN:Ann,ch:50000,co:5,ps:w,gd:f,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:10000,co:1,ps:w,"
           "gd:m,picId:5,lv:2,lg:Bronze");
}

template <class World>
void TableCell(const Answer& answer, const Road& road, std::string_view scene)
{
    // Comes before the world so that it outlives it; at Dice Poker it stays idle, as that world
    // has its own server.
    ScriptedTableServer own;
    World t;
    ScriptedTableServer& table = TableOf(t, own);
    SeatedWithALobby<World> lobby;
    ASSERT_NO_FATAL_FAILURE(Seat(t, table));
    Place place = lobby.MakePlace(t, table);
    PlayCell(place, lobby.services, answer, road, scene, "Leave Table");
    table.Server().AllowUnread();
}

// Each cell in a world of its own; a failing cell leaves the others to run.
template <class World>
void EveryAnswerByEveryRoadAtTheTable(std::string_view scene)
{
    for (const Answer& answer : Answers()) {
        for (const Road& road : TableRoads()) {
            SCOPED_TRACE(std::string(answer.name) + ", " + road.name);
            TableCell<World>(answer, road, scene);
        }
    }
}

TEST(DialogOwnersLobbyAnswers, AtSixDiceTheyFollowThePlayer)
{
    EveryAnswerByEveryRoadAtTheTable<SixDiceTestWorld>(GameManager::SceneSixDice);
}

TEST(DialogOwnersLobbyAnswers, AtInBetweenTheyFollowThePlayer)
{
    EveryAnswerByEveryRoadAtTheTable<InBetweenTestWorld>(GameManager::SceneInBetween);
}

TEST(DialogOwnersLobbyAnswers, AtDicePokerTheyFollowThePlayer)
{
    EveryAnswerByEveryRoadAtTheTable<DicePokerTestWorld>(GameManager::SceneDicePoker);
}

} // namespace
