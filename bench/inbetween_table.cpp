// A full In Between table offline (the user and four more players seated), at 60 frames a second: the cost
// of one frame while the cards are dealt round the table and while chips and coins fly between the seats,
// the pot and the coin area; each headless and drawn offscreen at 1920x1080 with the software renderer.

#include "OfflineTable.h"
#include "OffscreenDrawing.h"

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/ObjectMovementHelper.h"
#include "engine/core/Object.h"
#include "net/ServerResponseBase.h"
#include "net/SocketManager.h"
#include "tables/inbetween/InBetweenController.h"
#include "tables/inbetween/InBetweenServerRequest.h"
#include "tables/inbetween/InBetweenTableView.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using GameState = MiniGameManager::GameState;
const char* const Others[] = {"Rosa", "Tom", "Ivy", "Sam"};

// One offline In Between table, optionally drawn offscreen, with four more players seated through the
// table's own interpreter.
class FullTable {
public:
    using Table = OfflineTable<InBetweenController, InBetweenServerRequest, GameManager::GameType::Inbetween>;

    explicit FullTable(bool drawn) : drawing(drawn, {1920, 1080}), table(drawing.Renderer())
    {
        table.RunUntil(GameState::WaitingToStart);
        std::string seats = "Seats#";
        for (int i = 0; i < 4; ++i) {
            seats += std::string(i == 0 ? "" : "$") + "pos:" + std::to_string(i + 2) + ",plN:" + Others[i] +
                     ",ch:250000,co:40,ps:p,gd:f,picId:" + std::to_string(i + 2) + ",lv:3,lg:Silver";
        }
        Interpret(seats);
        // Textures are made once, as in a running game: the first frames are not measured.
        for (int frame = 0; frame < 30; ++frame) {
            Step();
        }
    }

    static InBetweenTableView* View() { return eng::Object::FindObjectOfType<InBetweenTableView>(true); }
    static void Interpret(const std::string& line)
    {
        SocketManager::Instance().GetGameSocket(GameManager::GameType::Inbetween)->serverResponse->ProcessResponse(line);
    }
    void Step() { drawing.Step(*table.app); }

    OffscreenDrawing drawing;
    Table table;
};

// The ante line of all five players, which deals two cards to each of them, one every 0.25 s.
std::string AnteLine()
{
    std::string line = "FinalAmount#" + GameModelFactory::Instance().userDetails.Name() + ":490000";
    for (const char* name : Others) {
        line += std::string(",") + name + ":247000";
    }
    return line + "@3000";
}

void BM_FrameDuringDeal(benchmark::State& state)
{
    FullTable table(state.range(0) != 0);
    if (state.range(0) != 0 && table.drawing.renderer == nullptr) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        // Ten cards at 0.25 s and their flights: a fresh deal every 3 s.
        if (frames++ % 180 == 0) {
            state.PauseTiming();
            FullTable::Interpret(AnteLine());
            state.ResumeTiming();
        }
        table.Step();
    }
}
BENCHMARK(BM_FrameDuringDeal)->Arg(0)->Arg(1)->ArgName("drawn")->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FrameDuringChipFlights(benchmark::State& state)
{
    FullTable table(state.range(0) != 0);
    if (state.range(0) != 0 && table.drawing.renderer == nullptr) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    InBetweenTableView* view = FullTable::View();
    auto* mover = view->objectMovementHelper;
    const std::string user = GameModelFactory::Instance().userDetails.Name();
    std::int64_t flights = 0;
    for (auto _ : state) {
        if (mover->MovementCount() == 0) {
            // Every player raises chips and coins; the next refill pays the pot back to them.
            state.PauseTiming();
            view->PlaceBet(5000, 10, user);
            for (const char* name : Others) {
                view->PlaceBet(5000, 10, name);
            }
            for (int seat = 0; seat < InBetweenTableView::SeatCount; ++seat) {
                view->MoveBet(InBetweenTableView::PotRegion, seat, 2000, seat == 0 ? user : Others[seat - 1]);
            }
            flights += static_cast<std::int64_t>(mover->MovementCount());
            state.ResumeTiming();
        }
        table.Step();
    }
    state.counters["flights"] = static_cast<double>(flights);
}
BENCHMARK(BM_FrameDuringChipFlights)->Arg(0)->Arg(1)->ArgName("drawn")->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
