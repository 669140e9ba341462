#pragma once

#include <cstdint>
#include <string_view>

// One league of the lobby's league table: its level range and the rewards and bonus percentages it gives.
class LobbyLeagueEntry {
public:
    // From one league text of '$' fields read by position: id, hourly chips@coins, purchase bonus %, free
    // bonus %, referral chips@coins, league-up chips@coins, level-up chips@coins, first level, last level.
    // Throws WireGrammar::Error when a field is missing or not an integer.
    static LobbyLeagueEntry Parse(std::string_view text);

    // Stored as one byte, as the league table's ids are small.
    std::uint8_t id = 0;
    std::int32_t firstLevel = 0;
    std::int32_t lastLevel = 0;
    std::int32_t leagueUpChips = 0;
    std::int32_t leagueUpCoins = 0;
    std::int32_t purchaseBonusPercentage = 0;
    std::int32_t freeBonusPercentage = 0;
    std::int32_t hourlyChips = 0;
    std::int32_t hourlyCoins = 0;
    std::int32_t referralChips = 0;
    std::int32_t referralCoins = 0;
    std::int32_t levelUpChips = 0;
    std::int32_t levelUpCoins = 0;
};
