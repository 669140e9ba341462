// Frames as the player runs them: the game started as `casino` starts it (the settings store, the platform,
// the desktop services, the launch scene with its whole-run objects, offline), driven by an automation
// script, every frame the main loop's steps (the script's step, the service pump, the game's step), at 60
// frames a second of game time. Each screen is reached from the lobby and played (Six Dice rounds with
// stakes, In Between rounds, Slots on auto-spin); every frame on the screen is timed, resting and busy alike
// (dealing, throws, chip flights, spins), and the counters give the median and the 99th percentile of the
// main thread's CPU time per frame and of the wall time, in microseconds. Headless, or with drawn=1 in a real
// window (needs DISPLAY, e.g. Xvfb at 1920x1080), where each frame is also drawn and presented.

#include "engine/automation/Automation.h"
#include "engine/backend/sdl/SdlPresentation.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/services/Services.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Screen {
    const char* scene;
    // From the lobby onto the screen, then what keeps it busy.
    const char* script;
};

const Screen Screens[] = {
    {"Lobby", "wait 20\nquit\n"},
    {"SixDice",
     "click OfflineCanvas/OfflineGame/OfflineGamePar/SixDice\n"
     "waitlog \"<<Offline>> FinalAmount\" 40\nwait 0.5\n"
     "toggle Canvas/SixDiceTable/Table/BetChips/10000 on\n"
     "click Canvas/SixDiceTable/Table/Numbers/2\nclick Canvas/SixDiceTable/Table/Numbers/5\n"
     "waitlog \"<<Offline>> ResultEnd\" 40\n"
     "waitlog \"<<Offline>> FinalAmount\" 40\nwait 0.5\n"
     "click Canvas/SixDiceTable/Table/Numbers/1\nclick Canvas/SixDiceTable/Table/Numbers/6\n"
     "waitlog \"<<Offline>> ResultEnd\" 40\nquit\n"},
    {"Inbetween",
     "click Canvas/Lobby/GameList/Content/WidgetTwo/WidgetTwo\n"
     "waitlog \"Response : HighlightPayout#\" 40\nwait 20\nquit\n"},
    {"SlotMachine",
     "click Canvas/Lobby/GameList/Content/WidgetThree/WidgetThree\n"
     "waitlog \"Slots State: Enter --> Enter\" 20\nwait 1\n"
     "hold Canvas/SlotsGameView/HUD/Footer/Right/SpinButton 1.2\nwait 20\nquit\n"},
};

double ThreadCpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double Percentile(std::vector<double> values, int percent)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * static_cast<std::size_t>(percent) / 100)];
}

// One run of the game from launch to the script's end; frames on the screen's scene are timed.
void BM_PlayedScreenFrame(benchmark::State& state)
{
    const Screen& screen = Screens[state.range(0)];
    const bool drawn = state.range(1) != 0;
    if (drawn && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no DISPLAY for a window");
        return;
    }
    eng::Log::SetConsoleEnabled(std::getenv("BENCH_LOG") != nullptr);
    std::vector<double> cpu, wall;
    for (auto _ : state) {
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / ("played_frames_" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        {
            eng::App::Options options;
            options.dataDir = data;
            options.fixedStep = 1.0 / 60.0;
            options.seed = 7;
            options.screenSize = {1920, 1080};
            options.settings["network"] = "off";
            eng::Prefs prefs(data / "prefs.sqlite");
            eng::Prefs::Scope prefsScope(prefs);
            eng::App app(options);
            eng::Platform platform(data, "1.0.0", "com.casino.client");
            eng::Platform::Scope platformScope(platform);
            platform.reachability.SetForced(false);
            std::string problems;
            auto services = eng::Services::MakeDesktop(
                [](std::string_view key, std::string_view fallback) { return eng::Settings::Get(key, fallback); },
                problems, data);
            eng::Services::Scope servicesScope(*services);
            eng::Automation automation(app);
            std::string error;
            const std::string script = std::string("waitlog \"EstablishConnection to MainMenu\" 30\nwait 1\n") + screen.script;
            if (!automation.LoadText(script, "played frames", error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            eng::SdlPresentation::Options look;
            look.window = drawn;
            look.sound = drawn;
            eng::SdlPresentation presentation(app, look);
            if (!presentation.Ok() || !app.Scenes().LoadSceneNow("GameLaunch")) {
                state.SkipWithError("the game did not start");
                return;
            }
            while (!app.QuitRequested()) {
                const double cpuStart = ThreadCpuMicroseconds();
                const auto wallStart = std::chrono::steady_clock::now();
                const auto status = automation.Step();
                if (status == eng::Automation::Status::Failed) {
                    state.SkipWithError(automation.Error().c_str());
                    return;
                }
                if (app.QuitRequested()) {
                    break;
                }
                services->Pump();
                app.Step();
                if (app.Scenes().ActiveSceneName() == screen.scene) {
                    cpu.push_back(ThreadCpuMicroseconds() - cpuStart);
                    wall.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wallStart).count());
                }
            }
        }
        std::filesystem::remove_all(data);
    }
    state.counters["frames"] = static_cast<double>(cpu.size());
    state.counters["cpu_median_us"] = Percentile(cpu, 50);
    state.counters["cpu_p99_us"] = Percentile(cpu, 99);
    state.counters["wall_median_us"] = Percentile(wall, 50);
    state.counters["wall_p99_us"] = Percentile(wall, 99);
}
BENCHMARK(BM_PlayedScreenFrame)
    ->ArgNames({"screen", "drawn"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
