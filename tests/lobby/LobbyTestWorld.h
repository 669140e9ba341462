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
#include "support/ScriptedServer.h"
#include "support/WholeRunManagers.h"

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A headless world for the lobby scene: the whole-run managers on a persistent object and (online) the lobby
// connection open to a scripted lobby on 127.0.0.1 that drops heartbeats and first-time-user events, so every
// request the lobby's screens send arrives on a real socket and every answer comes back on it. The command word
// of every line the lobby interpreter handles is recorded.
class LobbyTestWorld {
public:
    // In a world of its own, made from `options`.
    LobbyTestWorld(HeadlessWorld::Options options, bool online)
        : ownWorld(std::make_unique<HeadlessWorld>(std::move(options))), world(*ownWorld)
    {
        Start(online);
    }
    // In a world the test owns.
    LobbyTestWorld(HeadlessWorld& headless, bool online) : world(headless) { Start(online); }

    ~LobbyTestWorld()
    {
        SocketManager::ResetInstance();
        LobbyServerResponse::Services() = {};
    }
    LobbyTestWorld(const LobbyTestWorld&) = delete;
    LobbyTestWorld& operator=(const LobbyTestWorld&) = delete;

    static UserDetails& User() { return GameModelFactory::Instance().userDetails; }
    static GameData& Data() { return GameModelFactory::Instance().gameData; }

    // Sends an answer on the lobby connection and runs frames until the interpreter has handled it.
    void Answer(const std::string& line)
    {
        const std::size_t before = commands.size();
        server.SendLine(line);
        PumpUntil([&] { return commands.size() > before; });
    }

    // Runs frames (with a short real-time pause, so local lines can cross) until `done` holds.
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
    bool Interactable(const std::string& path) const
    {
        eng::Object* object = world.Find(path);
        auto* button = object != nullptr ? object->GetComponent<eng::Button>() : nullptr;
        return button != nullptr && button->IsInteractable();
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

    // Opens the connection manager's lobby connection to `lobby`, which drops heartbeats and first-time-user
    // events, and stands for a player signed in on it: the lobby hears what moves money.
    static void OpenSignedInLobby(ScriptedServer& lobby)
    {
        lobby.AllowUnread();
        lobby.Ignore("pulse#");
        // First-time-user events ride along with many taps; the tests read the game's own requests.
        lobby.Ignore("FTUE#.*");
        auto connection = std::make_unique<LobbyServerRequest>();
        connection->ConnectToServer("127.0.0.1", lobby.Port(), "Lobby");
        EXPECT_TRUE(lobby.WaitForClient());
        connection->MarkSessionReady();
        SocketManager::Instance().lobbySocket = std::move(connection);
    }

    // Every line the client sent that `keep` accepts, until it has been quiet for three frames.
    std::vector<std::string> LinesSent(const std::function<bool(const std::string&)>& keep)
    {
        std::vector<std::string> lines;
        for (int quiet = 0; quiet < 3;) {
            world.Step();
            const std::optional<std::string> line = server.NextLine(std::chrono::milliseconds(50));
            if (!line) {
                ++quiet;
            } else if (keep(*line)) {
                lines.push_back(*line);
            }
        }
        return lines;
    }

    ScriptedServer server;

private:
    // Only for a world of its own; declared before `world`, which refers to it.
    std::unique_ptr<HeadlessWorld> ownWorld;

public:
    HeadlessWorld& world;
    GameManager* game = nullptr;
    std::vector<std::string> commands;

private:
    void Start(bool online)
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
        world.Step();
        if (online) {
            OpenSignedInLobby(server);
            PumpUntil([] {
                return SocketManager::Instance().lobbySocket->GetSocketState() ==
                       SocketCommunicationBase::SocketState::Connected;
            });
        }
    }
};
