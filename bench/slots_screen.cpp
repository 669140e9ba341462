// One frame of the slot screen while all five reels spin: headless (the frame step alone) and drawn
// 1920x1080 with the offscreen software renderer. The reels are kept turning by restarting them with no
// result, so every measured frame moves five strips.

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "core/ScreenManager.h"
#include "engine/backend/sdl/SdlRenderBackend.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "net/SocketManager.h"
#include "slots/InfiniteVerticalScroll.h"
#include "slots/SlotsGameView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

class SpinningSlots {
public:
    explicit SpinningSlots(bool drawn)
    {
        eng::Log::SetConsoleEnabled(false);
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        SocketManager::ResetInstance();
        eng::App::Options options;
        options.fixedStep = 1.0 / 60.0;
        options.seed = 3;
        options.screenSize = {1920, 1080};
        app = std::make_unique<eng::App>(options);
        if (drawn) {
            std::string error;
            auto backend = eng::SdlRenderBackend::CreateOffscreen({1920, 1080}, error);
            if (!backend) {
                problem = error;
                return;
            }
            renderer = backend.get();
            app->SetRenderBackend(std::move(backend));
        }
        eng::Object& root = eng::Object::Create("Managers");
        root.AddComponent<GameManager>();
        root.AddComponent<ScreenManager>();
        root.AddComponent<PopupQueueManager>();
        root.DontDestroyOnLoad();
        app->Step();
        if (!app->Scenes().LoadSceneNow("SlotMachine")) {
            problem = "the slot scene did not load";
            return;
        }
        app->Step(); // the scene's objects come to life, the reels are built
        view = eng::Object::FindObjectOfType<SlotsGameView>(true);
        if (view == nullptr) {
            problem = "no slot screen in the scene";
            return;
        }
        KeepSpinning();
        for (int frame = 0; frame < 60; ++frame) { // past the staggered starts and the wind-up
            Frame();
        }
    }
    ~SpinningSlots()
    {
        app.reset();
        SocketManager::ResetInstance();
    }

    void KeepSpinning()
    {
        for (int reel = 0; reel < SlotsGameData::Reels; ++reel) {
            if (InfiniteVerticalScroll* r = view->Reel(reel); r && r->IsBuilt() && !r->Strip().IsSpinning()) {
                r->Strip().ScrollVertical(0.0f, 5.0f);
            }
        }
    }
    void Frame()
    {
        app->Step();
        if (renderer != nullptr) {
            renderer->DrawNow(*app);
        }
    }

    std::unique_ptr<eng::App> app;
    eng::SdlRenderBackend* renderer = nullptr;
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
        slots.Frame();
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
