#pragma once

#include "core/CustomEventManager.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/LobbyModel.h"
#include "core/PopupQueueManager.h"
#include "core/ScreenManager.h"
#include "net/LobbyServerRequest.h"
#include "net/LobbyServerResponse.h"
#include "net/SocketManager.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/FrameWait.h"
#include "support/HeadlessWorld.h"
#include "support/WholeRunManagers.h"
#include "support/ScriptedServer.h"

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The real lobby scene in a headless world, with the whole-run managers on a persistent object and (online)
// the lobby connection open to a scripted lobby on 127.0.0.1: the leaderboard, league and level-up popups
// send their requests on a real socket and their answers come back on it.
class LeaderboardTestWorld {
public:
    static constexpr const char* Board = "Canvas/Popups/LeaderboardPopup/PopupBG/Content/";

    LeaderboardTestWorld(HeadlessWorld& headless, bool online) : world(headless)
    {
        LobbyModel::ResetInstance();
        LobbyServerResponse::Services() = {};
        game = &CreateWholeRunManagers();
        game->isOnline = online;
        game->isLobbyWidgetAnimationComplete = true;
        CustomEventManager::Instance().AddListener(
            CustomEventManager::CustomEvents::ResponseReceivedFromLobby,
            CustomEventManager::Listener(this, "record", [this](const CustomEventManager::Args& args) {
                if (!args.empty() && args[0].type() == typeid(std::string)) {
                    commands.push_back(std::any_cast<std::string>(args[0]));
                }
            }));
        User().Name("Tester");
        User().UserCode("U42");
        world.Step();
        if (online) {
            server.AllowUnread();
            server.Ignore("pulse#");
            server.Ignore("FTUE#.*");
            auto lobby = std::make_unique<LobbyServerRequest>();
            lobby->ConnectToServer("127.0.0.1", server.Port(), "Lobby");
            EXPECT_TRUE(server.WaitForClient());
            SocketManager::Instance().lobbySocket = std::move(lobby);
            PumpUntil([] {
                return SocketManager::Instance().lobbySocket->GetSocketState() ==
                       SocketCommunicationBase::SocketState::Connected;
            });
        }
    }

    ~LeaderboardTestWorld()
    {
        SocketManager::ResetInstance();
        LobbyServerResponse::Services() = {};
    }

    static UserDetails& User() { return GameModelFactory::Instance().userDetails; }
    static GameData& Data() { return GameModelFactory::Instance().gameData; }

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

    // Sends an answer on the lobby connection and runs frames until the interpreter has handled it.
    void Answer(const std::string& line)
    {
        const std::size_t before = commands.size();
        server.SendLine(line);
        PumpUntil([&] { return commands.size() > before; });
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

    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::milliseconds(8000))
    {
        return RunFramesUntil(world, done, limit);
    }

    eng::Object* Find(const std::string& path) const { return world.Find(path); }
    bool Shown(const std::string& path) const
    {
        eng::Object* object = world.Find(path);
        return object != nullptr && object->ActiveInHierarchy();
    }
    std::string Label(const std::string& path) const
    {
        eng::Object* object = world.Find(path);
        auto* text = object != nullptr ? object->GetComponent<eng::Text>() : nullptr;
        return text != nullptr ? text->GetText() : std::string("<none>");
    }
    std::string Sprite(const std::string& path) const
    {
        eng::Object* object = world.Find(path);
        auto* image = object != nullptr ? object->GetComponent<eng::Image>() : nullptr;
        return image != nullptr ? image->Sprite() : std::string("<none>");
    }
    // Presses a button as the player would; false when it is missing or not usable.
    bool Click(const std::string& path)
    {
        eng::Object* object = world.Find(path);
        auto* button = object != nullptr ? object->GetComponent<eng::Button>() : nullptr;
        const bool pressed = button != nullptr && button->Press();
        world.Step();
        return pressed;
    }

    ScriptedServer server;
    HeadlessWorld& world;
    GameManager* game = nullptr;
    std::vector<std::string> commands;
};
