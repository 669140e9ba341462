/*
 * Builds and clears the state shared by the tests of the lobby interpreter, and gives them short
 * ways to drive and inspect it. A test hands a raw server line to Interpret, which passes it
 * straight to the interpreter without using the socket, while requests sent in answer do travel to
 * the scripted server. The effects are then read from the models, the popup queue or the recorded
 * events. SetUp must have run first, because it fills the pointers that these helpers use.
 */
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/CustomEventManager.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/LobbyModel.h"
#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"
#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "net/LobbyServerRequest.h"
#include "net/LobbyServerResponse.h"
#include "net/NetTestSupport.h"
#include "net/SocketManager.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace lobbytest {

// A headless game world around the lobby interpreter: a real settings file in a temporary folder, fresh
// model roots, a game manager, the popup queue, empty scenes to load by name, the game's own resources
// (the "Data" asset, the prefabs' pictures), and the lobby connection of
// the connection manager connected to a scripted server, so follow-up requests arrive on a real socket.
class LobbyResponseTest : public testing::Test {
protected:
    using E = CustomEventManager::CustomEvents;
    using State = GameManager::GameState;

    // Static because it runs inside the initialiser of app, before the fixture is fully built. It
    // writes the asset folder to disk first, so the scenes exist when the app is constructed.
    static eng::App::Options WorldOptions(const TempDir& dir)
    {
        std::filesystem::create_directories(dir / "assets/scenes");
        for (const char* scene : {"Lobby", "SlotMachine", "SixDice", "GameLaunch"}) {
            std::ofstream(dir.Path() / "assets/scenes" / (std::string(scene) + ".json")) << "{\"objects\": []}\n";
        }
        // Links the real resources instead of copying them, while the scenes folder beside the
        // link stays private to the test.
        std::filesystem::create_directory_symlink(std::filesystem::path(testpaths::AssetsDir()) / "Resources",
                                                  dir / "assets/Resources");
        eng::App::Options options;
        options.assetsDir = dir / "assets";
        options.dataDir = dir / "data";
        options.fixedStep = 1.0 / 60.0;
        return options;
    }

    void SetUp() override
    {
        // These singletons outlive a single test, so they are reset before the game manager is
        // fetched and the new connection is made.
        GameModelFactory::ResetInstance();
        GameManager::ResetSharedObjects();
        LobbyModel::ResetInstance();
        SocketManager::ResetInstance();
        LobbyServerResponse::Services() = {};
        manager = GameManager::Instance();
        ASSERT_NE(manager, nullptr);
        popups = PopupQueueManager::Instance();
        ASSERT_NE(popups, nullptr);
        server.AllowUnread();
        auto lobby = std::make_unique<LobbyServerRequest>();
        lobby->ConnectToServer("127.0.0.1", server.Port(), "Lobby");
        ASSERT_TRUE(server.WaitForClient());
        SocketManager::Instance().lobbySocket = std::move(lobby);
        // A non-owning pointer into the lobby socket. It is valid only until that socket is
        // replaced or SocketManager is reset.
        interpreter = SocketManager::Instance().lobbySocket->serverResponse.get();
        ASSERT_NE(dynamic_cast<LobbyServerResponse*>(interpreter), nullptr) << "the lobby uses its own interpreter";
        // Walks through the event numbers from 0 to EventCount - 1, so an event added to the enum
        // is recorded without a change here.
        for (int i = 0; i < CustomEventManager::EventCount; ++i) {
            const auto e = static_cast<E>(i);
            CustomEventManager::Instance().AddListener(
                e, CustomEventManager::Listener(this, "record", [this, e](const CustomEventManager::Args& args) {
                    std::string name = CustomEventManager::EventName(e);
                    // Only a string in first place is added to the name, as in
                    // "ResponseReceivedFromLobby:update". The type is tested first because
                    // any_cast to a wrong type throws.
                    if (!args.empty() && args[0].type() == typeid(std::string)) {
                        name += ":" + std::any_cast<std::string>(args[0]);
                    }
                    events.push_back(name);
                }));
        }
    }

    void TearDown() override
    {
        // The hooks may hold lambdas that captured locals of the test body by reference. Those
        // locals are gone by now, so the hooks are cleared before the singletons are torn down.
        LobbyServerResponse::Services() = {};
        SocketManager::ResetInstance();
        LobbyModel::ResetInstance();
        GameModelFactory::ResetInstance();
    }

    void Interpret(const std::string& line) { interpreter->ProcessResponse(line); }

    void LoadScene(const std::string& name)
    {
        ASSERT_TRUE(app.Scenes().LoadSceneNow(name));
        // Also checks the game manager's view of the scene name, on which the scene-dependent
        // tests rely.
        ASSERT_EQ(manager->LoadedSceneName(), name);
    }

    // The events raised so far, without the game-state changes (asserted on the state instead).
    std::vector<std::string> Events() const
    {
        std::vector<std::string> out;
        for (const std::string& e : events) {
            if (e != "OnGameStateChanged") {
                out.push_back(e);
            }
        }
        return out;
    }
    // Compares whole entries, so an event raised with a string argument must be given as
    // "Name:argument".
    bool Raised(const std::string& name) const
    {
        for (const std::string& e : events) {
            if (e == name) {
                return true;
            }
        }
        return false;
    }

    // "title|message|button1|button2" of every queued dialog, oldest first.
    std::vector<std::string> DialogTexts() const
    {
        std::vector<std::string> out;
        for (const PopupWindow* w : popups->Dialogs()) {
            out.push_back(w->title + "|" + w->message + "|" + w->buttonName1 + "|" + w->buttonName2);
        }
        return out;
    }
    std::vector<std::string> NoticeTexts() const
    {
        std::vector<std::string> out;
        for (const PopupWindow* w : popups->Notices()) {
            out.push_back(w->message);
        }
        return out;
    }

    UserDetails& User() { return GameModelFactory::Instance().userDetails; }
    GameData& Data() { return GameModelFactory::Instance().gameData; }
    LobbyServerResponse::Hooks& Hooks() { return LobbyServerResponse::Services(); }

    // Declared first because the settings file and the app use paths inside it. Members are
    // destroyed in reverse order, so it also outlives them.
    TempDir dir;
    eng::Prefs prefs{dir / "prefs.db"};
    eng::Prefs::Scope scope{prefs};
    eng::App app{WorldOptions(dir)};
    ScriptedServer server;
    nettest::LogCapture log;
    GameManager* manager = nullptr;
    PopupQueueManager* popups = nullptr;
    ServerResponseBase* interpreter = nullptr;
    std::vector<std::string> events;
};

} // namespace lobbytest
