/*
 * Judges a deal from its ranks and suits alone and keeps no state, so equal inputs give equal
 * answers. PayoutRow and WinMultiplier cut the spread at the same bounds (below 2, 2, 5, 8); a
 * bound moved in one must move in the other, or the highlighted row no longer matches the pay.
 * WinAmount builds on WinMultiplier.
 */
#include "tables/inbetween/InBetweenRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::int32_t InBetweenRules::PayoutRow(std::int32_t spread)
{
    if (spread < 2) {
        return 4;
    }
    if (spread == 2) {
        return 0;
    }
    if (spread <= 5) {
        return 1;
    }
    if (spread <= 8) {
        return 2;
    }
    return 3;
}

float InBetweenRules::WinMultiplier(std::int32_t spread)
{
    if (spread < 2) {
        return 0.0f;
    }
    if (spread == 2) {
        return 10.0f;
    }
    if (spread <= 5) {
        return 4.0f;
    }
    if (spread <= 8) {
        return 2.0f;
    }
    return 1.5f;
}

bool InBetweenRules::JackpotEnabled(std::int32_t rank1, char suit1, std::int32_t rank2, char suit2)
{
    // Sorting the ranks makes the test independent of the draw order: 9 then 7 gives lo 7 and hi
    // 9, two apart.
    const std::int32_t lo = std::min(rank1, rank2);
    const std::int32_t hi = std::max(rank1, rank2);
    return rank1 == rank2 || suit1 == suit2 || hi == lo + 1 || hi == lo + 2;
}

std::optional<InBetweenRules::Jackpot> InBetweenRules::JackpotHand(std::int32_t a, char s1, std::int32_t b, char s2,
                                                                   std::int32_t c, char s3)
{
    const std::int32_t lowest = std::min({a, b, c});
    const std::int32_t highest = std::max({a, b, c});
    const bool flush = s1 == s2 && s2 == s3;
    // Only the outer ranks are compared, so a pair with a card two apart (5, 5, 7) is a straight too.
    const bool straight = highest == lowest + 2;
    if (straight && flush) {
        return Jackpot{"STRAIGHT FLUSH", 5};
    }
    if (straight) {
        return Jackpot{"STRAIGHT", 2};
    }
    if (flush) {
        return Jackpot{"FLUSH", 3};
    }
    if (a == b && b == c) {
        return Jackpot{"THREE OF KIND", 10};
    }
    return std::nullopt;
}

std::int32_t InBetweenRules::WinAmount(std::int32_t spread, std::int32_t raise)
{
    const float product = WinMultiplier(spread) * static_cast<float>(raise);
    // Casting a float beyond the int32 range is undefined, so such a product is capped. The limit
    // itself rounds up to 2147483648 as a float, hence >= and not >.
    if (!std::isfinite(product) || product >= static_cast<float>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    // Spread 9 and raise 3001 give 4501.5, paid as 4501.
    return static_cast<std::int32_t>(product);
}
