#pragma once

#include "core/FirebaseManager.h"
#include "core/FtueManager.h"
#include "core/GameManager.h"
#include "engine/services/DesktopAnalytics.h"
#include "net/LobbyServerRequest.h"
#include "net/SocketManager.h"
#include "support/ScriptedServer.h"

#include <gtest/gtest.h>

#include <memory>

// Sets `game` up as on a first launch whose first-time-user events go out: an analytics channel through
// `analytics` that has answered ready, and a lobby connection to `lobby` (which drops heartbeats), so each
// event reaches the lobby as an "FTUE#" line.
inline void ConnectFirstLaunchEvents(GameManager& game, eng::DesktopAnalytics& analytics, ScriptedServer& lobby)
{
    game.firebaseManager = std::make_unique<FirebaseManager>(analytics);
    game.ftueManager = std::make_unique<FtueManager>(game);
    game.isFirstLaunch = true;
    for (int i = 0; i < 3 && !game.firebaseManager->isReady(); ++i) {
        analytics.Pump();
    }
    EXPECT_TRUE(game.firebaseManager->isReady());
    lobby.Ignore("pulse#.*");
    SocketManager::Instance().lobbySocket = std::make_unique<LobbyServerRequest>();
    SocketManager::Instance().lobbySocket->ConnectToServer("127.0.0.1", lobby.Port(), "Lobby");
    EXPECT_TRUE(lobby.WaitForClient());
}
