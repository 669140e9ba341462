#pragma once

#include "tables/DiceGamesResponseBase.h"

#include <string>
#include <string_view>
#include <vector>

// The line interpreter of an In Between table, online and offline alike: the common table messages first,
// then the In Between ones through one route table (the turn, the deal, the raise and its result, drops,
// pushes, the pot and the jackpot side bet), then ResponseReceivedFromGame with the command word.
//
// Contract (as every interpreter's): a malformed field throws WireGrammar::Error at that field; what was
// set before it stays, and the line's state change and event do not happen.
class InBetweenServerResponse : public DiceGamesResponseBase {
public:
    void ProcessResponse(const std::string& line) override;

    // The payout row of "HighlightPayout": an unsigned byte, anything else a failure.
    static std::uint8_t PayoutRow(std::string_view payload);

private:
    using Handler = void (*)(std::string_view payload);
    struct Route {
        std::string_view command;
        Handler handler;
    };
    static const std::vector<Route>& Routes();

    static void ReadNextActive(std::string_view payload);
    static void ReadDrop(std::string_view payload);
    static void ReadDeckCount(std::string_view payload);
    static void ReadBurnCard(std::string_view payload);
    static void ReadUserCards(std::string_view payload);
    static void ReadCutForSeat(std::string_view payload);
    static void ReadServerText(std::string_view payload);
    static void ReadRaise(std::string_view payload);
    static void ReadServerCard(std::string_view payload);
    static void ReadTurnResult(std::string_view payload);
    static void ReadPotZero(std::string_view payload);
    static void ReadHighlightPayout(std::string_view payload);
    static void ReadActivePlayerCards(std::string_view payload);
    static void ReadPotPrizeShare(std::string_view payload);
    static void ReadPush(std::string_view payload);
};
