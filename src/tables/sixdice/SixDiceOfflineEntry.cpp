/*
 * Takes the program into an offline Six Dice table in a fixed order: offline play is started
 * before the stake levels are looked up, and game type and level are set before JoinGame.
 */
#include "tables/sixdice/SixDiceOfflineEntry.h"

#include "core/GameBetData.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "net/SocketManager.h"

ENG_REGISTER_COMPONENT(SixDiceOfflineEntry);

void SixDiceOfflineEntry::OnFirstFrame()
{
    if (!Enter()) {
        eng::Log::Error("SixDiceOfflineEntry: no offline Six Dice table to enter");
    }
}

bool SixDiceOfflineEntry::Enter()
{
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) {
        return false;
    }
    SocketManager& sockets = SocketManager::Instance();
    if (!sockets.lobbySocket) {
        // The lobby interpreter reads the offline games list; no connection is opened without a network.
        sockets.Init();
    }
    manager->PlayOffline(true);
    const auto& levels = GameModelFactory::Instance().gameData.gameBetData;
    const auto found = levels.find(GameManager::GameType::SixDice);
    // A Six Dice entry with an empty level list counts as none. Offline play stays switched on
    // after this return.
    if (found == levels.end() || found->second.empty()) {
        return false;
    }
    manager->CurrentGameType(GameManager::GameType::SixDice);
    // The manager owns a copy of the level, apart from the list's entry.
    manager->gameBetData = std::make_unique<GameBetData>(found->second.front());
    manager->JoinGame(0);
    // Success is read from the resulting game state.
    return manager->GetGameState() == GameManager::GameState::InGame;
}
