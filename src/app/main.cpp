#include "engine/assets/SceneLoader.h"
#include "engine/automation/Automation.h"
#include "engine/backend/sdl/SdlPresentation.h"
#include "engine/core/RenderBackend.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/PrefsStart.h"
#include "engine/platform/TcpSocket.h"
#include "engine/services/SettingCatalogue.h"
#include "engine/services/Services.h"

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kFirstScene = "GameLaunch";
constexpr const char* kApplicationVersion = "1.0.0";
constexpr const char* kApplicationIdentifier = "com.casino.client";
constexpr const char* kUsage =
    "usage: casino [--headless] [--fixed-step S] [--frames N] [--seconds S] [--script FILE] [--snapshot FILE.png] "
    "[--data-dir DIR] [--set KEY=VALUE]... [--log FILE] [--seed N] [--assets-dir DIR] [--scene NAME] [--size WxH]";

// Sizes outside these bounds are typing mistakes, and a huge offscreen surface would only exhaust memory.
constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 8192;

// What the command line asks for.
struct CommandLine {
    bool headless = false;
    double fixedStep = 0;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::string script;
    std::string snapshot;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir = eng::DefaultAssetsDir();
    std::vector<std::pair<std::string, std::string>> settings;
    std::string logFile;
    std::optional<std::uint64_t> seed;
    std::string firstScene = kFirstScene;
    // The screen in pixels: the offscreen surface of a headless run, the window's size otherwise.
    std::optional<eng::Vec2> size;
};

constexpr double kSmallestFixedStep = 0.0001;

std::optional<double> ParsePositive(std::string_view text)
{
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0) {
        return std::nullopt;
    }
    return value;
}

template <class T>
std::optional<T> ParseWhole(std::string_view text)
{
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// "1440x1080" as a width and a height in pixels, each within the bounds above.
std::optional<eng::Vec2> ParseSize(std::string_view text)
{
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) {
        return std::nullopt;
    }
    const auto width = ParseWhole<int>(text.substr(0, cross));
    const auto height = ParseWhole<int>(text.substr(cross + 1));
    const auto fits = [](std::optional<int> side) { return side && *side >= kSmallestSide && *side <= kLargestSide; };
    if (!fits(width) || !fits(height)) {
        return std::nullopt;
    }
    return eng::Vec2{static_cast<float>(*width), static_cast<float>(*height)};
}

std::filesystem::path DefaultDataDir()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "casino";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "casino";
    }
    return std::filesystem::temp_directory_path() / "casino";
}

// Fills line from argv; on a bad option returns the one line to print.
std::optional<std::string> Parse(int argc, char** argv, CommandLine& line)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view option = argv[i];
        auto value = [&](std::string_view& out) -> bool {
            if (i + 1 >= argc) {
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (option == "--headless") {
            line.headless = true;
        } else if (option == "--fixed-step") {
            auto s = value(v) ? ParsePositive(v) : std::nullopt;
            // A smaller step would take more frames than a run can make to reach a time limit.
            if (!s || *s < kSmallestFixedStep) {
                return "--fixed-step needs a number of seconds from 0.0001";
            }
            line.fixedStep = *s;
        } else if (option == "--frames") {
            auto n = value(v) ? ParseWhole<long long>(v) : std::nullopt;
            if (!n || *n <= 0) {
                return "--frames needs a whole number above 0";
            }
            line.frames = *n;
        } else if (option == "--seconds") {
            auto s = value(v) ? ParsePositive(v) : std::nullopt;
            if (!s) {
                return "--seconds needs a number of seconds above 0";
            }
            line.seconds = *s;
        } else if (option == "--script") {
            if (!value(v) || v.empty()) {
                return "--script needs a file";
            }
            line.script = std::string(v);
        } else if (option == "--snapshot") {
            if (!value(v) || v.empty()) {
                return "--snapshot needs a file";
            }
            line.snapshot = std::string(v);
        } else if (option == "--data-dir") {
            if (!value(v) || v.empty()) {
                return "--data-dir needs a folder";
            }
            line.dataDir = std::string(v);
        } else if (option == "--assets-dir") {
            if (!value(v) || v.empty()) {
                return "--assets-dir needs a folder";
            }
            line.assetsDir = std::string(v);
        } else if (option == "--set") {
            std::string key, setting;
            if (!value(v) || !eng::Settings::ParseAssignment(v, key, setting)) {
                return "--set needs KEY=VALUE";
            }
            if (auto refusal = eng::SettingCatalogue::Refusal(key, setting)) {
                return *refusal;
            }
            setting = eng::SettingCatalogue::Cleaned(key, setting);
            line.settings.emplace_back(std::move(key), std::move(setting));
        } else if (option == "--log") {
            if (!value(v) || v.empty()) {
                return "--log needs a file";
            }
            line.logFile = std::string(v);
        } else if (option == "--scene") {
            // A scene name is a file name under assets/scenes: no separators, no parent steps.
            if (!value(v) || v.empty() || v.find_first_of("/\\") != std::string_view::npos || v.find("..") != std::string_view::npos) {
                return "--scene needs the name of a scene in assets/scenes";
            }
            line.firstScene = std::string(v);
        } else if (option == "--size") {
            std::optional<eng::Vec2> size;
            if (!value(v) || !(size = ParseSize(v))) {
                return "--size needs WIDTHxHEIGHT in pixels, each from " + std::to_string(kSmallestSide) + " to " +
                       std::to_string(kLargestSide) + " (e.g. 1440x1080)";
            }
            line.size = size;
        } else if (option == "--seed") {
            auto n = value(v) ? ParseWhole<std::uint64_t>(v) : std::nullopt;
            if (!n) {
                return "--seed needs a whole number";
            }
            line.seed = *n;
        } else {
            return "unknown option '" + std::string(option) + "'; " + kUsage;
        }
    }
    return std::nullopt;
}

