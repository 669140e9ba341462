#include "net/SocketManager.h"

#include "engine/platform/Platform.h"

SocketManager& SocketManager::Instance()
{
    static SocketManager instance;
    return instance;
}

bool SocketManager::IsNetworkAvailable()
{
    eng::Platform* platform = eng::Platform::Current();
    return platform == nullptr || platform->reachability.IsReachable();
}
