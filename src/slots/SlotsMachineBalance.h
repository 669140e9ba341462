#pragma once

#include <cstdint>

// The balance the slot machine shows and stakes from, online: the lobby's last figure less the charges of
// spins the machine gave up on (the lobby plays them; their answers are dropped and name no balance), plus
// a purchase whose answer came before the lobby's balance line that counts it. A purchase counts once
// whichever of its two lines comes first: a purchase answer finds the rise of the balance lines that came
// at rest before it since the last spin's charge, and counts only what that rise does not explain (a line
// during a spin is that spin's count, never a purchase's).
class SlotsMachineBalance {
public:
    // A balance line of the lobby named `chips` (`atRest`: while no spin waited for or showed its answer):
    // it counts every spin the lobby played and every purchase it credited, so nothing stays outstanding.
    void LobbyNamed(std::int64_t chips, bool atRest);
    // The running spin's wait was given up with its charge still owed to the lobby.
    void ChargeGivenUp(std::int64_t charge);
    // A spin was charged: a rise of the lobby's figure before it explains no later purchase.
    void SpinCharged() { unexplainedRise = 0; }
    // A purchase answer for `chips`: what the shown figure grows by (0 when a balance line counted it).
    std::int64_t PurchaseAnswered(std::int64_t chips);
    // The figure the machine shows for the lobby's `lobbyChips`.
    std::int64_t Shown(std::int64_t lobbyChips) const;

private:
    // The lobby's figure at its last balance line; below 0 before the first.
    std::int64_t lobbyChips = -1;
    std::int64_t unexplainedRise = 0;
    std::int64_t givenUpCharge = 0;
    std::int64_t purchaseAhead = 0;
};
