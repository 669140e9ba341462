#pragma once

#include "tables/DiceGamesResponseBase.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The line interpreter of a Dice Poker table: the common table messages first, then the Dice Poker ones
// (turns with their raise bounds, dice and hand names, the cut for seats, bets, side shows, seen and
// blind, the winners), then ResponseReceivedFromGame with the command word.
//
// Contract (as every interpreter's): a malformed field throws WireGrammar::Error at that field; what was
// set before it stays, and the line's event does not happen. A die outside 1 to 6 is malformed.
class DicePokerServerResponse : public DiceGamesResponseBase {
public:
    void ProcessResponse(const std::string& line) override;

    // Dice faces from the items of a list (empty items skipped when asked); throws on an item that is no
    // integer from 1 to 6.
    static std::vector<std::int32_t> ReadDice(const std::vector<std::string_view>& items, bool skipEmpty);

private:
    using Handler = void (*)(std::string_view payload);
    struct Route {
        std::string_view command;
        Handler handler;
    };
    static const std::vector<Route>& Routes();
};
