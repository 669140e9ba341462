#pragma once

#include "LobbyTestWorld.h"

#include "lobby/HudUI.h"

#include <map>
#include <string>

// The real lobby scene in a world of its own, as LobbyTestWorld sets it up: every request the header bar and
// the bonus popups send arrives on a real socket and every answer comes back on it.
class HudTestWorld : public LobbyTestWorld {
public:
    static constexpr const char* Hud = "Canvas/Lobby/Hud/";
    static constexpr const char* Bonus = "Canvas/Popups/BonusPopup/";

    explicit HudTestWorld(bool online, std::map<std::string, std::string, std::less<>> settings = {})
        : LobbyTestWorld(Options(std::move(settings)), online)
    {
    }

    static HeadlessWorld::Options Options(std::map<std::string, std::string, std::less<>> settings)
    {
        HeadlessWorld::Options options;
        options.fixedStep = 0.02;
        options.settings = std::move(settings);
        return options;
    }

    void OpenLobby()
    {
        ASSERT_TRUE(world.LoadScene("Lobby"));
        world.Step(3);
    }

    HudUI* Bar() const
    {
        eng::Object* object = world.Find("Canvas/Lobby/Hud");
        return object != nullptr ? object->GetComponent<HudUI>() : nullptr;
    }
};
