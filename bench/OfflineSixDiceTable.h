#pragma once

// The first Six Dice level's table offline, in its own world with a settings store in a temporary folder,
// joined as the lobby's offline panel joins it. Benchmarks of the table's frames and its memory share it.

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "core/ScreenManager.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/RenderBackend.h"
#include "engine/platform/Prefs.h"
#include "net/SocketManager.h"
#include "tables/sixdice/SixDiceGameController.h"
#include "tables/sixdice/SixDiceServerRequest.h"
#include "tables/sixdice/SixDiceTableView.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

class OfflineSixDiceTable {
public:
    using GameState = MiniGameManager::GameState;

    // renderer: the backend to draw with (null: headless).
    explicit OfflineSixDiceTable(std::unique_ptr<eng::RenderBackend> renderer = nullptr, eng::Vec2 screen = {1920, 1080})
        : dir(std::filesystem::temp_directory_path() / ("sixdice_table_" + std::to_string(::getpid()))),
          prefs((std::filesystem::create_directories(dir), dir / "prefs.db")), scope(prefs)
    {
        eng::Log::SetConsoleEnabled(std::getenv("BENCH_LOG") != nullptr);
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        SocketManager::ResetInstance();
        eng::App::Options options;
        options.fixedStep = 1.0 / 60.0;
        options.seed = 5;
        options.screenSize = screen;
        app = std::make_unique<eng::App>(options);
        if (renderer) {
            app->SetRenderBackend(std::move(renderer));
        }
        eng::Object& root = eng::Object::Create("Managers");
        GameManager& game = root.AddComponent<GameManager>();
        root.AddComponent<ScreenManager>();
        root.AddComponent<PopupQueueManager>();
        root.DontDestroyOnLoad();
        SocketManager::Wire(game);
        SixDiceServerRequest::Register();
        app->Step();
        if (!SocketManager::Instance().lobbySocket) {
            SocketManager::Instance().Init();
        }
        game.PlayOffline(true);
        game.CurrentGameType(GameManager::GameType::SixDice);
        SocketManager::Instance().JoinGame(0);
        while (SixDiceGameController::Instance() == nullptr) {
            app->Step();
        }
    }
    ~OfflineSixDiceTable()
    {
        app.reset();
        SocketManager::ResetInstance();
        std::filesystem::remove_all(dir);
    }
    OfflineSixDiceTable(const OfflineSixDiceTable&) = delete;
    OfflineSixDiceTable& operator=(const OfflineSixDiceTable&) = delete;

    static SixDiceGameController* Controller() { return SixDiceGameController::Instance(); }
    static SixDiceTableView* View() { return eng::Object::FindObjectOfType<SixDiceTableView>(true); }

    // Runs frames until the round reaches `state`; gives up after ten minutes of game time.
    void RunUntil(GameState state)
    {
        for (int frame = 0; frame < 36000 && Controller()->GetGameState() != state; ++frame) {
            app->Step();
        }
    }
    // Stakes the smallest chip on every number (the betting window must be open).
    static void StakeEverywhere()
    {
        for (int number = 1; number <= 6; ++number) {
            View()->OnDiceNumbers(number);
        }
    }

    std::filesystem::path dir;
    eng::Prefs prefs;
    eng::Prefs::Scope scope;
    std::unique_ptr<eng::App> app;
};
