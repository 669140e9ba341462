/*
 * Checks the In Between rules that need no running scene: spreads and payouts, side-bet hands,
 * slider amounts, card codes, chips needed and the payout marker. Most tests walk a table of
 * inputs and expected results through static calls, so they share no state and can run in any
 * order. The payout row links the first test to the last: spreads give rows 0 to 4, and the last
 * test parses a row from server text and turns it into a marker position.
 */
#include "net/WireGrammar.h"
#include "tables/inbetween/InBetweenBetRange.h"
#include "tables/inbetween/InBetweenCardCode.h"
#include "tables/inbetween/InBetweenController.h"
#include "tables/inbetween/InBetweenRules.h"
#include "tables/inbetween/InBetweenServerResponse.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

TEST(InBetweenRulesTest, PayoutRowAndMultiplierBySpread)
{
    struct Case {
        int spread;
        int row;
        float multiplier;
    };
    // The spread is the distance between the two ranks. The cases sit on the edges of each band: 3
    // and 5 share row 1, 6 and 8 row 2, 9 and 12 row 3. Below 2 no rank fits between the cards, so
    // the hand is a push with multiplier 0.
    const Case cases[] = {{0, 4, 0}, {1, 4, 0}, {2, 0, 10}, {3, 1, 4}, {5, 1, 4}, {6, 2, 2}, {8, 2, 2}, {9, 3, 1.5f},
                          {12, 3, 1.5f}};
    for (const Case& c : cases) {
        // All cases share the same assertion lines, so the trace is what tells which spread
        // failed.
        SCOPED_TRACE("spread " + std::to_string(c.spread));
        EXPECT_EQ(InBetweenRules::PayoutRow(c.spread), c.row);
        EXPECT_FLOAT_EQ(InBetweenRules::WinMultiplier(c.spread), c.multiplier);
        EXPECT_EQ(InBetweenRules::IsPush(c.spread), c.spread < 2);
    }
    EXPECT_EQ(InBetweenRules::WinAmount(2, 1000), 10000);
    // 333 * 1.5 is 499.5; the fraction is dropped, not rounded.
    EXPECT_EQ(InBetweenRules::WinAmount(9, 333), 499);
}

TEST(InBetweenRulesTest, SideBetOpensForPairsSuitsAndNarrowSpreads)
{
    EXPECT_TRUE(InBetweenRules::JackpotEnabled(5, 'h', 9, 'h'));  // one suit
    EXPECT_TRUE(InBetweenRules::JackpotEnabled(7, 'h', 7, 's'));  // a pair
    // The higher card comes first here, so the spread must not depend on the order of the cards.
    EXPECT_TRUE(InBetweenRules::JackpotEnabled(8, 'h', 7, 's'));  // spread 1
    EXPECT_TRUE(InBetweenRules::JackpotEnabled(1, 'd', 3, 'c'));  // spread 2, the ace low
    EXPECT_FALSE(InBetweenRules::JackpotEnabled(1, 'd', 13, 'c')); // the ace never counts high
    EXPECT_FALSE(InBetweenRules::JackpotEnabled(3, 'd', 9, 'c'));
}

TEST(InBetweenRulesTest, JackpotHandsInTheirOrder)
{
    struct Case {
        int a;
        char s1;
        int b;
        char s2;
        int c;
        char s3;
        const char* hand;
        int multiplier;
    };
    // The third card is the one dealt between the first two. A hand can fit several names and the
    // strongest match must win: 4, 6, 5 in hearts is a straight and a flush, yet pays 5 as a
    // straight flush. Queen, ace, king is no hand, since the ace is low.
    const Case cases[] = {
        {4, 'h', 6, 'h', 5, 'h', "STRAIGHT FLUSH", 5}, {4, 'h', 6, 'd', 5, 'h', "STRAIGHT", 2},
        {5, 's', 5, 'd', 7, 'h', "STRAIGHT", 2},       {2, 'c', 9, 'c', 12, 'c', "FLUSH", 3},
        {5, 's', 5, 'd', 5, 'h', "THREE OF KIND", 10}, {1, 'd', 3, 'c', 2, 's', "STRAIGHT", 2},
        {12, 'd', 1, 'c', 13, 's', nullptr, 0},        {3, 'd', 9, 'c', 5, 's', nullptr, 0},
    };
    for (const Case& c : cases) {
        const auto hand = InBetweenRules::JackpotHand(c.a, c.s1, c.b, c.s2, c.c, c.s3);
        SCOPED_TRACE(std::to_string(c.a) + c.s1 + " " + std::to_string(c.b) + c.s2 + " " + std::to_string(c.c) + c.s3);
        if (c.hand == nullptr) {
            EXPECT_FALSE(hand.has_value());
            continue;
        }
        // ASSERT leaves the test here, because the lines below would read an empty optional.
        ASSERT_TRUE(hand.has_value());
        EXPECT_EQ(hand->name, c.hand);
        EXPECT_EQ(hand->multiplier, c.multiplier);
    }
}

