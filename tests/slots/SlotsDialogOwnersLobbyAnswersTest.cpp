// The lobby's answers' dialogs at the slot machine, in the whole client signed in at a scripted lobby: every
// answer under "Leave Game", left or cancelled.
#include "slots/SlotsLobbyRoad.h"
#include "tables/LobbyAnswerDialogs.h"

#include "support/FrameWait.h"
#include "support/StdRegex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace lobbyanswers;

Place SlotMachinePlace(SlotsLobbyRoad& road)
{
    Place place;
    // Frames without the store's answers: a row lets the store answer when it means to.
    place.pumpUntil = [&road](const std::function<bool()>& done) { return RunFramesUntil(road.world, done); };
    place.sendFromLobby = [&road](const std::string& line) { road.Deliver({line}); };
    place.expectAtLobby = [&road, place](const std::string& pattern) {
        std::string seen;
        ASSERT_TRUE(place.pumpUntil([&] {
            while (std::optional<std::string> line = road.lobby.NextLine(std::chrono::milliseconds(0))) {
                if (std::regex_match(*line, std::regex(pattern))) {
                    seen = *line;
                }
            }
            return !seen.empty();
        })) << "no line " << pattern;
    };
    place.pumpStore = [&road] { road.Run(0.1); };
    place.back = [&road] {
        road.world.App().GetInput().FeedBack();
        road.world.Step(2);
    };
    place.kick = [] {};
    place.ui = [&road]() -> eng::UiSystem& { return eng::UiSystem::For(road.world.App()); };
    place.world = [&road]() -> HeadlessWorld& { return road.world; };
    return place;
}

TEST(DialogOwnersLobbyAnswersLobbyPort, AtTheSlotMachineTheyFollowThePlayer)
{
    const std::vector<Road> roads = {
        {"Leave Game, Leave", "Leave Game", "Leave", true},
        {"Leave Game, Cancel", "Leave Game", "Cancel", false},
    };
    for (const Answer& answer : Answers()) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(answer.name) + ", " + road.name);
            CorvaneIAP::ResetRecord();
            SlotsLobbyRoad machine;
            Place place = SlotMachinePlace(machine);
            // A failing cell leaves the others to run.
            PlayCell(place, machine.services, answer, road, GameManager::SceneSlots, "Leave Game");
        }
    }
}

} // namespace
