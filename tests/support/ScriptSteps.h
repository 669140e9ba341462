#pragma once

#include <string>

// Script lines (automation commands, one a line) that end-to-end runs of the casino binary share.
namespace scriptsteps {

// A start without a network: the launch hands over to the lobby, whose screens then settle for a second.
std::string ReachOfflineLobby();

// From the offline lobby's panel to the Six Dice table, up to its first betting window: `taps` taps on the
// number 1 with the 50,000 chip.
std::string OfflineSixDiceStakesOnOne(int taps);

// Online, once the guest is signed in: the lobby's Slots tile opens the slot machine, which then settles.
std::string OpenSlotMachineAfterSignIn();

// Leaves a table by its back button at `backPath` and the leave dialog's "Yes", checks that the lobby is
// back, and ends the run.
std::string LeaveTableToLobbyAndQuit(const std::string& backPath);

} // namespace scriptsteps
