/*
 * Keeps the round state of the table and turns state changes into actions on the view, the dice
 * camera and the listeners. Turn lines store the bounds and the active player first and then call
 * SetGameState, which picks the raise from those bounds and offers the turn, or passes on to
 * WaitForTurn when someone else acts. When a throw settles, the dice are gathered and the view
 * then shows the hand.
 */
#include "tables/dicepoker/DicePokerController.h"

#include "core/CustomEventManager.h"
#include "core/GameData.h"
#include "core/GameModelFactory.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "tables/dice/DiceManager.h"
#include "tables/dicepoker/DicePokerTableView.h"

#include <string>

ENG_REGISTER_COMPONENT(DicePokerController);

DicePokerController::~DicePokerController()
{
    // Only the registered controller clears the pointer, so destroying an old one late cannot wipe
    // out a newer one that has registered in OnCreate.
    if (instance == this) {
        instance = nullptr;
    }
}

void DicePokerController::OnCreate()
{
    instance = this;
    if (diceManager == nullptr) {
        for (DiceManager* candidate : eng::Object::FindObjectsOfType<DiceManager>(true)) {
            if (candidate->GetObject().Name() == "DiceView") {
                diceManager = candidate;
                break;
            }
        }
        if (diceManager != nullptr) {
            eng::Ref<DicePokerController> self(this);
            diceManager->OnDiceHighlightDone.Add(eng::Ref<eng::Component>(this), [] {});
            // The callback goes through the Ref and tests it, so it does nothing once Get returns
            // null.
            diceManager->OnRollAnimationDone.Add(eng::Ref<eng::Component>(this), [self] {
                if (DicePokerController* controller = self.Get()) {
                    controller->OnRollAnimationDone();
                }
            });
        }
    }
    // Dice Poker never computes extraChips; the base's check then always answers true.
    MiniGameManager::OnCreate();
    extraChips = 0;
    GameModelFactory::Instance().gameData.InitDicePokerData();
}

void DicePokerController::OnDestroyed()
{
    MiniGameManager::OnDestroyed();
    if (instance == this) {
        instance = nullptr;
    }
}

DicePokerTableView* DicePokerController::View() const
{
    return dynamic_cast<DicePokerTableView*>(view);
}

void DicePokerController::IsShow(bool value)
{
    isShow = value;
    if (DicePokerTableView* table = View()) {
        table->SetShowButtonText(value);
    }
}

void DicePokerController::SetGameState(GameState state)
{
    const GameModelFactory& models = GameModelFactory::Instance();
    // The active player's name must already be stored when this runs, since it alone decides whose
    // turn a Start is.
    const bool usersTurn = models.gameData.activeUserName == models.userDetails.Name();
    DicePokerTableView* table = View();
    // Another player's turn that begins while the user's turn still stands (the user folded or showed and
    // the server moved on) is a new turn, not a repeat: the user's turn ends with everything it holds.
    const bool turnPassesOn = state == GameState::Start && !usersTurn;
    if (state == GameState::Start && usersTurn) {
        // The same turn offered again before the user answered: the bounds and offers are the new ones,
        // and the raise stays on the side (smallest or largest) the user chose.
        const bool offeredAgain = currentState == GameState::Start && table != nullptr &&
                                  table->userTurn.GetStage() == UserTurn::Stage::Offered;
        // The amount is taken from the bounds now stored. If the user had chosen the largest and
        // the bounds move from 50-100 to 60-120, a repeated offer gives 120, while a new turn goes
        // back to the smallest, 60.
        SetRaiseAmount(offeredAgain ? raiseIsMin : true);
        if (table != nullptr) {
            table->OfferUserTurn();
        }
        if (offeredAgain) {
            // A repeated offer leaves both stored states alone and raises no event.
            return;
        }
    } else if (state == currentState && !turnPassesOn) {
        return;
    }
    eng::Log::Info("Mini Game state is changing from   " + std::string(GameStateName(currentState)) +
                   "   to  ----------------------------------" + std::string(GameStateName(state)));
    previousState = currentState;
    currentState = state;

    switch (state) {
    case GameState::WaitingToStart: diceSeen = false; break;
    case GameState::RoundEnd:
        if (diceManager != nullptr) {
            diceManager->SetDiceCameraEnabled(false);
        }
        break;
    case GameState::Start:
        if (!usersTurn) {
            if (table != nullptr) {
                table->userTurn.End("another player's turn");
            }
            // currentState is Start by now, so the nested call is not taken for a repeat even if
            // the table was waiting before. It raises WaitForTurn, and the return keeps Start from
            // being raised as well.
            SetGameState(GameState::WaitForTurn);
            return;
        }
        break;
    default: break;
    }
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::OnMiniGameStateChanged, {state});
}

void DicePokerController::SetRaiseAmount(bool isMin)
{
    raiseIsMin = isMin;
    raiseChips = isMin ? minBet : maxBet;
    if (DicePokerTableView* table = View()) {
        table->UpdateBetAmountInHUD(isMin);
    }
}

std::optional<std::int32_t> DicePokerController::RaiseOnScreen() const
{
    const std::int32_t amount = RaiseChoice();
    if (!CanRaise(amount)) {
        return std::nullopt;
    }
    return amount;
}

bool DicePokerController::CanRaise(std::int32_t amount) const
{
    // Staking everything is allowed: with 500 table chips, 500 passes, while 501 and 0 do not.
    return amount > 0 && amount <= GameModelFactory::Instance().userDetails.InChips();
}

void DicePokerController::RollDices()
{
    if (diceManager != nullptr) {
        diceManager->SetDicesFace();
    }
}

void DicePokerController::OnRollAnimationDone()
{
    if (diceManager == nullptr) {
        return;
    }
    eng::Ref<DicePokerController> self(this);
    diceManager->MoveDiceToNumbers(
        false,
        [self] {
            DicePokerController* controller = self.Get();
            // The controller and its view are looked up when the move ends, as either may be gone
            // by then.
            if (DicePokerTableView* table = controller != nullptr ? controller->View() : nullptr) {
                table->SetPlayerSuit();
            }
        },
        true);
}
