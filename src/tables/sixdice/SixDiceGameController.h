#pragma once

#include "tables/MiniGameManager.h"

#include <cstdint>
#include <map>

class DiceManager;
class SixDiceTableView;

// The round controller of a Six Dice table: the round state with its actions (the throw 1.1 s after the
// dice roll, the dice onto their numbers, the won numbers lit), and the user's stake on each number. A
// component the Six Dice table screen adds to its own object; one per table scene.
//
// `Instance()` is the controller of the current scene, and null once it is destroyed, so a late offline
// step or seat record never reaches a controller that is gone.
class SixDiceGameController : public MiniGameManager {
public:
    static constexpr float RollDelaySeconds = 1.1f;
    static constexpr const char* BettingClosedSound = "Audio/SixDice/BettingClosed";

    ~SixDiceGameController() override;

    static SixDiceGameController* Instance() { return instance; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

    // Ignores a repeated state; otherwise stores it (previousState too), acts on it and raises
    // OnMiniGameStateChanged.
    void SetGameState(GameState state) override;
    // extraChips = the table chips beyond the stake level's entry minimum, then the base's check.
    bool HasEnoughChipsToPlay(bool showPopup) override;

    // Every number's stake back to 0.
    void ResetBetData();
    // The stakes of the round that no result has paid or taken yet: those of a round from its start until
    // its winnings; 0 once the winnings settled them, though they stay in sixDiceBetDetails until the next
    // round's countdown.
    std::int64_t UnsettledStakes() const override;
    // The round's ante while its "Start" has come and its "FinalAmount" has not: the balance shown still
    // holds it, so a stake must leave it there.
    std::int64_t AnteOwed() const override;
    // The table's "Start" opened a round whose ante is still to be taken.
    void RoundStartsOwingTheAnte() { anteOwed = true; }
    // The table's "FinalAmount" took the ante, or its "Refresh" named the balance as the round stands.
    void AnteTaken() { anteOwed = false; }
    // The throw with the round model's faces, when the round is still at the dice roll.
    void RollDices();
    // The dice view's "dice settled": they slide onto their numbers.
    void OnRollAnimationDone();
    // The dice onto their numbers and the user's won numbers lit (nothing without a winnings entry).
    void OnDiceHighlightDone();

    SixDiceTableView* View() const;

    // The user's stake on each number 1 to 6 of the current round; 0 is no stake.
    std::map<std::int32_t, std::int64_t> sixDiceBetDetails{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
    DiceManager* diceManager = nullptr;

private:
    static inline SixDiceGameController* instance = nullptr;
    int rollSubscription = 0;
    // Counts dice rolls, so a delayed throw of an earlier roll never starts in a later one.
    std::uint64_t rollSerial = 0;
    bool anteOwed = false;
};
