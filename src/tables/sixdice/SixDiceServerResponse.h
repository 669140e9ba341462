#pragma once

#include "tables/DiceGamesResponseBase.h"

#include <string>
#include <string_view>

// The line interpreter of a Six Dice table, online and offline alike: the common table messages first,
// then the Six Dice ones (the table's stakes, who staked on what, hot numbers, the throw, the winnings,
// the players' balances), then ResponseReceivedFromGame with the command word.
//
// Contract (as every interpreter's): a malformed field throws WireGrammar::Error at that field; what was
// set before it stays, and the line's state change and event do not happen.
class SixDiceServerResponse : public DiceGamesResponseBase {
public:
    void ProcessResponse(const std::string& line) override;

    // The faces of a throw from "RANDOM_NUMS" counts ("1:a,2:b,...,6:f"): each die gets a face, the dice
    // for each face drawn at random from those still without one. Fails on more than six items, a count
    // that is no integer or negative, or counts that add up to more dice than items.
    static void ReadThrow(std::string_view payload);
};
