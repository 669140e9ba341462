#pragma once

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/LaunchWorld.h"
#include "core/ScreenManager.h"
#include "net/SocketManager.h"
#include "support/DesktopServicesStand.h"
#include "support/FrameWait.h"
#include "support/HeadlessWorld.h"
#include "support/SceneLookup.h"
#include "support/LobbyLines.h"
#include "support/ScriptedServer.h"

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

// One run of the client: the real launch scene against a scripted lobby on the lobby port, with the
// desktop Facebook and share-sheet stand-ins installed and pumped every frame as the application does.
class SocialRun {
public:
    explicit SocialRun(ScriptedServer& server) : lobby(server), world(Options())
    {
        EXPECT_TRUE(world.LoadScene("GameLaunch"));
    }
    ~SocialRun() { SocketManager::ResetInstance(); }

    static HeadlessWorld::Options Options()
    {
        HeadlessWorld::Options options = FreshLaunchOptions();
        options.fixedStep = 0.0166;
        options.settings["lobby.host"] = "127.0.0.1";
        return options;
    }

    void Run(double seconds)
    {
        for (double done = 0; done < seconds; done += 0.0166) {
            desktop.Pump();
            world.Step();
        }
    }
    // Sends a line and runs frames until the client has taken it in, then lets the client react.
    void Deliver(const std::string& line)
    {
        lobby.SendLine(line);
        ASSERT_TRUE(RunFramesUntilInterpreted(world, line, [this] {
            desktop.Pump();
            world.Step();
        }));
        Run(0.1);
    }
    // Runs frames until the lobby has a new client (the client replaced its connection).
    void AwaitNewConnection(std::size_t clientsBefore)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (lobby.ClientCount() <= clientsBefore && std::chrono::steady_clock::now() < deadline) {
            Run(0.05);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_GT(lobby.ClientCount(), clientsBefore) << "the client never connected again";
        for (int frame = 0; frame < 300 && lobby.PendingLines() == 0; ++frame) {
            Run(0.0166);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Runs frames until the old connection's "exit#" and the new connection's "lobbyInit#" have both come in.
    // They travel on two sockets, each read by its own thread of the scripted lobby, so they may be read in
    // either order.
    void ExpectExitAndNewStart(std::size_t clientsBefore)
    {
        AwaitNewConnection(clientsBefore);
        bool exitSeen = false;
        bool startSeen = false;
        for (int frame = 0; frame < 600 && !(exitSeen && startSeen); ++frame) {
            while (auto line = lobby.NextLine(std::chrono::milliseconds(0))) {
                if (*line == "exit#" && !exitSeen) {
                    exitSeen = true;
                } else if (line->rfind("lobbyInit#type:", 0) == 0 && !startSeen) {
                    startSeen = true;
                } else {
                    ADD_FAILURE() << "the lobby read \"" << *line << "\" while waiting for exit# and lobbyInit#";
                }
            }
            if (!(exitSeen && startSeen)) {
                Run(0.0166);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        EXPECT_TRUE(exitSeen) << "the old connection never said exit#";
        EXPECT_TRUE(startSeen) << "the new connection never said lobbyInit#";
    }
    // Launch to the lobby scene as a guest with the user code UC42.
    void ToLobby()
    {
        Run(4.2);
        ASSERT_TRUE(lobby.WaitForClient());
        Run(0.2);
        ASSERT_FALSE(lobby.ExpectMatch("lobbyInit#type:.*").empty());
        Run(13);
        Deliver("verUpgrade#NO");
        ASSERT_FALSE(lobby.ExpectMatch("gstSignIn#.*").empty());
        Deliver(GuestSignInAnswer());
        ASSERT_EQ(lobby.ExpectLine("loginAck#"), "loginAck#");
        ASSERT_FALSE(lobby.ExpectMatch("LRData#.*").empty());
        Deliver("LRDAck#");
        Run(3);
        ASSERT_EQ(world.Scenes().ActiveSceneName(), "Lobby");
    }

    eng::Object& At(const std::string& path) { return ObjectAt(world, path); }
    std::string TextAt(const std::string& path) { return ::TextAt(world, path); }
    void Click(const std::string& path)
    {
        std::string error;
        EXPECT_TRUE(eng::UiSystem::For(world.App()).Click(At(path), error)) << path << ": " << error;
        Run(0.1);
    }
    void Type(const std::string& path, const std::string& text)
    {
        eng::InputField* field = At(path).GetComponent<eng::InputField>();
        ASSERT_NE(field, nullptr) << path;
        field->ActivateInputField();
        field->SetText(text);
        field->DeactivateInputField();
        Run(0.05);
    }
    void Show(ScreenManager::UIScreens screen)
    {
        ScreenManager::Instance()->ShowUIScreen(screen);
        Run(0.5);
    }
    GameManager& Game() { return *GameManager::Existing(); }

    ScriptedServer& lobby;
    HeadlessWorld world;
    DesktopServicesStand desktop;
    eng::DesktopFacebook* facebook = &desktop.Facebook();
    eng::DesktopShareSheet* share = &desktop.Share();
};
