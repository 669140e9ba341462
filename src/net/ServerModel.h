#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The connection settings of the client: the lobby server's address and port and the heartbeat limits.
class ServerModel {
public:
    static constexpr std::int32_t LobbyPort = 4523;
    // Kept for completeness; the heartbeat uses its own 3 s interval.
    static constexpr std::int32_t PulseDelay = 3;
    // The lobby address used when the setting "lobby.host" is not given.
    static constexpr std::string_view DefaultLobbyIP = "127.0.0.1";

    // The argument is accepted and ignored, as every model record is built with the default text.
    explicit ServerModel(std::string_view defaultString = "NA");

    // The lobby server's address: a run setting. The model root carries it over when it rebuilds its
    // records, so a reload keeps the configured server.
    std::string LobbyIP = std::string(DefaultLobbyIP);
    // Consecutive heartbeat checks without a reply after which the connection counts as lost.
    std::int32_t maxTryCountToDisconnect = 0;
};
