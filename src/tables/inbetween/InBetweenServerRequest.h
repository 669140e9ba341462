#pragma once

#include "tables/GameServerRequest.h"

#include <optional>
#include <string>

// The request writer of an online In Between table: the common table lines and the In Between lines (the
// raise with its side bet, the raise acknowledgement with the user's Middle card, the drop by hand or by
// the turn timer), sent on the table connection, whose interpreter is an InBetweenServerResponse.
class InBetweenServerRequest : public GameServerRequest {
public:
    InBetweenServerRequest();

    // Files how the connection manager makes In Between tables: this writer online, the offline dealer
    // offline. Done once at start-up; callable again (tests that registered something else).
    static void Register();

    using GameServerRequest::SendRequest;
    void SendRequest(const Args& args) override;
    void PingSocket() override;

    // The In Between line of a code (Raise, RaiseAck, Drop, TimerEndDrop) from the current models; none
    // for any other code, and for RaiseAck while the user has no seat.
    static std::optional<std::string> FormatInBetweenRequest(GameRequests code);
};
