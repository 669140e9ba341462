#pragma once

#include <string>

// Script lines (automation commands, one a line) that end-to-end runs of the casino binary share.
namespace scriptsteps {

// A start without a network: the launch hands over to the lobby, whose screens then settle for a second.
std::string ReachOfflineLobby();

// Leaves a table by its back button at `backPath` and the leave dialog's "Yes", checks that the lobby is
// back, and ends the run.
std::string LeaveTableToLobbyAndQuit(const std::string& backPath);

} // namespace scriptsteps
