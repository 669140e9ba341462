// The Six Dice table offline, headless at 60 frames a second: the cost of one frame while the table rests
// in its betting window with 0 or 360 chips lying on it (median and 99th percentile of single frames), while
// the dice are thrown and while chips fly over the table (every number staked), and the peak memory of a
// ten-round offline session in which the user stakes on all six numbers every round.

#include "OfflineSixDiceTable.h"

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/ObjectMovementHelper.h"
#include "core/PopupQueueManager.h"
#include "core/ScreenManager.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Prefs.h"
#include "net/SocketManager.h"
#include "tables/ChipMovement.h"
#include "tables/dice/DiceManager.h"
#include "tables/sixdice/SixDiceGameController.h"
#include "tables/sixdice/SixDiceServerRequest.h"
#include "tables/sixdice/SixDiceTableView.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using GameState = MiniGameManager::GameState;

using OfflineTable = OfflineSixDiceTable;

// Frames of the betting window, one timed iteration each, with state.range(0) chips lying on the six spots
// (laid again, untimed, in the next round's window when a round took them away). The counters give the
// median and the 99th percentile of the frames in microseconds.
void BM_RestingTableFrame(benchmark::State& state)
{
    const int chips = static_cast<int>(state.range(0));
    OfflineTable table;
    ChipMovement* movement = OfflineTable::View()->chipMovement;
    auto lying = [movement] {
        int count = 0;
        for (int spot = 0; spot < 6; ++spot) {
            count += movement->Region(spot) != nullptr ? movement->Region(spot)->chipCount : 0;
        }
        return count;
    };
    auto layChips = [&] {
        table.RunUntil(GameState::BettingTime);
        // The view clears the spots as it takes up the new round: the chips are laid after that, and the
        // frames in which they appear pass untimed.
        for (int i = 0; i < 60; ++i) {
            table.app->Step();
        }
        for (int i = 0; i < chips; ++i) {
            movement->BetOnRegion(static_cast<ChipMovement::Chip>(i % 3), i % 6);
        }
        for (int i = 0; i < 10; ++i) {
            table.app->Step();
        }
    };
    layChips();
    std::vector<double> frames;
    frames.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        if (OfflineTable::Controller()->GetGameState() != GameState::BettingTime || lying() != chips) {
            state.PauseTiming();
            layChips();
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        table.app->Step();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds * 1e6);
    }
    if (lying() != chips) {
        state.SkipWithError("the chips did not stay on the table");
        return;
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_us"] = frames[frames.size() / 2];
    state.counters["p99_us"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.counters["chips"] = chips;
}
BENCHMARK(BM_RestingTableFrame)
    ->Arg(0)
    ->Arg(360)
    ->UseManualTime()
    ->Iterations(1500)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_FrameDuringThrow(benchmark::State& state)
{
    OfflineTable table;
    table.RunUntil(GameState::BettingTime);
    OfflineTable::StakeEverywhere();
    table.RunUntil(GameState::DiceRoll);
    DiceManager* dice = OfflineTable::Controller()->diceManager;
    for (int i = 0; i < 70; ++i) { // past the 1.1 s delay: the replay runs
        table.app->Step();
    }
    for (auto _ : state) {
        if (!dice->isAnimationPlaying) {
            state.PauseTiming();
            dice->SetDicesFace();
            state.ResumeTiming();
        }
        table.app->Step();
    }
}
BENCHMARK(BM_FrameDuringThrow)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FrameDuringChipFlights(benchmark::State& state)
{
    OfflineTable table;
    table.RunUntil(GameState::BettingTime);
    SixDiceTableView* view = OfflineTable::View();
    ChipMovement* chips = view->chipMovement;
    auto* mover = view->GetObject().GetComponent<ObjectMovementHelper>();
    const eng::Vec3 user = view->userChipsDisplayIcon->Position();
    const eng::Vec3 dealer = view->dealerChipsParent->Position();
    std::int64_t flights = 0;
    for (auto _ : state) {
        if (mover->MovementCount() == 0) {
            // Three chips on every number fly in; the next refill sends them off to the user and the dealer.
            state.PauseTiming();
            if (chips->Region(0) != nullptr && chips->Region(0)->chipCount > 0) {
                chips->RemoveChipsOffTable({1, 4}, user, dealer);
            } else {
                for (int spot = 0; spot < 6; ++spot) {
                    for (int kind = 0; kind < 3; ++kind) {
                        chips->AddChipOnRegion(static_cast<ChipMovement::Chip>(kind), spot);
                    }
                }
            }
            flights += static_cast<std::int64_t>(mover->MovementCount());
            state.ResumeTiming();
        }
        table.app->Step();
    }
    state.counters["flights"] = static_cast<double>(flights);
}
BENCHMARK(BM_FrameDuringChipFlights)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TenOfflineRoundsPeakMemory(benchmark::State& state)
{
    for (auto _ : state) {
        OfflineTable table;
        // Enough chips for ten rounds of six stakes whatever the dice do.
        GameModelFactory::Instance().userDetails.InChips(5000000);
        for (int round = 0; round < 10; ++round) {
            table.RunUntil(GameState::BettingTime);
            OfflineTable::StakeEverywhere();
            // The round's end is followed at once by the next countdown.
            table.RunUntil(GameState::WaitingToStart);
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_TenOfflineRoundsPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
