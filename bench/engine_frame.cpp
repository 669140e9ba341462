// Frame cost of the engine core: a scene file of 2,000 objects with 200 active components, stepped
// headless at a fixed step; and the time to load that scene file.

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A component with a little per-frame work, like a screen polling its state.
class BenchSpinner : public eng::Component {
public:
    void OnFrame() override
    {
        angle += 90.0f * eng::Time::DeltaTime();
        GetObject().SetLocalEulerAngles({0, 0, angle});
    }
    float angle = 0;
};

} // namespace

ENG_REGISTER_COMPONENT(BenchSpinner);

namespace {

// 20 canvases, 200 panels and 1,780 items = 2,000 objects; the first item of every panel carries a spinner
// (200 components).
std::filesystem::path WriteScene()
{
    nlohmann::json roots = nlohmann::json::array();
    for (int c = 0; c < 20; ++c) {
        nlohmann::json panels = nlohmann::json::array();
        for (int p = 0; p < 10; ++p) {
            nlohmann::json items = nlohmann::json::array();
            int itemCount = c < 18 ? 9 : 8;
            for (int i = 0; i < itemCount; ++i) {
                nlohmann::json item = {{"name", "Item" + std::to_string(i)},
                                       {"rect", {{"position", {i * 10, 0}}, {"size", {40, 40}}}}};
                if (i == 0) {
                    item["components"] = nlohmann::json::array({{{"type", "BenchSpinner"}}});
                }
                items.push_back(item);
            }
            panels.push_back({{"name", "Panel" + std::to_string(p)}, {"children", items}});
        }
        roots.push_back({{"name", "Canvas" + std::to_string(c)}, {"tag", "Canvas"}, {"children", panels}});
    }
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("bench-engine-frame-" + std::to_string(getpid()) + ".json");
    std::ofstream(file) << nlohmann::json{{"objects", roots}}.dump();
    return file;
}

int CountObjects(const eng::Object& o)
{
    int n = 1;
    for (const auto& c : o.Children()) {
        n += CountObjects(*c);
    }
    return n;
}

const std::filesystem::path& SceneFile()
{
    static const std::filesystem::path file = WriteScene();
    return file;
}

eng::App::Options BenchOptions()
{
    eng::App::Options options;
    options.fixedStep = 1.0 / 60.0;
    options.seed = 1;
    return options;
}

void BM_FrameStep(benchmark::State& state)
{
    eng::Log::SetConsoleEnabled(false);
    eng::App app(BenchOptions());
    if (!app.Scenes().LoadSceneFileNow(SceneFile())) {
        state.SkipWithError("scene failed to load");
        return;
    }
    int objects = 0;
    for (eng::Object* root : app.Scenes().Roots()) {
        objects += CountObjects(*root);
    }
    app.Step();
    for (auto _ : state) {
        app.Step();
    }
    state.counters["objects"] = objects;
    state.counters["components"] = static_cast<double>(eng::Object::FindObjectsOfType<BenchSpinner>().size());
}
// The median of the repetitions is the figure to report.
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SceneFileLoad(benchmark::State& state)
{
    eng::Log::SetConsoleEnabled(false);
    eng::App app(BenchOptions());
    for (auto _ : state) {
        if (!app.Scenes().LoadSceneFileNow(SceneFile())) {
            state.SkipWithError("scene failed to load");
            return;
        }
    }
}
BENCHMARK(BM_SceneFileLoad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
