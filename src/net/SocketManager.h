#pragma once

#include <memory>

// The client's connections: the lobby connection and one request object per table game, opened, pumped
// once a frame, reconnected and left here.
class SocketManager {
public:
    SocketManager() = default;
    SocketManager(const SocketManager&) = delete;
    SocketManager& operator=(const SocketManager&) = delete;

    static SocketManager& Instance();

    // True when the device reports a network; without a platform bundle (bare tests) the network counts
    // as available.
    static bool IsNetworkAvailable();
};
