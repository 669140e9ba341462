/*
 * Passes an event, with or without one named whole-number value, to the game manager's analytics
 * manager, and drops it quietly when either manager is absent.
 */
#include "social/SocialAnalytics.h"

#include "core/GameManager.h"

void SocialAnalytics::Log(FirebaseManager::EventName eventName)
{
    GameManager* manager = GameManager::Existing();
    if (manager != nullptr && manager->firebaseManager) {
        manager->firebaseManager->LogEvent(eventName);
    }
}

void SocialAnalytics::Log(FirebaseManager::EventName eventName, std::string_view paramName, int paramValue)
{
    GameManager* manager = GameManager::Existing();
    if (manager != nullptr && manager->firebaseManager) {
        manager->firebaseManager->LogEvent(eventName, paramName, paramValue);
    }
}
