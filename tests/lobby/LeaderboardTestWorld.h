#pragma once

#include "LobbyTestWorld.h"

#include "core/ScreenManager.h"

#include <chrono>
#include <optional>
#include <string>

// The real lobby scene in the test's world, as LobbyTestWorld sets it up, for the user "Tester" (U42): the
// leaderboard, league and level-up popups send their requests on a real socket and their answers come back
// on it.
class LeaderboardTestWorld : public LobbyTestWorld {
public:
    static constexpr const char* Board = "Canvas/Popups/LeaderboardPopup/PopupBG/Content/";

    LeaderboardTestWorld(HeadlessWorld& headless, bool online) : LobbyTestWorld(headless, online)
    {
        User().Name("Tester");
        User().UserCode("U42");
    }

    void OpenLobby()
    {
        ASSERT_TRUE(world.LoadScene("Lobby"));
        world.Step(3);
        // The offline panel would stand over the popups in pictures.
        if (eng::Object* offline = world.Find("OfflineCanvas/OfflineGame")) {
            offline->SetActive(false);
        }
    }

    void Show(ScreenManager::UIScreens screen)
    {
        ScreenManager::Instance()->ShowUIScreen(screen);
        world.Step(20);
    }

    // The client's next request (heartbeats and first-time-user events aside), while frames run.
    std::string Request()
    {
        std::optional<std::string> line;
        PumpUntil([&] {
            line = server.NextLine(std::chrono::milliseconds(1));
            return line.has_value();
        });
        return line.value_or("<none>");
    }
};
