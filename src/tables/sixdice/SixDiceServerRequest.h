#pragma once

#include "tables/GameServerRequest.h"

#include <string>

// The request writer of an online Six Dice table: the common table lines and the Six Dice lines (the
// user's running stakes, hot numbers, clearing the stakes), sent on the table connection, whose
// interpreter is a SixDiceServerResponse.
class SixDiceServerRequest : public GameServerRequest {
public:
    SixDiceServerRequest();

    // Files how the connection manager makes Six Dice tables: this writer online, the offline simulator
    // offline. Done once at start-up; callable again (tests that registered something else).
    static void Register();

    using GameServerRequest::SendRequest;
    void SendRequest(const Args& args) override;
    void PingSocket() override;

    // The Six Dice line of a code (SendSixDiceBet, HotNumber, SubmitSixDiceBetAmount, ClearBet) from the
    // current models, or "" for any other code.
    static std::string FormatSixDiceRequest(GameRequests code);
};
