// One frame of the slot screen while all five reels spin: headless (the frame step alone) and drawn
// 1920x1080 with the offscreen software renderer. The reels are kept turning by restarting them with no
// result, so every measured frame moves five strips.

#include "BenchWorld.h"
#include "OffscreenDrawing.h"

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "slots/InfiniteVerticalScroll.h"
#include "slots/SlotsGameView.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class SpinningSlots {
public:
    explicit SpinningSlots(bool drawn) : drawing(drawn, {1920, 1080}), world({.seed = 3}, drawing.Renderer())
    {
        if (!drawing.problem.empty()) {
            problem = drawing.problem;
            return;
        }
        world.app->Step();
        if (!world.app->Scenes().LoadSceneNow("SlotMachine")) {
            problem = "the slot scene did not load";
            return;
        }
        world.app->Step(); // the scene's objects come to life, the reels are built
        view = eng::Object::FindObjectOfType<SlotsGameView>(true);
        if (view == nullptr) {
            problem = "no slot screen in the scene";
            return;
        }
        KeepSpinning();
        for (int frame = 0; frame < 60; ++frame) { // past the staggered starts and the wind-up
            drawing.Step(*world.app);
        }
    }

    void KeepSpinning()
    {
        for (int reel = 0; reel < SlotsGameData::Reels; ++reel) {
            if (InfiniteVerticalScroll* r = view->Reel(reel); r && r->IsBuilt() && !r->Strip().IsSpinning()) {
                r->Strip().ScrollVertical(0.0f, 5.0f);
            }
        }
    }

    OffscreenDrawing drawing;
    BenchWorld world;
    SlotsGameView* view = nullptr;
    std::string problem;
};

void RunFrames(benchmark::State& state, bool drawn)
{
    SpinningSlots slots(drawn);
    if (!slots.problem.empty()) {
        state.SkipWithError(slots.problem.c_str());
        return;
    }
    for (auto _ : state) {
        slots.drawing.Step(*slots.world.app);
    }
}

void BM_SlotsFrameWhileFiveReelsSpinHeadless(benchmark::State& state)
{
    RunFrames(state, false);
}
void BM_SlotsFrameWhileFiveReelsSpinDrawn1080p(benchmark::State& state)
{
    RunFrames(state, true);
}

BENCHMARK(BM_SlotsFrameWhileFiveReelsSpinHeadless)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SlotsFrameWhileFiveReelsSpinDrawn1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
