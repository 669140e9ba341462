#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The offline dealer's rules of one In Between deal: the spread of the first two cards, its payout row
// and win multiplier, whether the side bet may be placed, and the jackpot hand of all three cards. Pure
// functions of ranks (1 to 13, the ace low) and suit letters.
class InBetweenRules {
public:
    InBetweenRules() = delete;

    struct Jackpot {
        std::string name;
        std::int32_t multiplier = 1;
    };

    // The "HighlightPayout" row of a spread: 2 row 0; 3 to 5 row 1; 6 to 8 row 2; 9 or more row 3; 0 or 1
    // row 4.
    static std::int32_t PayoutRow(std::int32_t spread);
    // The win multiplier of a spread: 2 pays 10, 3 to 5 pay 4, 6 to 8 pay 2, 9 or more pay 1.5; 0 below 2
    // (a push).
    static float WinMultiplier(std::int32_t spread);
    // A spread below 2 is a push: no card can fall between.
    static bool IsPush(std::int32_t spread) { return spread < 2; }
    // The side bet is open for a pair, two cards of one suit, or a spread of 1 or 2.
    static bool JackpotEnabled(std::int32_t rank1, char suit1, std::int32_t rank2, char suit2);
    // The first match of straight flush (x5), straight (x2), flush (x3), three of a kind (x10), or none.
    static std::optional<Jackpot> JackpotHand(std::int32_t a, char s1, std::int32_t b, char s2, std::int32_t c, char s3);
    // The multiplier times the raise as a single-precision product, truncated.
    static std::int32_t WinAmount(std::int32_t spread, std::int32_t raise);
};
