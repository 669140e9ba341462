#include "support/ScriptSteps.h"

namespace scriptsteps {

std::string ReachOfflineLobby()
{
    return "waitlog \"EstablishConnection to MainMenu\" 30\n"
           "wait 1\n";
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
