/*
 * Passes simulated server lines to a response interpreter within the call itself, and gives the
 * simulators a common seat picture and log prefix.
 */
#include "tables/OfflineTableServer.h"

#include "core/GameModelFactory.h"
#include "engine/core/Log.h"
#include "net/SocketManager.h"

#include <exception>

void OfflineTableServer::HandToInterpreter(const std::string& line)
{
    SocketCommunicationBase* filed = SocketManager::Instance().GetGameSocket(game);
    // This object's own interpreter serves both when no socket is filed and when the filed one has
    // no interpreter.
    ServerResponseBase* interpreter =
        filed != nullptr && filed->serverResponse ? filed->serverResponse.get() : serverResponse.get();
    try {
        interpreter->ProcessResponse(line);
    } catch (const std::exception& e) {
        eng::Log::Error("Dropped a simulated line that could not be interpreted: " + line + " : " + e.what());
    }
}

std::string OfflineTableServer::SeatPictureValue()
{
    UserDetails& user = GameModelFactory::Instance().userDetails;
    // An id of one or two characters counts as none: "12" gives "1", while "123" is returned.
    return user.AvatarID() == 0 && user.fbId.size() > 2 ? user.fbId : "1";
}

void OfflineTableServer::LogStep(const std::string& text)
{
    eng::Log::Info("<<Offline>> " + text);
}
