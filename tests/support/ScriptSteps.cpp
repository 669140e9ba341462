/*
 * Builds automation scripts as strings of commands, each ended by a line feed, so that pieces can
 * be joined directly into a longer script.
 */
#include "support/ScriptSteps.h"

namespace scriptsteps {

std::string ReachOfflineLobby()
{
    return "waitlog \"EstablishConnection to MainMenu\" 30\n"
           "wait 1\n";
}

std::string OfflineSixDiceStakesOnOne(int taps)
{
    const std::string table = "Canvas/SixDiceTable/Table/";
    // The start-up is already part of this script; a caller does not put ReachOfflineLobby before
    // it.
    std::string script = ReachOfflineLobby() +
                         "click OfflineCanvas/OfflineGame/OfflineGamePar/SixDice\n"
                         "waitlog \"<<Offline>> FinalAmount\" 40\n"
                         "wait 0.5\n"
                         "toggle " + table + "BetChips/50000 on\n";
    // The chip is chosen once, before the taps: 3 taps give one toggle and three click lines, 0
    // taps only the toggle.
    for (int i = 0; i < taps; ++i) {
        script += "click " + table + "Numbers/1\n";
    }
    return script;
}

std::string OpenSlotMachineAfterSignIn()
{
    return "waitlog \"Login to MainMenu\" 300\n"
           "wait 2\n"
           "click Canvas/Lobby/GameList/Content/WidgetThree/WidgetThree\n"
           "waitlog \"Slots State: Enter --> Enter\" 30\n"
           "wait 4\n";
}

std::string LeaveTableToLobbyAndQuit(const std::string& backPath)
{
    return "wait 1\n"
           "click " + backPath + "\n"
           "wait 0.5\n"
           "clicktext Yes\n"
           "wait 3\n"
           "expect Canvas/Lobby active\n"
           "quit\n";
}

} // namespace scriptsteps
