#pragma once

#include "core/FirebaseManager.h"
#include "core/FtueManager.h"

// The lobby screens' reach into the game manager's analytics channels: a named event, and a first-time-user
// event of type "FTUE". Both do nothing before the channels exist.
class LobbyAnalytics {
public:
    LobbyAnalytics() = delete;

    static void Log(FirebaseManager::EventName eventName);
    static void SendFtue(FtueManager::EventName eventName);
};
