/*
 * Ties a table's round controller to the game manager and the server. The first frame files the
 * controller as the current one, installs the reconnect hook and asks to join; destruction
 * withdraws the filing. After a lost connection, control runs from the hook through
 * CurrentReconnectAction to OnReconnected. The hook is a free function that looks the controller
 * up at each call, so it holds no pointer to one particular table.
 */
#include "tables/MiniGameManager.h"

#include "core/GameManager.h"
#include "engine/core/Object.h"
#include "net/SocketManager.h"
#include "tables/GameServerRequest.h"
#include "tables/TableViewBase.h"

namespace {

// The connection manager's way to reach the controller after a table reconnects: the current controller's
// reconnection step, guarded by a handle so a controller destroyed meanwhile is not called.
std::function<void()> CurrentReconnectAction()
{
    GameManager* manager = GameManager::Existing();
    MiniGameManager* controller = manager == nullptr ? nullptr : manager->currentGameManager;
    // Between tables there is no controller, and the empty function tells the caller that there is
    // nothing to run.
    if (controller == nullptr) {
        return nullptr;
    }
    eng::Ref<MiniGameManager> handle(controller);
    return [handle] {
        if (MiniGameManager* alive = handle.Get()) {
            alive->OnReconnected();
        }
    };
}

} // namespace

std::string_view MiniGameManager::GameStateName(GameState state)
{
    switch (state) {
    case GameState::None: return "None";
    case GameState::WaitingToStart: return "WaitingToStart";
    case GameState::Start: return "Start";
    case GameState::BettingTime: return "BettingTime";
    case GameState::WaitingForResponse: return "WaitingForResponse";
    case GameState::WaitingForRandomNumbers: return "WaitingForRandomNumbers";
    case GameState::DiceRoll: return "DiceRoll";
    case GameState::DiceEffects: return "DiceEffects";
    case GameState::DiceWinnings: return "DiceWinnings";
    case GameState::RoundEnd: return "RoundEnd";
    case GameState::WaitForTurn: return "WaitForTurn";
    case GameState::TurnOver: return "TurnOver";
    case GameState::ShowOpponentNumber: return "ShowOpponentNumber";
    case GameState::GameOver: return "GameOver";
    case GameState::SeatCancelled: return "SeatCancelled";
    case GameState::ReconnectPeriodEnded: return "ReconnectPeriodEnded";
    case GameState::ReconnectSeatCancelled: return "ReconnectSeatCancelled";
    }
    // Reached only by a number cast to GameState from outside its listed values, as each of those
    // returns above.
    return "Unknown";
}

void MiniGameManager::OnCreate()
{
    view = GetObject().GetComponent<TableViewBase>();
    // The call is virtual, so a derived override runs here and needs view to be set already. The
    // result is dropped because only the stored chips matter at this point.
    HasEnoughChipsToPlay(false);
}

void MiniGameManager::OnFirstFrame()
{
    GameManager* manager = GameManager::Existing();
    if (manager == nullptr) {
        return;
    }
    // Filed before the request goes out, so that code reached from the send already finds this
    // controller.
    manager->currentGameManager = this;
    SocketManager::Instance().hooks.tableReconnectAction = CurrentReconnectAction;
    GameServerRequest::SendToCurrentGame(manager->isRejoin ? ServerRequestBase::GameRequests::RejoinGame
                                                           : ServerRequestBase::GameRequests::GameInit);
}

void MiniGameManager::OnDestroyed()
{
    GameManager* manager = GameManager::Existing();
    // Clears the slot only while it is this controller's own. If the next table's controller has
    // filed itself first, nulling it here would cut that one off.
    if (manager != nullptr && manager->currentGameManager == this) {
        manager->currentGameManager = nullptr;
    }
}

void MiniGameManager::SetGameState(GameState state)
{
    currentState = state;
}

bool MiniGameManager::HasEnoughChipsToPlay(bool showPopup)
{
    // Exactly 0 is enough: -1 shows the dialog and returns false, 0 shows nothing and returns
    // true.
    if (showPopup && extraChips < 0 && view != nullptr) {
        view->ShowNotEnoughChips();
    }
    return extraChips >= 0;
}

void MiniGameManager::OnReconnected()
{
    // Without a game manager only the state change is skipped; the request below is still made.
    if (GameManager* manager = GameManager::Existing()) {
        manager->SetGameState(GameManager::GameState::InGame);
    }
    GameServerRequest::SendToCurrentGame(ServerRequestBase::GameRequests::ReGameInit);
}
