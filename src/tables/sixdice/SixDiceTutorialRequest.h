#pragma once

#include "tables/GameServerRequest.h"

#include <functional>

// The Six Dice request object of the tutorial table: the tutorial itself plays the server, so every
// request the table screen and the round controller send (the first GameInit, the countdown's pre-start,
// the stakes, the leave) is taken and sends nothing; the tutorial hears of each code and answers what it
// chooses to. Its interpreter is the Six Dice one, which the tutorial's lines go through.
class SixDiceTutorialRequest : public GameServerRequest {
public:
    SixDiceTutorialRequest();

    using GameServerRequest::SendRequest;
    void SendRequest(const Args& args) override;
    // Never connected; there is nothing to ping.
    void PingSocket() override {}

    // Told every request code; set by the tutorial, through a Ref, so it does nothing once that is gone.
    std::function<void(GameRequests)> onRequest;
};
