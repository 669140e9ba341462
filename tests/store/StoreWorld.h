#pragma once

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/ScreenManager.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "net/SocketManager.h"
#include "support/DesktopServicesStand.h"
#include "support/HeadlessWorld.h"
#include "support/SceneLookup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A games list of one Six Dice level that follows a known session.
inline constexpr const char* ResumedGamesList =
    "GamesData#sid:SESSION0001*SixDice@GID:1,GC:M,dspName:Low,ante:2000,bet1:10000,bet2:0,bet3:0,bet4:0,PL:5,"
    "MAX_BT:500000,maxRounds:0,entryAmt:0,LVL:1,LG:Bronze*sd@sname:SixDice,port:4524,address:10.0.0.5";

// The real lobby scene over a launch object, with the desktop store and video stand-ins installed and
// pumped every frame as the application does.
class StoreWorld {
public:
    explicit StoreWorld(HeadlessWorld& headless) : world(headless) {}

    // A launch object and the lobby scene, online.
    void OpenLobby()
    {
        constexpr const char* launch = R"({ "objects": [ { "name": "GameManager", "components": [
            { "type": "GameManager", "properties": { "isOnline": false } }, { "type": "ScreenManager" }, { "type": "PopupQueueManager" } ] } ] })";
        ASSERT_TRUE(world.LoadSceneText(launch, "Launch"));
        Frames(1);
        ASSERT_TRUE(world.LoadScene("Lobby"));
        Frames(2);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            desktop.Pump();
            world.Step();
        }
    }

    eng::Object& At(const std::string& path) { return ObjectAt(world, path); }
    std::string TextAt(const std::string& path) { return ::TextAt(world, path); }
    bool Click(const std::string& path)
    {
        std::string error;
        const bool clicked = eng::UiSystem::For(world.App()).Click(At(path), error);
        Frames(1);
        return clicked;
    }
    void Show(ScreenManager::UIScreens screen)
    {
        ScreenManager::Instance()->ShowUIScreen(screen);
        Frames(20);
    }

    HeadlessWorld& world;
    DesktopServicesStand desktop;
    eng::DesktopStore* store = &desktop.Store();
    eng::DesktopRewardedVideo* video = &desktop.Video();
};
