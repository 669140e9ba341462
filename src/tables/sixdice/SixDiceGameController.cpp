/*
 * Drives a Six Dice round from its state changes and keeps the user's stakes. SetGameState is the
 * centre: it records the new state, runs that state's action on the dice view, table view or round
 * model, and then raises the change event. A dice roll goes on through a timer to RollDices, and
 * the dice view's callback later brings the settled dice to their numbers. The stake map and the
 * ante flag answer how much of the shown balance is already spoken for, which depends on the
 * current state.
 */
#include "tables/sixdice/SixDiceGameController.h"

#include "core/GameBetData.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/SaturatingMath.h"
#include "core/TimerPool.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "tables/dice/DiceManager.h"
#include "tables/sixdice/SixDiceGameData.h"
#include "tables/sixdice/SixDiceTableView.h"

#include <algorithm>

namespace {

void PlayEffect(const std::string& path)
{
    GameManager* manager = GameManager::Existing();
    if (manager != nullptr && manager->services.playEffect) {
        manager->services.playEffect(path);
    }
}

} // namespace

SixDiceGameController::~SixDiceGameController()
{
    // Another controller may have registered itself since, and clearing the pointer
    // unconditionally would unregister that one. OnDestroyed makes the same check, so running both
    // is harmless.
    if (instance == this) {
        instance = nullptr;
    }
}

void SixDiceGameController::OnCreate()
{
    instance = this;
    MiniGameManager::OnCreate();
    GameModelFactory::Instance().gameData.InitSixDiceData();
    if (diceManager == nullptr) {
        // The dice view is a root of the table scene; searched among the active objects first.
        DiceManager* found = nullptr;
        for (DiceManager* candidate : eng::Object::FindObjectsOfType<DiceManager>(true)) {
            if (candidate->GetObject().Name() == "DiceView") {
                found = candidate;
                break;
            }
        }
        if (found != nullptr) {
            diceManager = found;
            // The callback looks the controller up through the reference on each call, so it does
            // nothing once the controller is gone.
            eng::Ref<SixDiceGameController> self(this);
            rollSubscription = diceManager->OnRollAnimationDone.Add(eng::Ref<eng::Component>(this), [self] {
                if (SixDiceGameController* controller = self.Get()) {
                    controller->OnRollAnimationDone();
                }
            });
        }
    }
}

void SixDiceGameController::OnFirstFrame()
{
    MiniGameManager::OnFirstFrame();
    sixDiceBetDetails = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
}

void SixDiceGameController::OnDestroyed()
{
    MiniGameManager::OnDestroyed();
    if (instance == this) {
        instance = nullptr;
    }
}

SixDiceTableView* SixDiceGameController::View() const
{
    return dynamic_cast<SixDiceTableView*>(view);
}

void SixDiceGameController::SetGameState(GameState state)
{
    eng::Log::Info("Mini Game state is changing from   " + std::string(GameStateName(currentState)) +
                   "   to  ----------------------------------" + std::string(GameStateName(state)));
    // Leaving here keeps previousState as the state before the current one, and a repeated
    // DiceRoll neither schedules a second throw nor raises the event again.
    if (state == currentState) {
        return;
    }
    previousState = currentState;
    currentState = state;

    switch (state) {
    case GameState::Start:
        // A new round's stakes, or a refresh's: nothing of them is short of the balance yet.
        stakesShortOfBalance = 0;
        break;
    case GameState::WaitingToStart:
        anteOwed = false;
        ResetBetData();
        // Passing false empties the faces, winnings and table totals of the last round but leaves
        // the players in their seats.
        GameModelFactory::Instance().gameData.ClearSixDiceData(false);
        // The answer is not used here; the call recomputes extraChips from the present balance
        // before the next round.
        HasEnoughChipsToPlay(false);
        break;
    case GameState::DiceRoll: {
        if (SixDiceTableView* table = View()) {
            table->VibrateDiceHolder();
        }
        // The timer keeps the number of its own roll. If roll 4 is still waiting when roll 5
        // begins, its callback finds 5 instead of 4 and leaves the throw to the newer timer.
        const std::uint64_t serial = ++rollSerial;
        eng::Ref<SixDiceGameController> self(this);
        TimerPool::Instance().Invoke(RollDelaySeconds, [self, serial] {
            SixDiceGameController* controller = self.Get();
            if (controller != nullptr && controller->rollSerial == serial) {
                controller->RollDices();
            }
        });
        // The betting-closed sound is left out when the roll follows WaitingForRandomNumbers;
        // coming from BettingTime, for example, it plays.
        if (previousState != GameState::WaitingForRandomNumbers) {
            PlayEffect(BettingClosedSound);
        }
        break;
    }
    case GameState::DiceWinnings:
        // The winnings counted the stakes, shortfall and all.
        stakesShortOfBalance = 0;
        if (diceManager != nullptr) {
            diceManager->MoveDiceToNumbers(true);
        }
        // This reads the user's winnings entry, so the round's entries and the user's index must
        // be in place before the state becomes DiceWinnings; otherwise no number is lit.
        OnDiceHighlightDone();
        break;
    case GameState::RoundEnd:
        if (diceManager != nullptr) {
            diceManager->SetDiceCameraEnabled(false);
        }
        break;
    default: break;
    }
    // Listeners hear of the change last, when currentState and the actions above are done, though
    // after DiceRoll the throw itself is still waiting on its timer.
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::OnMiniGameStateChanged, {state});
}

