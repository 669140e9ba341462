#pragma once

#include "slots/SlotsGameData.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The offline machine's rules: the 61-card deck and the scoring of one payline of five cards as a poker
// hand with wild jokers. These rules are the machine's own, quirks included, and they set its return:
// a joker joins a straight only as the low card before an ace, jokers never fill gaps, x, y and three
// jokers make three of a kind, and a four of a kind highlights its kicker. Pure functions on card ids,
// fast enough to score every possible line (the return-to-player bench does).
class SlotsHandEvaluator {
public:
    // A card by its place in the deck's build order: for the suits "h", "d", "s", "c" the values 1 to 13,
    // then "jc", then "sc"; "c" gets a second "sc". 52 value cards, 4 jokers, 5 scatters.
    using CardId = std::uint8_t;
    static constexpr int DeckSize = 61;
    static constexpr std::string_view Joker = "jc";
    static constexpr std::string_view Scatter = "sc";

    // One scored line. `hand` is none for "INVALID"; `cards` are the cards to highlight, in the order the
    // line is written (the codes sorted by character code).
    struct Hand {
        std::optional<SlotsGameData::Suit> hand;
        std::array<CardId, 5> cards{};
        int cardCount = 0;
        // The line's cards sorted by character code, and its jokers.
        std::array<CardId, 5> sorted{};
        int jokers = 0;
    };

    static std::string_view CardCode(CardId card);
    // The first deck card with that code; none for a text outside the deck's 15 + 2 codes.
    static std::optional<CardId> FindCard(std::string_view code);
    static bool IsCardCode(std::string_view code) { return FindCard(code).has_value(); }
    // Scoring value: the number of a value card, 0 for a joker, -1 for a scatter.
    static int CardValue(CardId card);

    // Classifies the five cards and applies the joker upgrade.
    static Hand Evaluate(const std::array<CardId, 5>& line);

    // The upgrade of a hand by the number of jokers on its line (none is "INVALID").
    static std::optional<SlotsGameData::Suit> UpgradeForJokers(std::optional<SlotsGameData::Suit> hand, int jokers);
    // The same on hand texts: a text that is neither a wire name nor "INVALID" is an "any other" hand.
    static std::string_view UpgradeForJokers(std::string_view hand, int jokers);

    // The spin's effect from its total win and the per-line stake: up to 9 stakes None, up to 27 BigWin,
    // up to 63 MegaWin, above HugeWin.
    static SlotsGameData::WinEffect EffectForTotal(std::int64_t total, std::int64_t betAmount);
};
