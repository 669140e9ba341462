#pragma once

#include "core/FirebaseManager.h"

#include <string_view>

// The analytics events of the social screens, through the game manager's analytics manager (nothing
// without one).
class SocialAnalytics {
public:
    SocialAnalytics() = delete;

    static void Log(FirebaseManager::EventName eventName);
    static void Log(FirebaseManager::EventName eventName, std::string_view paramName, int paramValue);
};