std::int64_t SixDiceGameController::UnsettledStakes() const
{
    switch (GetGameState()) {
    case GameState::Start:
    case GameState::BettingTime:
    case GameState::WaitingForRandomNumbers:
    case GameState::DiceRoll: break;
    default: return 0;
    }
    std::int64_t staked = 0;
    for (const auto& [number, stake] : sixDiceBetDetails) {
        (void)number;
        // A negative stake counts as 0 and cannot offset the others: stakes of 100, -50 and 200
        // give 300.
        staked = SaturatingMath::Add(staked, std::max<std::int64_t>(stake, 0));
    }
    return staked;
}

std::int64_t SixDiceGameController::AnteOwed() const
{
    if (!anteOwed || (GetGameState() != GameState::Start && GetGameState() != GameState::BettingTime)) {
        return 0;
    }
    // The joined level's ante: a table rejoined at launch has named none yet.
    const GameManager* manager = GameManager::Existing();
    const std::int64_t ante = manager != nullptr && manager->gameBetData ? manager->gameBetData->ante
                                                                         : GameModelFactory::Instance().gameData.ante;
    return std::max<std::int64_t>(0, ante);
}

void SixDiceGameController::ResetBetData()
{
    stakesShortOfBalance = 0;
    for (std::int32_t number = 1; number <= 6; ++number) {
        sixDiceBetDetails[number] = 0;
    }
}

bool SixDiceGameController::HasEnoughChipsToPlay(bool showPopup)
{
    const GameManager* manager = GameManager::Existing();
    const std::int64_t minimum = manager != nullptr && manager->gameBetData ? manager->gameBetData->minimumChipsToEnter : 0;
    // With 5000 chips and a minimum of 2000 this is 3000; with 1500 chips it is -500, so a
    // negative value means the balance is below the minimum. Without bet data the minimum is 0 and
    // the whole balance counts as extra.
    extraChips = SaturatingMath::Subtract(GameModelFactory::Instance().userDetails.InChips(), minimum);
    return MiniGameManager::HasEnoughChipsToPlay(showPopup);
}

void SixDiceGameController::RollDices()
{
    // The serial check in the timer only rules out a newer roll. This one covers a round that left
    // DiceRoll during the delay without another roll starting.
    if (currentState != GameState::DiceRoll || diceManager == nullptr) {
        return;
    }
    diceManager->SetDicesFace();
}

void SixDiceGameController::OnRollAnimationDone()
{
    if (diceManager != nullptr) {
        diceManager->MoveDiceToNumbers(false);
    }
}

void SixDiceGameController::OnDiceHighlightDone()
{
    const SixDiceGameData* model = GameModelFactory::Instance().gameData.sixDiceGameData.get();
    const PlayerDiceWinnings* entry = model == nullptr ? nullptr : model->UserWinnings();
    if (entry == nullptr) {
        return;
    }
    if (diceManager != nullptr) {
        diceManager->MoveDiceToNumbers(false);
    }
    SixDiceTableView* table = View();
    // The view takes positions from 0 while WinOnNumber takes numbers from 1, so position 2 is lit
    // for a win on number 3. The limit of 6 keeps a longer entry from naming a position beyond the
    // last number.
    for (std::size_t i = 0; i < entry->valueOnNumber.size() && i < 6; ++i) {
        if (table != nullptr && entry->WinOnNumber(static_cast<int>(i) + 1) > 0) {
            table->HighlightWonNumber(static_cast<int>(i));
        }
    }
}
