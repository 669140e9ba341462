#pragma once

#include "core/GameBetData.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "core/ScreenManager.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "net/SocketManager.h"
#include "support/FrameWait.h"
#include "support/HeadlessWorld.h"
#include "support/WholeRunManagers.h"
#include "tables/sixdice/SixDiceGameController.h"
#include "tables/sixdice/SixDiceGameData.h"
#include "tables/sixdice/SixDiceServerRequest.h"
#include "tables/sixdice/SixDiceTableView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

// A headless game world around the real Six Dice scene: the whole-run managers (game manager, screens,
// popups) on a persistent object, the connection manager wired, and the real Six Dice request objects.
// Online, the table is joined on a local scripted server; offline, through the offline start.
class SixDiceTestWorld {
public:
    static constexpr const char* Table = "Canvas/SixDiceTable/";

    explicit SixDiceTestWorld(double fixedStep = 0.05, std::uint64_t seed = 1, bool withLoadingPanel = false)
        : world(Options(fixedStep, seed))
    {
        game = &CreateWholeRunManagers(withLoadingPanel);
        // Another test of the same program may have filed a table class of its own for Six Dice.
        SixDiceServerRequest::Register();
        world.Step();
    }

    ~SixDiceTestWorld() { SocketManager::ResetInstance(); }

    static HeadlessWorld::Options Options(double fixedStep, std::uint64_t seed = 1)
    {
        HeadlessWorld::Options options;
        options.fixedStep = fixedStep;
        options.seed = seed;
        return options;
    }

    static UserDetails& User() { return GameModelFactory::Instance().userDetails; }
    static SixDiceGameData* Model() { return GameModelFactory::Instance().gameData.sixDiceGameData.get(); }
    static SixDiceGameController* Controller() { return SixDiceGameController::Instance(); }
    static SixDiceTableView* View() { return eng::Object::FindObjectOfType<SixDiceTableView>(true); }
    MiniGameManager::GameState State() const
    {
        const SixDiceGameController* c = Controller();
        return c != nullptr ? c->GetGameState() : MiniGameManager::GameState::None;
    }

    // Offline: the offline start, then the first Six Dice level's table as the lobby's offline panel joins
    // it; true once the table scene runs.
    bool EnterOffline()
    {
        if (!EnterOfflineTable(*game)) {
            return false;
        }
        return PumpUntil([] { return Controller() != nullptr; });
    }

    // The offline start and the join of the first Six Dice level, as the launch scene and the lobby's
    // offline panel do them; false when the offline games list has no Six Dice level or the table is not
    // entered.
    static bool EnterOfflineTable(GameManager& manager)
    {
        SocketManager& sockets = SocketManager::Instance();
        if (!sockets.lobbySocket) {
            // The lobby interpreter reads the offline games list; no connection is opened without a network.
            sockets.Init();
        }
        manager.PlayOffline(true);
        const auto& levels = GameModelFactory::Instance().gameData.gameBetData;
        const auto found = levels.find(GameManager::GameType::SixDice);
        if (found == levels.end() || found->second.empty()) {
            return false;
        }
        manager.CurrentGameType(GameManager::GameType::SixDice);
        sockets.JoinGame(0);
        return manager.GetGameState() == GameManager::GameState::InGame;
    }

    // Online: one Six Dice level served at 127.0.0.1:port, chosen and joined.
    void JoinOnline(std::uint16_t port)
    {
        GameModelFactory& models = GameModelFactory::Instance();
        models.gameData.gameBetData[GameManager::GameType::SixDice].emplace_back(
            "SixDice", std::to_string(port), "127.0.0.1",
            "GID:1001,ante:2000,bet1:10000,bet2:20000,bet3:50000,bet4:0,PL:5,MAX_BT:500000,maxRounds:0,entryAmt:0,"
            "LVL:1,LG:Bronze");
        game->CurrentGameType(GameManager::GameType::SixDice);
        game->gameBetData =
            std::make_unique<GameBetData>(models.gameData.gameBetData[GameManager::GameType::SixDice].front());
        game->JoinGame(0);
    }

    // Runs frames (with a short real-time pause, so local lines can cross) until `done` holds.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::milliseconds(8000))
    {
        return RunFramesUntil(world, done, limit);
    }

    // Runs frames of game time until `done` holds; fails once `gameSeconds` of game time have passed. For
    // what the game's own timers bring about, so a slow machine waits as long as a fast one.
    bool AdvanceUntil(const std::function<bool()>& done, double gameSeconds)
    {
        const double end = world.App().GetClock().time + gameSeconds;
        while (!done()) {
            if (world.App().GetClock().time > end) {
                ADD_FAILURE() << "condition not reached within " << gameSeconds << " s of game time";
                return false;
            }
            world.Step();
        }
        return true;
    }

    // Clicks a control of the table screen by its path under the screen, as the player would.
    bool Click(const std::string& path)
    {
        eng::Object* object = world.Find(std::string(Table) + path);
        auto* button = object != nullptr ? object->GetComponent<eng::Button>() : nullptr;
        auto* toggle = object != nullptr ? object->GetComponent<eng::Toggle>() : nullptr;
        const bool pressed = button != nullptr ? button->Press() : toggle != nullptr && toggle->Press();
        world.Step();
        return pressed;
    }
    std::string Label(const std::string& path) const
    {
        eng::Object* object = world.Find(std::string(Table) + path);
        auto* text = object != nullptr ? object->GetComponent<eng::Text>() : nullptr;
        return text != nullptr ? text->GetText() : std::string("<none>");
    }
    bool Shown(const std::string& path) const
    {
        eng::Object* object = world.Find(path);
        return object != nullptr && object->ActiveInHierarchy();
    }

    HeadlessWorld world;
    GameManager* game = nullptr;
};
