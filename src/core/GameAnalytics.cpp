/*
 * Forwards screen events to the FirebaseManager and FtueManager held by the game manager. The
 * manager is looked up at each call through Existing, and an event sent while the manager or its
 * channel is missing is dropped, not queued for later.
 */
#include "core/GameAnalytics.h"

#include "core/GameManager.h"

void GameAnalytics::Log(FirebaseManager::EventName eventName)
{
    GameManager* manager = GameManager::Existing();
    if (manager != nullptr && manager->firebaseManager) {
        manager->firebaseManager->LogEvent(eventName);
    }
}

void GameAnalytics::Log(FirebaseManager::EventName eventName, std::string_view paramName, int paramValue)
{
    GameManager* manager = GameManager::Existing();
    if (manager != nullptr && manager->firebaseManager) {
        manager->firebaseManager->LogEvent(eventName, paramName, paramValue);
    }
}

void GameAnalytics::SendFtue(FtueManager::EventName eventName)
{
    GameManager* manager = GameManager::Existing();
    if (manager != nullptr && manager->ftueManager) {
        manager->ftueManager->sendUserActionsToServer("FTUE", eventName);
    }
}
