#pragma once

#include "engine/core/App.h"
#include "support/TestPaths.h"
#include "engine/platform/Prefs.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Object;
class SceneManager;
} // namespace eng

// A fresh headless game world for one test: its own App (fixed step, fixed seed), a temporary data folder
// with a real settings store installed, and a record of every log line. Nothing outlives it.
class HeadlessWorld {
public:
    struct Options {
        double fixedStep = 1.0 / 60.0;
        std::uint64_t seed = 1;
        std::filesystem::path assetsDir = testpaths::AssetsDir();
        std::map<std::string, std::string, std::less<>> settings;
        // The screen the layout fits (the null renderer's size).
        eng::Vec2 screenSize{1280, 720};
    };

    HeadlessWorld();
    explicit HeadlessWorld(Options options);
    ~HeadlessWorld();
    HeadlessWorld(const HeadlessWorld&) = delete;
    HeadlessWorld& operator=(const HeadlessWorld&) = delete;

    eng::App& App() { return *app; }
    eng::SceneManager& Scenes();
    eng::Prefs& GetPrefs() { return *prefs; }
    const std::filesystem::path& DataDir() const { return dataDir; }

    // Loads at once (between frames): assets/scenes/NAME.json, a file, or JSON text written to a temp file.
    bool LoadScene(std::string_view name);
    bool LoadSceneFile(const std::filesystem::path& file);
    bool LoadSceneText(std::string_view json, std::string_view fileName = "TestScene");

    // Runs fixed-step frames until that much game time has passed; Step runs single frames.
    void Advance(double seconds);
    void Step(int frames = 1);

    // Automation path rules: "Root/Child", "//Name/Rest".
    eng::Object* Find(std::string_view path) const;

    std::vector<std::string> LogLines() const;
    bool LogContains(std::string_view text) const;
    int LogCount(std::string_view text) const;
    void ClearLog();

private:
    std::filesystem::path dataDir;
    std::unique_ptr<eng::Prefs> prefs;
    std::unique_ptr<eng::Prefs::Scope> prefsScope;
    std::unique_ptr<eng::App> app;
    double fixedStep = 1.0 / 60.0;
    int listenerId = 0;
    mutable std::mutex logMutex;
    std::vector<std::string> lines;
};
