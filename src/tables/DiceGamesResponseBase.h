#pragma once

#include "net/ServerResponseBase.h"

#include <string>
#include <string_view>

// The interpreter of the table messages common to the three table games: table and round identifiers,
// the countdown, seat lists, balances, gifts, chat, dealer, reference and logout messages. Each game's
// response class runs it first, then its own commands, then raises ResponseReceivedFromGame.
//
// Contract: a malformed field throws WireGrammar::Error; what was set before it stays, and the game's own
// handling and its event do not run for that line. Keeps nothing between lines.
class DiceGamesResponseBase : public ServerResponseBase {
public:
    // Interprets the common commands; any other command word is left to the game. Raises no
    // ResponseReceivedFromGame.
    void ProcessResponse(const std::string& line) override;

    // The low-balance dialog of the gift messages.
    static void ShowGiftLowBalance();
};
