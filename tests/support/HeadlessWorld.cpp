/*
 * Builds one engine application around a temporary folder and gives tests control of its frames
 * and a searchable log. The log listener is added before the app is made, so that start-up lines
 * are recorded too. Lines are stored under a mutex that the readers also take. With a fixed step,
 * game time moves through Step, which Advance calls once per frame.
 */
#include "support/HeadlessWorld.h"

#include "engine/automation/Automation.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

// A frame of a test world takes at least this much real time, so that a peer on a real socket (a scripted
// server) can answer within the game-time windows the client holds it to (a heartbeat's three seconds),
// however fast a frame is.
constexpr auto kFrameFloor = std::chrono::microseconds(250);

std::filesystem::path MakeTempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "casino-world-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so `pattern` holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    return pattern;
}

} // namespace

HeadlessWorld::HeadlessWorld()
    : HeadlessWorld(Options{})
{
}

HeadlessWorld::HeadlessWorld(Options options)
    : dataDir(MakeTempDir())
{
    listenerId = eng::Log::AddListener([this](eng::Log::Level, const std::string& line) {
        std::lock_guard lock(logMutex);
        lines.push_back(line);
    });
    prefs = std::make_unique<eng::Prefs>(dataDir / "prefs.sqlite");
    prefsScope = std::make_unique<eng::Prefs::Scope>(*prefs);
    eng::App::Options appOptions;
    appOptions.assetsDir = options.assetsDir;
    appOptions.dataDir = dataDir;
    appOptions.fixedStep = options.fixedStep;
    appOptions.screenSize = options.screenSize;
    fixedStep = options.fixedStep;
    appOptions.seed = options.seed;
    appOptions.settings = std::move(options.settings);
    app = std::make_unique<eng::App>(std::move(appOptions));
}

HeadlessWorld::~HeadlessWorld()
{
    // Reverse order of construction: the app goes while the prefs are still installed, and the
    // listener, which holds `this`, is removed before the record it writes to is destroyed.
    app.reset();
    prefsScope.reset();
    prefs.reset();
    eng::Log::RemoveListener(listenerId);
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

eng::SceneManager& HeadlessWorld::Scenes()
{
    return app->Scenes();
}

bool HeadlessWorld::LoadScene(std::string_view name)
{
    return app->Scenes().LoadSceneNow(name);
}

bool HeadlessWorld::LoadSceneFile(const std::filesystem::path& file)
{
    return app->Scenes().LoadSceneFileNow(file);
}

bool HeadlessWorld::LoadSceneText(std::string_view json, std::string_view fileName)
{
    std::filesystem::path file = dataDir / (std::string(fileName) + ".json");
    {
        // The inner block closes the stream, so the text is on file before the loader reads it.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << json;
    }
    return LoadSceneFile(file);
}

void HeadlessWorld::Advance(double seconds)
{
    // Without a positive step no frame count can be worked out, so the app gets the seconds as
    // they are.
    if (!(fixedStep > 0)) {
        app->Advance(seconds);
        return;
    }
    // Part frames round up: 0.11 s at 1/60 is 6.6, so 7 frames. The small subtraction keeps a
    // rounding error on an exact 6 from adding a seventh.
    const auto frames = static_cast<long long>(std::ceil(seconds / fixedStep - 1e-9));
    for (long long i = 0; i < frames && !app->QuitRequested(); ++i) {
        Step();
    }
}

void HeadlessWorld::Step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        // Taken before the frame, so its own work counts: a frame of 100 microseconds sleeps about
        // 150 more, one of 400 does not wait.
        const auto due = std::chrono::steady_clock::now() + kFrameFloor;
        app->Step();
        std::this_thread::sleep_until(due);
    }
}

eng::Object* HeadlessWorld::Find(std::string_view path) const
{
    return eng::Automation::FindPath(path);
}

std::vector<std::string> HeadlessWorld::LogLines() const
{
    std::lock_guard lock(logMutex);
    return lines;
}

bool HeadlessWorld::LogContains(std::string_view text) const
{
    // LogCount takes the mutex itself; locking here as well would deadlock, since std::mutex is
    // not recursive.
    return LogCount(text) > 0;
}

int HeadlessWorld::LogCount(std::string_view text) const
{
    std::lock_guard lock(logMutex);
    int n = 0;
    for (const auto& l : lines) {
        if (l.find(text) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

void HeadlessWorld::ClearLog()
{
    std::lock_guard lock(logMutex);
    lines.clear();
}
