/*
 * Builds the managers that outlive a scene, for tests that run the game as a whole.
 */
#include "support/WholeRunManagers.h"

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "core/ScreenManager.h"
#include "net/SocketManager.h"

#include "engine/assets/SceneLoader.h"
#include "engine/core/Object.h"

GameManager& CreateWholeRunManagers(bool withLoadingPanel)
{
    // The resets come before anything is made, so that the new components neither start from an
    // earlier test's shared state nor have their own cleared.
    GameManager::ResetSharedObjects();
    GameModelFactory::ResetInstance();
    SocketManager::ResetInstance();
    eng::Object& root = eng::Object::Create("Managers");
    if (withLoadingPanel) {
        // The game manager takes its first child as the loading panel when it is made.
        eng::Instantiate("LoadingPanel", &root);
    }
    GameManager& game = root.AddComponent<GameManager>();
    root.AddComponent<ScreenManager>();
    root.AddComponent<PopupQueueManager>();
    root.DontDestroyOnLoad();
    SocketManager::Wire(game);
    return game;
}
