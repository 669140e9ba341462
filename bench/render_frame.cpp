// Time to draw one 1920x1080 frame with the offscreen software renderer (the snapshot path): the full
// offline Six Dice table at rest and while the dice are thrown, and a busy fixture scene of cards, chips,
// labels and dice; with the textures made and the catalogue's disk reads during the timed frames, and the
// process's peak memory afterwards.
#include "OfflineSixDiceTable.h"

#include "engine/backend/sdl/SceneDrawer.h"
#include "engine/backend/sdl/SdlRenderBackend.h"
#include "engine/backend/sdl/TextureCache.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/render/CubeRenderer.h"
#include "engine/render/SpriteCatalog.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tables/dice/DiceManager.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <string>

namespace {

constexpr eng::Vec2 kScreen{1920, 1080};

// The render fixture plus a crowd: five seats of cards, stacks of chips, labels and six dice.
void MakeBusy(eng::App& app)
{
    eng::Object* canvas = app.Scenes().Find("Canvas");
    for (int seat = 0; seat < 5; ++seat) {
        for (int card = 0; card < 3; ++card) {
            eng::Object& o = eng::Object::Create("Card", canvas);
            o.Rect().anchoredPosition = {-700.0f + seat * 350.0f + card * 60.0f, 250.0f};
            o.Rect().sizeDelta = {120, 168};
            static const char* codes[] = {"h1", "d7", "c13", "s10", "h12", "closed_card"};
            o.AddComponent<eng::Image>().SetSprite(std::string("Art/Cards/") + codes[(seat + card) % 6]);
        }
        eng::Object& label = eng::Object::Create("Name", canvas);
        label.Rect().anchoredPosition = {-640.0f + seat * 350.0f, 150.0f};
        label.Rect().sizeDelta = {300, 50};
        auto& text = label.AddComponent<eng::Text>();
        text.SetText("Player <b>" + std::to_string(seat + 1) + "</b>  <color=#E2B243>12,500</color>");
        text.SetFontSize(30);
    }
    static const char* chips[] = {"Art/Chips/1", "Art/Chips/5", "Art/Chips/25", "Art/Chips/100", "Art/Chips/500", "Art/Chips/1K"};
    for (int i = 0; i < 48; ++i) {
        eng::Object& o = eng::Object::Create("Chip", canvas);
        o.Rect().anchoredPosition = {-600.0f + (i % 12) * 100.0f, -120.0f - (i / 12) * 14.0f};
        o.Rect().sizeDelta = {80, 80};
        o.AddComponent<eng::Image>().SetSprite(chips[i % 6]);
    }
    for (int d = 0; d < 6; ++d) {
        eng::Object& die = eng::Object::Create("Die");
        die.SetLocalPosition({-1.5f + d * 0.6f, 0, -0.5f + (d % 2) * 0.6f});
        die.SetLocalEulerAngles({d * 37.0f, d * 53.0f, d * 11.0f});
        die.AddComponent<eng::CubeRenderer>().size = 0.45f;
    }
}

std::unique_ptr<eng::SdlRenderBackend> Offscreen(benchmark::State& state)
{
    std::string error;
    auto backend = eng::SdlRenderBackend::CreateOffscreen(kScreen, error);
    if (!backend) {
        state.SkipWithError(error.c_str());
    }
    return backend;
}

// The catalogue's disk reads and the textures made so far; -1 from a build that does not count them, so
// that this file measures builds from before the counters too, side by side.
template <typename Catalog = eng::SpriteCatalog>
double DiskReads()
{
    if constexpr (requires { Catalog::DiskReads(); }) {
        return static_cast<double>(Catalog::DiskReads());
    } else {
        return -1;
    }
}

template <typename Textures>
double TexturesMade(Textures& textures)
{
    if constexpr (requires { textures.Made(); }) {
        return static_cast<double>(textures.Made());
    } else {
        return -1;
    }
}

// Times step-and-draw frames; `between` runs untimed before each frame.
template <typename Between>
void TimeFrames(benchmark::State& state, eng::App& app, eng::SdlRenderBackend& renderer, Between between)
{
    app.Step();
    renderer.DrawNow(app); // textures made once, as in a running game
    const double madeBefore = TexturesMade(renderer.Drawer().Textures());
    const double readsBefore = DiskReads();
    for (auto _ : state) {
        state.PauseTiming();
        between();
        state.ResumeTiming();
        app.Step();
        // Whole, as a snapshot draws it (a running game draws only what changed).
        renderer.Drawer().Invalidate();
        renderer.DrawNow(app);
    }
    state.counters["textures_made"] = madeBefore < 0 ? -1 : TexturesMade(renderer.Drawer().Textures()) - madeBefore;
    state.counters["disk_reads"] = readsBefore < 0 ? -1 : DiskReads() - readsBefore;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The offline Six Dice table drawn offscreen, with the smallest chip on every number in its betting window;
// no table, with the benchmark skipped, where no offscreen renderer can be made.
struct DrawnTable {
    eng::SdlRenderBackend* renderer = nullptr;
    std::unique_ptr<OfflineSixDiceTable> table;
};

DrawnTable StakedTable(benchmark::State& state)
{
    auto backend = Offscreen(state);
    if (!backend) {
        return {};
    }
    DrawnTable drawn{backend.get(), std::make_unique<OfflineSixDiceTable>(std::move(backend))};
    drawn.table->RunUntil(OfflineSixDiceTable::GameState::BettingTime);
    OfflineSixDiceTable::StakeEverywhere();
    return drawn;
}

void BM_SixDiceTableAtRest1080p(benchmark::State& state)
{
    const DrawnTable drawn = StakedTable(state);
    if (!drawn.table) {
        return;
    }
    TimeFrames(state, *drawn.table->app, *drawn.renderer, [] {});
}
BENCHMARK(BM_SixDiceTableAtRest1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SixDiceTableDuringThrow1080p(benchmark::State& state)
{
    const DrawnTable drawn = StakedTable(state);
    if (!drawn.table) {
        return;
    }
    drawn.table->RunUntil(OfflineSixDiceTable::GameState::DiceRoll);
    DiceManager* dice = OfflineSixDiceTable::Controller()->diceManager;
    for (int i = 0; i < 70; ++i) { // past the 1.1 s delay: the replay runs
        drawn.table->app->Step();
    }
    TimeFrames(state, *drawn.table->app, *drawn.renderer, [dice] {
        if (!dice->isAnimationPlaying) {
            dice->SetDicesFace();
        }
    });
}
BENCHMARK(BM_SixDiceTableDuringThrow1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RenderBusyFrame1080p(benchmark::State& state)
{
    eng::Log::SetConsoleEnabled(false);
    eng::App::Options options;
    options.fixedStep = 1.0 / 60;
    options.seed = 1;
    options.screenSize = kScreen;
    eng::App app(options);
    auto backend = Offscreen(state);
    if (!backend) {
        return;
    }
    eng::SdlRenderBackend* renderer = backend.get();
    app.SetRenderBackend(std::move(backend));
    if (!app.Scenes().LoadSceneFileNow((eng::DefaultAssetsDir().string() + "/../tests/fixtures/render/FixtureScene.json"))) {
        state.SkipWithError("fixture scene did not load");
        return;
    }
    MakeBusy(app);
    TimeFrames(state, app, *renderer, [] {});
}
BENCHMARK(BM_RenderBusyFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
