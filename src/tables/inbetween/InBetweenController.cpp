/*
 * Holds the state of the round and the values of the running turn, and raises an event when a
 * state is applied. The controller enters itself as the scene's instance on creation and leaves on
 * destruction. The values of a turn are public fields for other table code to read and write;
 * ClearDataForNewTurn resets the ones that must not carry over.
 */
#include "tables/inbetween/InBetweenController.h"

#include "core/CustomEventManager.h"
#include "core/GameBetData.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "engine/core/Log.h"
#include "tables/inbetween/InBetweenGameData.h"
#include "tables/inbetween/InBetweenTableView.h"

InBetweenController::~InBetweenController()
{
    // A newer controller may already have taken the slot; the check keeps this one from clearing
    // it.
    if (instance == this) {
        instance = nullptr;
    }
}

void InBetweenController::OnCreate()
{
    instance = this;
    MiniGameManager::OnCreate();
    GameModelFactory::Instance().gameData.InitInbetweenData();
}

void InBetweenController::OnFirstFrame()
{
    MiniGameManager::OnFirstFrame();
    HasEnoughChipsToPlay(false);
}

void InBetweenController::OnDestroyed()
{
    MiniGameManager::OnDestroyed();
    if (instance == this) {
        instance = nullptr;
    }
}

InBetweenTableView* InBetweenController::View() const
{
    // Null when there is no view or it is of another class.
    return dynamic_cast<InBetweenTableView*>(view);
}

void InBetweenController::SetGameState(GameState state)
{
    const GameModelFactory& models = GameModelFactory::Instance();
    // Another player's turn always applies as WaitForTurn, as every turn line of his restarts his timer;
    // the user's Start standing must not swallow it.
    const bool othersTurn = state == GameState::Start && models.gameData.activeUserName != models.userDetails.Name();
    if (othersTurn) {
        state = GameState::WaitForTurn;
    } else if (state == currentState) {
        return;
    }
    // Stored before the event is raised, so a listener that reads the state sees the new one.
    currentState = state;
    eng::Log::Info("In Between round state: " + std::string(GameStateName(state)));
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::OnMiniGameStateChanged, {state});
}

std::int64_t InBetweenController::RequiredChips(bool online, std::int64_t ante, std::int64_t pot,
                                                std::int64_t offlineAnte, std::int64_t offlineMinBet)
{
    if (!online) {
        return offlineAnte + 2 * offlineMinBet;
    }
    // With an ante of 100, a pot of 300 needs 200 chips, a pot of 60 needs 120 and an empty pot
    // needs 300.
    if (pot >= ante && pot > 0) {
        return 2 * ante;
    }
    if (pot > 0) {
        return 2 * pot;
    }
    return 3 * ante;
}

bool InBetweenController::HasEnoughChipsToPlay(bool showPopup)
{
    const GameManager* manager = GameManager::Existing();
    // Without a game manager the table counts as online with an ante of 0.
    const bool online = manager == nullptr || manager->isOnline;
    const std::int64_t ante = manager != nullptr && manager->gameBetData ? manager->gameBetData->ante : 0;
    const GameModelFactory& models = GameModelFactory::Instance();
    const std::int64_t required =
        RequiredChips(online, ante, potAmount, models.gameData.ibOfflineAnte, models.gameData.ibOfflineMinBet);
    extraChips = models.userDetails.InChips() - required;
    return MiniGameManager::HasEnoughChipsToPlay(showPopup);
}

float InBetweenController::PayoutPosition(std::uint8_t row)
{
    switch (row) {
    case 0: return 0.0f;
    case 1: return 0.19f;
    case 2: return 0.4f;
    case 3: return 0.59f;
    default: return 1.0f;
    }
}

void InBetweenController::ClearWinningPlayers()
{
    winningPlayers.clear();
    coinsWon = 0;
    winningJackpotPlayer.clear();
    chipsWon = 0;
}

void InBetweenController::ClearDataForNewTurn()
{
    raiseChips = 0;
    raiseCoins = 0;
    extraBet = 0;
    ClearWinningPlayers();
    isJackpotEnabled = false;
    // The count restarts with the turn, so a late reply to an earlier raise is not taken for an
    // answer to a new one. The user's jackpot permission and the refusal flag are left as they
    // are.
    userRaisesUnanswered = 0;
}

bool InBetweenController::TakeRaiseReply()
{
    if (userRaisesUnanswered <= 0) {
        return false;
    }
    userRaisesUnanswered -= 1;
    return true;
}

void InBetweenController::AddWinningPlayer(const std::string& name)
{
    winningPlayers.push_back(name);
}

void InBetweenController::SetPayoutValue(std::uint8_t row)
{
    PayoutHighlightValue = PayoutPosition(row);
}
