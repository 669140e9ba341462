#pragma once

#include "core/GameManager.h"
#include "tables/GameServerRequest.h"

#include <string>

// What the offline table servers of the games share: each hands the lines a table server would send
// straight to its game's interpreter (never through a connection's queue), and seats the user as a server
// would seat them.
class OfflineTableServer : public GameServerRequest {
protected:
    explicit OfflineTableServer(GameManager::GameType gameType) : game(gameType) {}

    // Hands a line to the interpreter of the request object filed for this game (this one at an offline
    // table; this object's own when none is filed); a line that fails is logged and dropped, as a connection
    // drops it.
    void HandToInterpreter(const std::string& line);
    // The "picId" of the user's offline seat: the Facebook id of a user without an avatar, else "1".
    static std::string SeatPictureValue();
    // One step of a simulated round in the log, under the simulators' prefix "<<Offline>> ".
    static void LogStep(const std::string& text);

private:
    GameManager::GameType game;
};
