#pragma once

#include "core/FirebaseManager.h"
#include "core/FtueManager.h"

#include <string_view>

// The screens' reach into the game manager's analytics channels: a named event (with a parameter or
// without), and a first-time-user event of type "FTUE". Each does nothing before its channel exists.
class GameAnalytics {
public:
    GameAnalytics() = delete;

    static void Log(FirebaseManager::EventName eventName);
    static void Log(FirebaseManager::EventName eventName, std::string_view paramName, int paramValue);
    static void SendFtue(FtueManager::EventName eventName);
};