int Fail(const std::string& line, int status)
{
    std::cerr << line << std::endl;
    return status;
}

// Pixel buffers of several megabytes (a large picture's compositions and the renderer's scratch copies, made
// anew at each step of a zoom) are mapped on their own and handed back to the system when freed. Left to
// glibc's sliding threshold they come from the heap once the first such buffer has been freed, and the heap
// keeps its high-water mark for the rest of the run. The heap's top is kept up to the same size as it would
// be otherwise, so that buffers freed and made again every frame do not fault their pages in each time.
void HandBackLargeBuffers()
{
#if defined(__GLIBC__)
    constexpr int kMappedFrom = 4 << 20;
    constexpr int kTopKept = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
    mallopt(M_TRIM_THRESHOLD, kTopKept);
#endif
}

// A setting of the command line as the stand-ins read it (the last one given wins), before the App that
// holds the settings exists.
std::string CommandLineSetting(const CommandLine& line, std::string_view key, std::string_view fallback)
{
    for (auto given = line.settings.rbegin(); given != line.settings.rend(); ++given) {
        if (given->first == key) {
            return given->second;
        }
    }
    return std::string(fallback);
}

} // namespace

int main(int argc, char** argv)
{
    // A write past the file-size limit fails like a write to a full disk, which the settings store already
    // survives; the signal would end the game with no word instead.
    std::signal(SIGXFSZ, SIG_IGN);
    HandBackLargeBuffers();
    CommandLine line;
    if (auto error = Parse(argc, argv, line)) {
        return Fail(*error, 2);
    }
    const auto commandLineSetting = [&line](std::string_view key, std::string_view fallback) {
        return CommandLineSetting(line, key, fallback);
    };
    if (std::string problems = eng::Services::DesktopSettingProblems(commandLineSetting); !problems.empty()) {
        return Fail(problems, 2);
    }
    if (!line.logFile.empty() && !eng::Log::OpenFile(line.logFile)) {
        return Fail("cannot open log file " + line.logFile, 2);
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(line.assetsDir, ec)) {
        return Fail("assets folder not found: " + line.assetsDir.string(), 2);
    }
    if (const auto scene = eng::SceneLoader::ScenePathIn(line.assetsDir, line.firstScene);
        !std::filesystem::is_regular_file(scene, ec)) {
        return Fail("no scene " + line.firstScene + " (" + scene.string() + " is missing)", 2);
    }
    if (line.dataDir.empty()) {
        line.dataDir = DefaultDataDir();
    }
    std::filesystem::create_directories(line.dataDir, ec);
    if (!std::filesystem::is_directory(line.dataDir, ec)) {
        return Fail("cannot create data folder " + line.dataDir.string(), 2);
    }
    // Held until the end of main, before anything in the folder is read or changed.
    // A folder that nothing guards is refused too: a second copy would write over this one's account.
    const eng::DataFolderLock folderLock(line.dataDir);
    if (!folderLock.Problem().empty()) {
        return Fail(folderLock.Problem(), 2);
    }

    eng::App::Options options;
    options.assetsDir = line.assetsDir;
    options.dataDir = line.dataDir;
    options.fixedStep = line.fixedStep;
    // A peer on a socket answers in real time; without one a fixed-step run needs none.
    options.needsRealTime = [] { return eng::TcpSocket::OpenCount() > 0; };
    options.seed = line.seed;
    if (line.size) {
        options.screenSize = *line.size;
    }
    for (auto& [key, value] : line.settings) {
        options.settings[key] = value;
    }

    // The first write to the folder is the store's: a copy whose claim another copy took meanwhile stops
    // before it.
    if (!folderLock.StillHeld()) {
        return Fail("another copy of the game is using " + line.dataDir.string(), 2);
    }
    eng::PrefsStart store = eng::StartPrefs(line.dataDir / "prefs.sqlite");
    if (!store.prefs) {
        // The folder is this copy's alone, so a store that finds its file locked meets a file system whose
        // locks all fail, not another copy.
        if (store.locked && !folderLock.LocksGiven()) {
            return Fail("cannot keep settings in the data folder " + line.dataDir.string() +
                            ": its file system gives no locks, and the settings store needs them",
                        2);
        }
        return Fail(store.error, 2);
    }
    eng::Prefs& prefs = *store.prefs;
    eng::Prefs::Scope prefsScope(prefs);
    eng::App app(options);

    eng::Platform platform(line.dataDir, kApplicationVersion, kApplicationIdentifier);
    eng::Platform::Scope platformScope(platform);
    if (std::string network = eng::Settings::Get("network", ""); !network.empty()) {
        platform.reachability.SetForced(network == "on");
    }
    std::string serviceProblems;
    auto services = eng::Services::MakeDesktop(
        [](std::string_view key, std::string_view fallback) { return eng::Settings::Get(key, fallback); },
        serviceProblems, line.dataDir);
    if (!serviceProblems.empty()) {
        return Fail(serviceProblems, 2);
    }
    eng::Services::Scope servicesScope(*services);

    eng::Automation automation(app);
    bool scripted = !line.script.empty();
    if (scripted) {
        std::string error;
        if (!automation.LoadFile(line.script, error)) {
            return Fail(error, 2);
        }
    }
    // A window with sound unless headless; headless runs draw offscreen, and only for snapshots.
    eng::SdlPresentation::Options look;
    look.window = !line.headless;
    look.sound = !line.headless;
    if (line.size) {
        look.windowSize = *line.size;
    }
    eng::SdlPresentation presentation(app, look);
    if (!presentation.Ok()) {
        return Fail(presentation.Error(), 2);
    }
    if (!app.Scenes().LoadSceneNow(line.firstScene)) {
        return 1;
    }

    // A run that ends by its frame or time limit says so, so that a silent end never looks like a hang or a
    // crash. The time limit counts unscaled time, so a game that stops its clock cannot outlast it.
    const auto sayWhereItStopped = [&app](const char* limit) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f", eng::Time::RealtimeSinceStartup());
        eng::Log::Info(std::string("Stopped at the ") + limit + " limit after " + seconds + " s (" +
                       std::to_string(eng::Time::FrameCount()) + " frames), on the scene " +
                       app.Scenes().ActiveSceneName());
    };
    while (!app.QuitRequested()) {
        // A frame's settings writes reach the file together at its end, before the wait for the next one: a
        // kill loses at most that frame's.
        std::optional<eng::Prefs::Batch> frameWrites;
        frameWrites.emplace(prefs);
        if (scripted) {
            if (automation.Step() == eng::Automation::Status::Failed) {
                return Fail(automation.Error(), 1);
            }
            if (app.QuitRequested()) {
                break;
            }
        }
        services->Pump();
        app.Step();
        if (line.frames && eng::Time::FrameCount() >= *line.frames) {
            sayWhereItStopped("frame");
            break;
        }
        if (line.seconds && eng::Time::RealtimeSinceStartup() + 1e-9 >= *line.seconds) {
            sayWhereItStopped("time");
            break;
        }
        frameWrites.reset();
        app.WaitForNextFrame();
    }
    if (!line.snapshot.empty() && !app.Renderer().Snapshot(line.snapshot)) {
        return 1;
    }
    return app.ExitCode();
}
