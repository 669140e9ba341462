#pragma once

#include <cstdint>

// The amounts the In Between raise sliders give: the chips raise between a minimum and a maximum snapped
// to tenths of the range, and the coin side bet up to the coin limit. Pure functions of the slider value
// (0 to 1) and the balances.
class InBetweenBetRange {
public:
    InBetweenBetRange() = delete;

    struct Bounds {
        std::int64_t lo = 0;
        std::int64_t hi = 0;
    };

    // A pot below 0 from the server is no pot at all: it counts as 0 for every amount drawn from it.
    static std::int64_t CountedPot(std::int64_t pot) { return pot < 0 ? 0 : pot; }
    // lo = the smaller of the pot and the minimum; hi = the pot, or half the chips when the chips are
    // below twice the pot.
    static Bounds ChipBounds(std::int64_t pot, std::int64_t minimum, std::int64_t chips);
    // The raise for a slider value. Ranges of 10 and more snap to tenths (halves round up); ranges of 1 to
    // 9 do not snap (lo plus the whole part); a maximum below the minimum gives the minimum at every
    // position, and never more chips than the user holds.
    static std::int32_t ChipsRaise(float value, std::int64_t pot, std::int64_t minimum, std::int64_t chips);
    // The side bet for a slider value: that share of the smaller of the coins and the coin limit.
    static std::int32_t CoinsBet(float value, std::int64_t coins, std::int64_t coinsLimit);
    static std::int64_t CoinsRange(std::int64_t coins, std::int64_t coinsLimit);
};
