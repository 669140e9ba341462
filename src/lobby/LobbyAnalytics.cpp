/*
 * Looks the game manager up on each call and tests the one channel it needs, so an event sent too
 * early is dropped, not queued for later.
 */
#include "lobby/LobbyAnalytics.h"

#include "core/GameManager.h"

void LobbyAnalytics::Log(FirebaseManager::EventName eventName)
{
    GameManager* manager = GameManager::Existing();
    if (manager != nullptr && manager->firebaseManager) {
        manager->firebaseManager->LogEvent(eventName);
    }
}

void LobbyAnalytics::SendFtue(FtueManager::EventName eventName)
{
    GameManager* manager = GameManager::Existing();
    if (manager != nullptr && manager->ftueManager) {
        manager->ftueManager->sendUserActionsToServer("FTUE", eventName);
    }
}
