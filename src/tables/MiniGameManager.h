#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <string_view>

class TableViewBase;

// The round controller of a table game: it holds the round state, the pot and the chips the user holds
// beyond what the table asks, joins the table on its first frame and re-initialises it after a reconnection.
// Each table game derives its controller from it; a component on the table view's own object.
class MiniGameManager : public eng::Component {
public:
    enum class GameState : std::int32_t {
        None = 0,
        WaitingToStart = 1,
        Start = 2,
        BettingTime = 3,
        WaitingForResponse = 4,
        WaitingForRandomNumbers = 5,
        DiceRoll = 6,
        DiceEffects = 7,
        DiceWinnings = 8,
        RoundEnd = 9,
        WaitForTurn = 10,
        TurnOver = 11,
        ShowOpponentNumber = 12,
        GameOver = 13,
        SeatCancelled = 14,
        ReconnectPeriodEnded = 15,
        ReconnectSeatCancelled = 16,
    };

    static std::string_view GameStateName(GameState state);

    // Takes the table view of its own object, then computes extraChips (HasEnoughChipsToPlay without the
    // popup). Derived controllers call it from their own creation step.
    void OnCreate() override;
    // Becomes the game manager's current controller and sends the join (GameInit, or RejoinGame when
    // rejoining) through the current game type's request object.
    void OnFirstFrame() override;
    // Stops being the game manager's current controller, so nothing reaches a controller that is gone.
    void OnDestroyed() override;

    // The base only stores the state; each game's controller replaces it (ignores a repeated state, stores,
    // acts, raises OnMiniGameStateChanged).
    virtual void SetGameState(GameState state);
    GameState GetGameState() const { return currentState; }
    // True when extraChips is 0 or more; with showPopup and too few chips the view's low-balance dialog
    // comes first. Overrides compute extraChips and then call this.
    virtual bool HasEnoughChipsToPlay(bool showPopup);
    // The user's stakes of the running round that the table has not counted yet; the base has none.
    virtual std::int64_t UnsettledStakes() const { return 0; }
    // The ante the running round has still to take from the user's balance; the base owes none.
    virtual std::int64_t AnteOwed() const { return 0; }
    // The table connection came back: game state InGame and "ReGameInit#".
    void OnReconnected();

    std::int64_t ExtraChips() const { return extraChips; }
    void ExtraChips(std::int64_t value) { extraChips = value; }

    GameState currentState = GameState::None;
    GameState previousState = GameState::None;
    // The table view on the same object (non-owning; both live and die with that object).
    TableViewBase* view = nullptr;
    std::int32_t potAmount = 0;
    // The part of the unsettled stakes that the last table line naming the user's balance did not cover
    // (TableBalance): taking the stakes back does not hand it back. Lives with the stakes it belongs to.
    std::int64_t stakesShortOfBalance = 0;

protected:
    std::int64_t extraChips = 0;
};
