#pragma once

#include "tables/GameServerRequest.h"

#include <string>

// The request writer of an online Dice Poker table: the common table lines and the Dice Poker lines (see
// the dice, raise, fold, show, side show and its answers), sent on the table connection, whose
// interpreter is a DicePokerServerResponse.
class DicePokerServerRequest : public GameServerRequest {
public:
    DicePokerServerRequest();

    // Files how the connection manager makes Dice Poker tables: this writer online, the simulator offline
    // (which the connection manager then refuses). Done once at start-up; callable again.
    static void Register();

    using GameServerRequest::SendRequest;
    void SendRequest(const Args& args) override;
    void PingSocket() override;

    // The Dice Poker line of a code from the current models and the table's controller, or "" for a code
    // that sends nothing here.
    static std::string FormatDicePokerRequest(GameRequests code);
};
