#pragma once

#include "engine/core/App.h"
#include "support/TestPaths.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

// The UI tests' fixture scene in a headless 1920x1080 App, stepped once after loading.
struct UiTestScene {
    eng::App app{Options()};

    UiTestScene()
    {
        EXPECT_TRUE(app.Scenes().LoadSceneFileNow((testpaths::FixturesDir() + "/ui/UiScene.json")));
        app.Step();
    }

    static eng::App::Options Options()
    {
        eng::App::Options o;
        o.screenSize = {1920, 1080};
        o.fixedStep = 0.1;
        o.seed = 1;
        return o;
    }

    eng::Object& At(const char* path) { return *app.Scenes().Find(path); }
    template <class T>
    T& Get(const char* path)
    {
        return *At(path).GetComponent<T>();
    }
    // A tap at a point in canvas units from the screen's centre, y up, and the frame that handles it.
    void Tap(eng::Vec2 canvasPoint)
    {
        eng::Vec2 screen{960 + canvasPoint.x, 540 - canvasPoint.y};
        app.GetInput().FeedPointerDown(screen);
        app.GetInput().FeedPointerUp(screen);
        app.Step();
    }
};

// The "clicked NAME" and "toggled NAME on|off" lines the fixture scene's controls log, recorded from the
// moment it is made: a world lists it before its App, so that the loading of the scene is heard too.
struct ClickLog {
    std::mutex mutex;
    std::vector<std::string> events;
    int listener = 0;

    ClickLog()
    {
        listener = eng::Log::AddListener([this](eng::Log::Level, const std::string& line) {
            if (line.starts_with("clicked ") || line.starts_with("toggled ")) {
                std::lock_guard lock(mutex);
                events.push_back(line);
            }
        });
    }
    ~ClickLog() { eng::Log::RemoveListener(listener); }
};
