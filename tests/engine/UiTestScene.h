#pragma once

#include "engine/core/App.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"

#include <gtest/gtest.h>

// The UI tests' fixture scene in a headless 1920x1080 App, stepped once after loading.
struct UiTestScene {
    eng::App app{Options()};

    UiTestScene()
    {
        EXPECT_TRUE(app.Scenes().LoadSceneFileNow(CASINO_TEST_FIXTURES_DIR "/ui/UiScene.json"));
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
