/*
 * Corrects the lobby's balance by given-up charges and early purchases until the lobby names its
 * next figure.
 */
#include "slots/SlotsMachineBalance.h"

#include "core/SaturatingMath.h"

#include <algorithm>

void SlotsMachineBalance::LobbyNamed(std::int64_t chips, bool atRest)
{
    if (lobbyChips >= 0 && atRest) {
        // Measured from the figure shown: what a purchase answer or a given-up charge moved already is no rise.
        const std::int64_t rise = SaturatingMath::Subtract(chips, Shown(lobbyChips));
        unexplainedRise = SaturatingMath::Add(unexplainedRise, std::max<std::int64_t>(0, rise));
    }
    lobbyChips = chips;
    // Cleared only after the rise was measured, because Shown needs both corrections for that.
    givenUpCharge = 0;
    purchaseAhead = 0;
}

void SlotsMachineBalance::ChargeGivenUp(std::int64_t charge)
{
    givenUpCharge = SaturatingMath::Add(givenUpCharge, std::max<std::int64_t>(0, charge));
}

// With an unexplained rise of 300, an answer for 500 finds 300 already counted, returns 200 and
// leaves a rise of 0.
std::int64_t SlotsMachineBalance::PurchaseAnswered(std::int64_t chips)
{
    if (chips <= 0) {
        return 0;
    }
    const std::int64_t counted = std::min(chips, unexplainedRise);
    unexplainedRise -= counted;
    const std::int64_t ahead = chips - counted;
    purchaseAhead = SaturatingMath::Add(purchaseAhead, ahead);
    return ahead;
}

std::int64_t SlotsMachineBalance::Shown(std::int64_t lobby) const
{
    // A lobby figure of 100 with 250 given up shows 0, not -150.
    return std::max<std::int64_t>(0, SaturatingMath::Add(SaturatingMath::Subtract(lobby, givenUpCharge), purchaseAhead));
}
