#pragma once

#include "slots/SlotsGameData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// What the spin controller needs from the slot screen: the screen is a component on the controller's
// object that also derives from this interface, and the controller finds it there on its first frame.
//
// The controller calls the operations below for every visible step; the screen answers by calling the
// controller back (SlotsGameController):
// - OnClickSpin: the spin button, the auto-spin start and the delayed next spin (DoSpinOrAutoSpin).
// - OnSlotsStopped: the last reel has come to rest after SetReelCardsAndSpinTime.
// - OnResultLineDrawComplete: a line handed to ShowResult has been drawn with its hand effect.
// - OnResultGratificationsComplete: the win effect of ShowWinEffect has been counted up.
// - OnPostResultEnd: the post-result delay of OnPostResult is over.
// - IncrementBet, SetMinBet, SetMaxBet: the stake buttons; OnClickLeave: the leave dialog's "Leave" and
//   the low-balance dialog's lobby action.
// and reads its state through GetGameState, userChips, betAmount, winAmount, isMinBet and isMaxBet.
class SlotsMachineView {
public:
    enum class LineMarkerColour { White, Red };

    virtual ~SlotsMachineView() = default;

    // The spin begins: buttons off, sounds, reels turning. Also cancels a pending automatic next spin, so
    // a tap and the timer never start two spins.
    virtual void StartSpin() = 0;
    // The texts: win = winAmount, chips = userChips, stake = betAmount x 9 (with the bet buttons).
    virtual void UpdateWinAmount() = 0;
    virtual void UpdateChips() = 0;
    // Counts the chips text from `from` to `to` over 0.6 s, then calls `counted` (at once, no delay).
    virtual void UpdateChips(std::int64_t from, std::int64_t to, std::function<void()> counted) = 0;
    virtual void UpdateBetAmount() = 0;
    // The low-balance dialog: with `hasMinimum` its action lowers the stake (SetMaxBet), else it leaves.
    virtual void ShowNotEnoughChipsPopup(bool hasMinimum) = 0;
    // Auto-spin off, spin buttons on.
    virtual void ResetButtons() = 0;
    // The result: reel `reel` stops on `cards` (rows 0 to 2) after `spinTime` seconds.
    virtual void SetReelCardsAndSpinTime(int reel, const std::array<std::string, SlotsGameData::Rows>& cards,
                                         float spinTime) = 0;
    // Draws one scored line (null: nothing to draw).
    virtual void ShowResult(const SlotsGameData::SlotLineResult* line) = 0;
    virtual void HideResult() = 0;
    virtual void SetLineMarkerColour(LineMarkerColour colour) = 0;
    virtual void ShowWinEffect(SlotsGameData::WinEffect effect) = 0;
    // Shows a pending free spin, then calls OnPostResultEnd (after 3.5 s with a free spin, else at once).
    virtual void OnPostResult() = 0;
    // The end of a spin: the next spin after 2 s when auto-spin or a free spin is due, else the buttons.
    virtual void DoSpinOrAutoSpin() = 0;
    // Stops the reels on the next frame without a result and continues as after a spin.
    virtual void EnableCancelSpin() = 0;
    // Spin and bet buttons back on, unless a spin is between Spinning and PostResult.
    virtual void SetButtonsOnPurchaseSuccess() = 0;

    // Auto-spin is on; paid spins made in the running auto-spin run (the controller counts them).
    bool isAutoSpin = false;
    std::int32_t autoSpinCounter = 0;
};
