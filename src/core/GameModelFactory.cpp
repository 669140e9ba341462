/*
 * Keeps one shared root, created on the first Instance call, and refreshes it by assigning new
 * values to its existing records. Only ResetInstance swaps the root object itself.
 */
#include "core/GameModelFactory.h"

#include "core/SharedObjectSlot.h"

#include "engine/platform/Platform.h"

GameModelFactory::GameModelFactory()
{
    if (const eng::Platform* platform = eng::Platform::Current()) {
        deviceInfo = DeviceInfo(platform->device);
    }
}

std::unique_ptr<GameModelFactory>& GameModelFactory::InstanceSlot()
{
    return SharedObjectSlot<GameModelFactory>();
}

GameModelFactory& GameModelFactory::Instance()
{
    auto& slot = InstanceSlot();
    if (!slot) {
        slot = std::make_unique<GameModelFactory>();
    }
    return *slot;
}

void GameModelFactory::ResetInstance()
{
    InstanceSlot() = std::make_unique<GameModelFactory>();
}

void GameModelFactory::Init()
{
    gameData = GameData();
    userDetails = UserDetails("NA");
    // Copied out first, because the assignment below overwrites the whole ServerModel, LobbyIP
    // included.
    const std::string lobbyIP = serverModel.LobbyIP;
    serverModel = ServerModel("NA");
    serverModel.LobbyIP = lobbyIP;
    if (const eng::Platform* platform = eng::Platform::Current()) {
        deviceInfo = DeviceInfo(platform->device);
    }
}
