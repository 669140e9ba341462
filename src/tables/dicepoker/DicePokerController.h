#pragma once

#include "tables/MiniGameManager.h"

#include <cstdint>
#include <optional>

class DiceManager;
class DicePokerTableView;

// The round controller of a Dice Poker table: the round state with its actions (the play buttons of the
// user's turn, the dice camera at the round's end), the raise the next "raise#" sends with the turn's
// bounds, and what the turn offers (show or side show). A component the scene places on the table
// screen's object; one per table scene.
//
// `Instance()` is the controller of the current scene, and null once it is destroyed.
class DicePokerController : public MiniGameManager {
public:
    static constexpr std::int32_t raiseCoins = 0;

    ~DicePokerController() override;

    static DicePokerController* Instance() { return instance; }

    void OnCreate() override;
    void OnDestroyed() override;

    // Ignores a repeated state; otherwise stores it, acts on it and raises OnMiniGameStateChanged. A turn
    // of another player (Start while someone else acts) passes on to WaitForTurn and raises only that,
    // also when the user's own turn was still standing. A Start for the user always reaches his turn: a
    // turn still unanswered takes the new bounds and offers, an answered one gives way to a new turn.
    void SetGameState(GameState state) override;

    // Forgets the round state without acting on it or raising anything, so the next state applies even
    // when it equals the one held before (a rejoin).
    void ForgetRoundState() { currentState = GameState::None; }

    // The raise becomes the turn's smallest (isMin) or largest, and the screen shows it.
    void SetRaiseAmount(bool isMin);
    // The bound chosen as the raise: what the screen shows and BET sends (the bet lines of the round
    // overwrite raiseChips).
    std::int32_t RaiseChoice() const { return raiseIsMin ? minBet : maxBet; }
    // The chosen bound, or nothing when it is no raise the user can make: 0 or less, or more than his
    // table chips.
    std::optional<std::int32_t> RaiseOnScreen() const;
    // A raise of `amount` is one the user can make: above 0 and within his table chips.
    bool CanRaise(std::int32_t amount) const;
    bool RaiseIsMin() const { return raiseIsMin; }
    void SetRaiseAmount(std::int32_t amount) { raiseChips = amount; }
    void SetBetBounds(std::int32_t min, std::int32_t max)
    {
        minBet = min;
        maxBet = max;
    }
    // The recorded throw landing on the round model's five dice.
    void RollDices();
    // The throw has settled: the dice gather on one spot, then the screen shows the user's hand.
    void OnRollAnimationDone();

    bool IsShow() const { return isShow; }
    // Also sets the Show button's caption.
    void IsShow(bool value);

    DicePokerTableView* View() const;

    DiceManager* diceManager = nullptr;
    std::int32_t raiseChips = 0;
    std::int32_t minBet = 0;
    std::int32_t maxBet = 0;
    bool diceSeen = false;
    bool isShowButtonEnabled = false;

private:
    static inline DicePokerController* instance = nullptr;
    bool isShow = false;
    bool raiseIsMin = true;
};
