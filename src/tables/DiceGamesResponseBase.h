#pragma once

#include "net/ServerResponseBase.h"
#include "net/WireGrammar.h"
#include "tables/MiniGameManager.h"

#include <cstdint>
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

    // The round state of the current table's controller, when a table is there.
    static void SetRoundState(MiniGameManager::GameState state);
    // A player's chips at the table as a line names them: a decimal amount from 0 up to what a balance can
    // hold; anything else (below 0, beyond the 64-bit range) fails the line, naming `command` and `name`.
    static std::int64_t TableChips(std::string_view text, std::string_view command, std::string_view name);
    // What a line needs the table to hold (its round model, its controller): without it the line fails
    // with "no " and `what`.
    template <class T>
    static T& Require(T* object, std::string_view what)
    {
        if (object == nullptr) {
            throw WireGrammar::Error("no " + std::string(what));
        }
        return *object;
    }
};
