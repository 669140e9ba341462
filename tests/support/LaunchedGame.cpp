/*
 * Resets the shared objects before the launch scene loads, then runs ten frames, pumping the
 * services ahead of each; a failed load returns before any frame.
 */
#include "support/LaunchedGame.h"

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "net/SocketManager.h"
#include "support/DesktopServicesStand.h"
#include "support/HeadlessWorld.h"

bool LaunchGame(HeadlessWorld& world, DesktopServicesStand& services)
{
    GameManager::ResetSharedObjects();
    GameModelFactory::ResetInstance();
    SocketManager::ResetInstance();
    if (!world.LoadScene("GameLaunch")) {
        return false;
    }
    for (int frame = 0; frame < 10; ++frame) {
        services.Pump();
        world.Step();
    }
    return true;
}
