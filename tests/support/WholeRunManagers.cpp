#include "support/WholeRunManagers.h"

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "core/ScreenManager.h"
#include "net/SocketManager.h"

#include "engine/core/Object.h"

GameManager& CreateWholeRunManagers()
{
    GameManager::ResetSharedObjects();
    GameModelFactory::ResetInstance();
    SocketManager::ResetInstance();
    eng::Object& root = eng::Object::Create("Managers");
    GameManager& game = root.AddComponent<GameManager>();
    root.AddComponent<ScreenManager>();
    root.AddComponent<PopupQueueManager>();
    root.DontDestroyOnLoad();
    SocketManager::Wire(game);
    return game;
}