TEST(InBetweenBetRangeTest, ChipsRaiseSnapsToTenthsAndStaysInItsBounds)
{
    struct Case {
        float value;
        std::int64_t pot;
        std::int64_t minimum;
        std::int64_t chips;
        std::int32_t raise;
    };
    // The top is the smaller of the pot and half the chips, and a step is a tenth of the range.
    // For 15000 to 150000 a step is 13500: 0.52 gives 70200, 2700 past step 5, so it falls back to
    // 67500 + 15000 = 82500; 0.56 gives 75600, 8100 past it, so it rises to 81000 + 15000 = 96000.
    // NaN ends at the minimum.
    const Case cases[] = {
        {0.5f, 150000, 15000, 1000000, 82500},  {0.52f, 150000, 15000, 1000000, 82500},
        {1.0f, 150000, 15000, 1000000, 150000}, {0.0f, 150000, 15000, 1000000, 15000},
        {0.56f, 150000, 15000, 1000000, 96000}, // a remainder of half a step and more rounds up
        {1.0f, 100000, 15000, 120000, 60000},   // half the chips when they are below twice the pot
        {0.0f, 10000, 15000, 1000000, 10000},   // a pot below the minimum is the minimum
        {0.0f, 20000, 0, 50000, 0},             // the side bet allowed: the slider at 0 raises nothing
        {0.5f, 20000, 0, 50000, 10000},
        {0.5f, 15005, 15000, 1000000, 15002},   // a range of 5: no snapping, never a step of 0
        {1.0f, 15005, 15000, 1000000, 15005},
        {0.7f, 150000, 15000, 20000, 15000},    // half the chips below the minimum: the minimum
        {0.7f, 150000, 15000, 9000, 9000},      // ...and never more than the chips
        {std::numeric_limits<float>::quiet_NaN(), 150000, 15000, 1000000, 15000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value) + " pot " + std::to_string(c.pot) + " chips " +
                     std::to_string(c.chips));
        EXPECT_EQ(InBetweenBetRange::ChipsRaise(c.value, c.pot, c.minimum, c.chips), c.raise);
    }
}

TEST(InBetweenBetRangeTest, CoinsBetIsAShareOfTheSmallerOfCoinsAndLimit)
{
    EXPECT_EQ(InBetweenBetRange::CoinsRange(3000, 25), 25);
    EXPECT_EQ(InBetweenBetRange::CoinsBet(1.0f, 3000, 25), 25);
    EXPECT_EQ(InBetweenBetRange::CoinsBet(0.5f, 10, 25), 5);
    EXPECT_EQ(InBetweenBetRange::CoinsBet(0.0f, 3000, 25), 0);
    // A negative coin balance must give a bet of 0, not a negative one.
    EXPECT_EQ(InBetweenBetRange::CoinsBet(1.0f, -5, 25), 0);
}

TEST(InBetweenCardCodeTest, OnlyPlayingCardsAndTheBackBecomePictures)
{
    struct Case {
        const char* code;
        std::optional<int> rank;
        const char* picture;
    };
    // A code is a suit letter and a rank from 1 to 13 without a leading zero. Anything else has no
    // rank and gets the closed card's fixed path, so unexpected text never becomes part of a
    // picture path.
    const Case cases[] = {
        {"h1", 1, "Art/InbetweenCards/h1"},
        {"c13", 13, "Art/InbetweenCards/c13"},
        {"d10", 10, "Art/InbetweenCards/d10"},
        {"closed_card", std::nullopt, "Art/InbetweenCards/closed_card"},
        {"s14", std::nullopt, "Art/InbetweenCards/closed_card"},
        {"h0", std::nullopt, "Art/InbetweenCards/closed_card"},
        {"h01", std::nullopt, "Art/InbetweenCards/closed_card"},
        {"x5", std::nullopt, "Art/InbetweenCards/closed_card"},
        {"h", std::nullopt, "Art/InbetweenCards/closed_card"},
        {"../../etc/passwd", std::nullopt, "Art/InbetweenCards/closed_card"},
        {"NA", std::nullopt, "Art/InbetweenCards/closed_card"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(InBetweenCardCode::Rank(c.code), c.rank);
        EXPECT_EQ(InBetweenCardCode::FacePath(c.code), c.picture);
    }
}

TEST(InBetweenControllerRulesTest, ChipsNeededAndPayoutMarker)
{
    // Twice the smaller of the second and third arguments: 2 * 600 here, 2 * 1000 when the third
    // is 5000. A third argument of 0 gives the fourth, 3000.
    EXPECT_EQ(InBetweenController::RequiredChips(true, 1000, 600, 3000, 15000), 1200);
    EXPECT_EQ(InBetweenController::RequiredChips(true, 1000, 0, 3000, 15000), 3000);
    EXPECT_EQ(InBetweenController::RequiredChips(true, 1000, 5000, 3000, 15000), 2000);
    // With false the first amounts play no part in the figure: 3000 + 2 * 15000 = 33000.
    EXPECT_EQ(InBetweenController::RequiredChips(false, 1000, 5000, 3000, 15000), 33000);
    // Rows from 4 up to 255 share the end position 1.0; 256 no longer parses and throws.
    const std::pair<const char*, float> rows[] = {{"0", 0.0f}, {"1", 0.19f}, {"2", 0.4f}, {"3", 0.59f},
                                                  {"4", 1.0f}, {"255", 1.0f}};
    for (const auto& [payload, marker] : rows) {
        EXPECT_FLOAT_EQ(InBetweenController::PayoutPosition(InBetweenServerResponse::PayoutRow(payload)), marker);
    }
    for (const char* bad : {"256", "-1", "x", ""}) {
        EXPECT_THROW(InBetweenServerResponse::PayoutRow(bad), WireGrammar::Error) << bad;
    }
}

} // namespace
