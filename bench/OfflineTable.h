#pragma once

// A table's first level offline, in a benchmark world of its own with a settings store in a temporary
// folder, joined as the lobby's offline panel joins it. TableRequest registers the table's request object;
// TableController is the table's controller, which exists once the table is joined.

#include "BenchWorld.h"

#include "core/GameManager.h"
#include "engine/core/RenderBackend.h"
#include "engine/platform/Prefs.h"
#include "net/SocketManager.h"
#include "tables/MiniGameManager.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

// The settings store of a benchmark: a database in a folder of the process's own, removed at the end.
class BenchSettings {
public:
    BenchSettings()
        : dir(std::filesystem::temp_directory_path() / ("offline_table_" + std::to_string(::getpid()))),
          prefs((std::filesystem::create_directories(dir), dir / "prefs.db")), scope(prefs)
    {
    }
    ~BenchSettings() { std::filesystem::remove_all(dir); }
    BenchSettings(const BenchSettings&) = delete;
    BenchSettings& operator=(const BenchSettings&) = delete;

    std::filesystem::path dir;
    eng::Prefs prefs;
    eng::Prefs::Scope scope;
};

// The settings store comes first among the bases: the managers read it as they are made, and the world is
// gone before the store closes.
template <class TableController, class TableRequest, GameManager::GameType Type>
class OfflineTable : public BenchSettings, public BenchWorld {
public:
    using GameState = MiniGameManager::GameState;

    // renderer: the backend to draw with (null: headless).
    explicit OfflineTable(std::unique_ptr<eng::RenderBackend> renderer = nullptr)
        : BenchWorld(BenchWorld::Options{}, std::move(renderer))
    {
        SocketManager::Wire(*game);
        TableRequest::Register();
        app->Step();
        if (!SocketManager::Instance().lobbySocket) {
            SocketManager::Instance().Init();
        }
        game->PlayOffline(true);
        game->CurrentGameType(Type);
        SocketManager::Instance().JoinGame(0);
        while (TableController::Instance() == nullptr) {
            app->Step();
        }
    }

    static TableController* Controller() { return TableController::Instance(); }

    // Runs undrawn frames until the round reaches `state`; gives up after ten minutes of game time.
    void RunUntil(GameState state)
    {
        for (int frame = 0; frame < 36000 && Controller()->GetGameState() != state; ++frame) {
            app->Step();
        }
    }
};
