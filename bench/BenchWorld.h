#pragma once

// A game world for one benchmark: the whole-run managers on a fresh app at 60 frames a second, after what an
// earlier benchmark of the process left in the shared objects has been cleared. Log lines reach the console
// only with BENCH_LOG set. It names no SDL type, so a headless benchmark links no SDL library and its memory
// figures hold none.

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "core/ScreenManager.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/RenderBackend.h"
#include "net/SocketManager.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

class BenchWorld {
public:
    struct Options {
        std::uint64_t seed = 5;
        eng::Vec2 screen{1920, 1080};
    };

    // renderer: the backend to draw with (null: headless).
    explicit BenchWorld(const Options& options, std::unique_ptr<eng::RenderBackend> renderer = nullptr)
    {
        eng::Log::SetConsoleEnabled(std::getenv("BENCH_LOG") != nullptr);
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        SocketManager::ResetInstance();
        eng::App::Options appOptions;
        appOptions.fixedStep = 1.0 / 60.0;
        appOptions.seed = options.seed;
        appOptions.screenSize = options.screen;
        app = std::make_unique<eng::App>(appOptions);
        if (renderer) {
            app->SetRenderBackend(std::move(renderer));
        }
        eng::Object& root = eng::Object::Create("Managers");
        game = &root.AddComponent<GameManager>();
        root.AddComponent<ScreenManager>();
        root.AddComponent<PopupQueueManager>();
        root.DontDestroyOnLoad();
    }
    ~BenchWorld()
    {
        app.reset();
        SocketManager::ResetInstance();
    }
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    std::unique_ptr<eng::App> app;
    // Owned by the managers' object.
    GameManager* game = nullptr;
};
