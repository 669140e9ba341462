#pragma once

#include "core/LaunchWorld.h"
#include "StoreWorld.h"
#include "support/FrameWait.h"
#include "support/LobbyLines.h"
#include "support/ScriptedServer.h"

#include "core/GameData.h"
#include "core/ShopData.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "store/AdManager.h"
#include "store/CorvaneIAP.h"
#include "store/Shop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

// The real launch scene against a scripted lobby on the lobby port, reaching the lobby scene over the wire,
// with the desktop store and video stand-ins: one run of the client, as a process would be.
inline constexpr const char* RowZeroBuy = "Canvas/Popups/ShopPopup/PopupBG/Content/ChipsScroll/View/Content/0/0";
inline constexpr const char* CartLine = "CartData#Chips@chips_1:10000:0:12000:0,chips_2:50000:10:65000:0"
                                 "$Coins@coins_1:50:0:60:0$BestBuy@best_1:5000000:150:12500000:0";
inline constexpr const char* ProductIdsLine = "IAPProductIds#chips_1,chips_2,coins_1,best_1";

inline HeadlessWorld::Options RoadOptions(const std::filesystem::path& dataDir)
{
    HeadlessWorld::Options options = FreshLaunchOptions();
    CorvaneIAP::ResetRecord();
    AdManager::ResetInstance();
    Shop::isChipTab = false;
    options.fixedStep = 0.0166;
    options.settings["lobby.host"] = "127.0.0.1";
    (void)dataDir;
    return options;
}

// One run of the client (a process): the real launch scene against the scripted lobby on the lobby port,
// with the desktop store keeping its open transactions in a folder that outlives the run.
class ClientRun {
public:
    ClientRun(ScriptedServer& server, const std::filesystem::path& storeFolder)
        : lobby(server), world(RoadOptions(storeFolder)), stand(world)
    {
        stand.store->SetTransactionFile(storeFolder / eng::Services::StoreTransactionFileName);
        stand.store->SetPurchaseOutcome(eng::ServiceOutcome::Success);
        stand.video->SetAvailable(true);
        EXPECT_TRUE(world.LoadScene("GameLaunch"));
    }
    ~ClientRun() { SocketManager::ResetInstance(); }

    void Run(double seconds)
    {
        for (double done = 0; done < seconds; done += 0.0166) {
            stand.Frames(1);
        }
    }
    // Sends a line and runs frames until the client has taken it in, then lets the client interpret it.
    void Deliver(const std::string& line)
    {
        lobby.SendLine(line);
        ASSERT_TRUE(RunFramesUntilInterpreted(world, line, [this] { stand.Frames(1); }));
        Run(0.1);
    }
    void SignIn(const std::string& userCode)
    {
        Deliver("verUpgrade#NO");
        ASSERT_FALSE(lobby.ExpectMatch("gstSignIn#.*").empty());
        Deliver(signInAnswer);
        ASSERT_EQ(lobby.ExpectLine("loginAck#"), "loginAck#");
        ASSERT_FALSE(lobby.ExpectMatch("LRData#" + userCode).empty());
    }
    // Launch to the lobby scene: connection, sign-in, the store's products and catalogue, the league
    // answer that opens the lobby.
    void ToLobby(const std::string& userCode, bool storeReady = true)
    {
        Run(4.2);
        ASSERT_TRUE(lobby.WaitForClient());
        Run(0.2);
        ASSERT_FALSE(lobby.ExpectMatch("lobbyInit#type:.*").empty());
        Run(13);
        SignIn(userCode);
        Deliver(ProductIdsLine);
        Deliver(CartLine);
        Deliver("LRDAck#");
        Run(3);
        ASSERT_EQ(world.Scenes().ActiveSceneName(), "Lobby");
        ASSERT_EQ(CorvaneIAP::Instance()->IsInitialized(), storeReady);
    }
    // To the lobby with a store that never becomes ready by itself, a sale offered, and `screen` opened.
    void ToLobbyWithTheStoreNotReady(ScreenManager::UIScreens screen)
    {
        stand.store->Configure([](std::string_view key, std::string_view fallback) {
            return std::string(key == "store.init" ? "notready" : fallback);
        });
        ToLobby("NA", false);
        Deliver("Sale#a:b:x~chips_2~50000~20~60000~0");
        ScreenManager::Instance()->ShowUIScreen(screen);
        Run(0.5);
    }
    // A sign-in answer on the open connection (the lobby's answer to a resumed or a new session).
    void SignInAnswer(const std::string& userCode)
    {
        Deliver(signInAnswer);
        ASSERT_EQ(lobby.ExpectLine("loginAck#"), "loginAck#");
        ASSERT_EQ(lobby.ExpectLine("LRData#" + userCode), "LRData#" + userCode);
    }
    // The lobby drops the connection; the client resumes it at once while a purchase holds the game
    // paused, or when the player taps RETRY on the network dialog.
    void DropAndResume()
    {
        // Frames without the store's answers: it must not complete before the client saw the loss.
        const std::size_t clients = lobby.ClientCount();
        lobby.CloseClient();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (lobby.ClientCount() == clients && std::chrono::steady_clock::now() < deadline) {
            world.Step();
            if (eng::Object* retry = eng::UiSystem::For(world.App()).FindButtonByLabel("RETRY")) {
                std::string error;
                EXPECT_TRUE(eng::UiSystem::For(world.App()).Click(*retry, error)) << error;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(lobby.WaitForClient());
        for (int frame = 0; frame < 300 && lobby.PendingLines() == 0; ++frame) {
            world.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::string ExpectReport(const std::string& saleType, const std::string& product = "chips_1")
    {
        return lobby.ExpectMatch("iapUpdate#" + product + ":UC42_[0-9]{14}:INR:80\\.00:Success:SANDBOX\\.[0-9]+:"
                                 "sandbox-token-[0-9-]+:" + saleType + ":NA");
    }
    // A buy of a chip pack of the shop's list, announced to the lobby and answered by the store.
    void Buy(std::size_t pack)
    {
        const ShopData& item = GameModelFactory::Instance().gameData.shopChipsData.at(pack);
        ASSERT_TRUE(CorvaneIAP::Instance()->Buy(item, "shop", ""));
        ASSERT_FALSE(lobby.ExpectMatch("iapInit#" + item.bundleIdentifier + ":.*").empty());
        Run(0.3);
    }
    void ExpectNoReport() { ExpectNoLine("iapUpdate#"); }
    void ExpectNoLine(const std::string& prefix)
    {
        Run(0.5);
        while (std::optional<std::string> line = lobby.NextLine(std::chrono::milliseconds(200))) {
            EXPECT_EQ(line->rfind(prefix, 0), std::string::npos) << *line;
        }
    }
    // Taps the button whose label shows text, as the player would; false when none shows it.
    bool ClickLabel(const std::string& text)
    {
        eng::Object* button = eng::UiSystem::For(world.App()).FindButtonByLabel(text);
        std::string error;
        const bool clicked = button != nullptr && eng::UiSystem::For(world.App()).Click(*button, error);
        Run(0.5);
        return clicked;
    }
    bool Click(const std::string& path)
    {
        std::string error;
        const bool clicked = eng::UiSystem::For(world.App()).Click(stand.At(path), error);
        Run(0.1);
        return clicked;
    }
    GameManager& Game() { return *GameManager::Existing(); }

    ScriptedServer& lobby;
    HeadlessWorld world;
    StoreWorld stand;
    // The lobby's answer to the launch's sign-in.
    std::string signInAnswer = GuestSignInAnswer();
};

