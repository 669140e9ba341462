/*
 * Pins down how lines from the server are split and how their fields are read, mostly with tables
 * of input and expected result. A line is cut at '#', its payload into pieces, and a piece is read
 * by index, by position or by key before it is turned into a number or a boolean. The reading
 * functions come in pairs: the Try form returns nullopt on bad input and the plain form throws
 * WireGrammar::Error, so a table row often checks both. Keyed is the exception, as it answers "NA"
 * for a missing key.
 */
#include "net/WireGrammar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using Views = std::vector<std::string_view>;

// The ends of the ranges serve both as the largest values still read exactly and as the results of
// clamping.
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();

TEST(WireGrammarTest, SplitsLineIntoCommandAndPayload)
{
    struct Case {
        std::string line;
        std::string command;
        // nullopt stands for a line without any '#'. That differs from "pulse#", which has a
        // payload with nothing in it.
        std::optional<std::string> payload;
    };
    const std::vector<Case> cases = {
        {"pulse#", "pulse", ""},
        {"update#pc:10,Coins:2", "update", "pc:10,Coins:2"},
        {"a#b#c#d", "a", "b"},           // anything after a second '#' is ignored
        {"loginAck", "loginAck", std::nullopt},
        {"", "", std::nullopt},
        {"#x", "", "x"},
        {"Slide#hello\r", "Slide", "hello\r"}, // a carriage return stays part of the line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WireGrammar::Line line = WireGrammar::SplitLine(c.line);
        EXPECT_EQ(line.command, c.command);
        // Has to be an ASSERT, because the payload is dereferenced below and that needs a value on
        // both sides.
        ASSERT_EQ(line.payload.has_value(), c.payload.has_value());
        if (c.payload) {
            EXPECT_EQ(*line.payload, *c.payload);
            EXPECT_EQ(WireGrammar::Payload(line), *c.payload);
        } else {
            // A command without '#' is a valid line; only asking for its payload fails.
            EXPECT_THROW(WireGrammar::Payload(line), WireGrammar::Error);
        }
    }
}

TEST(WireGrammarTest, SplitKeepsEmptyPieces)
{
    struct Case {
        std::string text;
        char separator;
        Views pieces;
    };
    // There is always one piece more than there are separators: "a,,b" has two commas and gives
    // three pieces, and the row of nine commas gives ten.
    const std::vector<Case> cases = {
        {"", ',', {""}},
        {"a", ',', {"a"}},
        {"a,,b", ',', {"a", "", "b"}},
        {"$x$", '$', {"", "x", ""}},
        {"s0*s1*s2", '*', {"s0", "s1", "s2"}},
        // Long texts: separators on and across every byte position of a word, bytes above 0x7F between.
        {"0123456,89abcdef,", ',', {"0123456", "89abcdef", ""}},
        {",,,,,,,,,", ',', {"", "", "", "", "", "", "", "", "", ""}},
        {"\xC3\xA9\xFF\x80,\xE2\x82\xAC,long-record-without-a-separator-at-all,z", ',',
         {"\xC3\xA9\xFF\x80", "\xE2\x82\xAC", "long-record-without-a-separator-at-all", "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WireGrammar::Split(c.text, c.separator), c.pieces);
    }
}

TEST(WireGrammarTest, FieldByIndexFailsPastTheEnd)
{
    // Two items, so index 1 is the last and index 2 the first one past the end.
    const Views items = WireGrammar::Split("a,b", ',');
    EXPECT_EQ(WireGrammar::Field(items, 1), "b");
    EXPECT_EQ(WireGrammar::TryField(items, 2), std::nullopt);
    EXPECT_THROW(WireGrammar::Field(items, 2), WireGrammar::Error);
}

TEST(WireGrammarTest, PositionalValueIsBetweenFirstAndSecondColon)
{
    struct Case {
        std::string field;
        std::optional<std::string> value;
    };
    // The name before the colon is not checked, so "anything:v:rest:more" gives "v". Blanks in the
    // value are kept, and a field without a colon has no value at all.
    const std::vector<Case> cases = {
        {"GID:1001", "1001"},
        {"anything:v:rest:more", "v"},
        {"k:", ""},
        {":v", "v"},
        {"GC: Multiplayer", " Multiplayer"},
        {"aLongerKeyThanAWord:aLongerValueThanAWord:and the rest", "aLongerValueThanAWord"},
        {"aLongerKeyThanAWordWithoutAValue", std::nullopt},
        {"novalue", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        auto value = WireGrammar::TryPositional(c.field);
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_EQ(*value, *c.value);
            EXPECT_EQ(WireGrammar::Positional(c.field), *c.value);
        } else {
            EXPECT_THROW(WireGrammar::Positional(c.field), WireGrammar::Error);
        }
    }
}

TEST(WireGrammarTest, KeyedLookupTakesFirstExactMatchOrNA)
{
    // There is no optional here, since the lookup does not fail: a missing key gives the text
    // "NA".
    struct Case {
        std::string text;
        std::string key;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"tbid:12,gTime:30", "gTime", "30"},
        {"t:1,t:2", "t", "1"},             // first match wins
        {"t:1:2", "t", "1"},               // value ends at the next ':'
        {"pc:10,Coins:2", "inplay", "NA"}, // absent
        {"pc:10,Coins:2", "coins", "NA"},  // case counts
        {"pc,pc:5", "pc", "5"},            // an item without ':' never matches
        {" pc:5", "pc", "NA"},             // the key is compared exactly, blanks included
        {"", "pc", "NA"},
        {"port:4600,address:10.0.0.2", "address", "10.0.0.2"},
        {"pc:1,p:c:2", "p:c", "NA"},       // a key holding ':' never matches
        {"pcx:1,pc", "pc", "NA"},          // a longer key or a bare key is no match
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.key);
        EXPECT_EQ(WireGrammar::Keyed(c.text, c.key), c.value);
        // The lookup also takes pieces that are already split, which lets a caller split once and
        // read several keys. Both ways must agree.
        EXPECT_EQ(WireGrammar::Keyed(WireGrammar::Split(c.text, ','), c.key), c.value);
    }
}

TEST(WireGrammarTest, Integers)
{
    struct Case {
        std::string text;
        std::optional<std::int32_t> int32;
        std::optional<std::int64_t> int64;
    };
    // Blanks and a carriage return around the number are skipped, but none may stand inside it, as
    // in "- 7" or "1 2". Too large a value is refused and not clamped: 2147483648 fails as 32 bits
    // and is read as 64 bits.
    const std::vector<Case> cases = {
        {"1001", 1001, 1001},
        {" 1001", 1001, 1001},
        {"1001 \r", 1001, 1001},
        {"+7", 7, 7},
        {"-7", -7, -7},
        {"007", 7, 7},
        {"2147483647", kInt32Max, kInt32Max},
        {"-2147483648", kInt32Min, kInt32Min},
        {"2147483648", std::nullopt, 2147483648LL},
        {"9223372036854775807", std::nullopt, kInt64Max},
        {"-9223372036854775808", std::nullopt, kInt64Min},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"99999999999999999999999", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {" ", std::nullopt, std::nullopt},
        {"NA", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"- 7", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The quotes make leading and trailing blanks visible in a failure message.
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(WireGrammar::TryInt(c.text), c.int32);
        EXPECT_EQ(WireGrammar::TryInt64(c.text), c.int64);
        if (c.int32) {
            EXPECT_EQ(WireGrammar::Int(c.text), *c.int32);
        } else {
            EXPECT_THROW(WireGrammar::Int(c.text), WireGrammar::Error);
        }
        if (!c.int64) {
            EXPECT_THROW(WireGrammar::Int64(c.text), WireGrammar::Error);
        }
    }
}

TEST(WireGrammarTest, AmountsAreDecimalTruncatedTowardZeroAndClamped)
{
    struct Case {
        std::string text;
        std::optional<std::int64_t> value;
    };
    // Unlike the plain integers, amounts may have a fraction or an exponent and are clamped when
    // too large: "1234.99" gives 1234, "-1234.99" gives -1234 and "1e30" gives the 64-bit maximum.
    // 9007199254740993 is 2^53 + 1, which a double would turn into 9007199254740992, so whole
    // numbers must not pass through one. "1e400" is a number and is clamped, while "inf" is none
    // and is refused.
    const std::vector<Case> cases = {
        {"500000", 500000},
        {"1234.99", 1234},
        {"-1234.99", -1234},
        {"-0.5", 0},
        {" 12.5 ", 12},
        {"+3.", 3},
        {".75", 0},
        {"1e3", 1000},
        {"2.5E2", 250},
        {"1e-400", 0},                          // underflow reads as zero
        {"9223372036854775807", kInt64Max},     // whole numbers are exact beyond 2^53
        {"9007199254740993", 9007199254740993}, // would round through a double
        {"9223372036854775808", kInt64Max},
        {"1e30", kInt64Max},
        {"1e400", kInt64Max},
        {"-1e400", kInt64Min},
        {"-99999999999999999999.5", kInt64Min},
        {"1,5", std::nullopt},                  // ',' is never a decimal separator
        {"", std::nullopt},
        {"NA", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"e5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1.2.3", std::nullopt},
        {"0x1p3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(WireGrammar::TryAmount(c.text), c.value);
        if (!c.value) {
            EXPECT_THROW(WireGrammar::Amount(c.text), WireGrammar::Error);
        }
    }
}

TEST(WireGrammarTest, SinglePrecisionValuesTruncateToInt32WithClamping)
{
    struct Case {
        std::string text;
        std::optional<std::int32_t> value;
    };
    // The text becomes a float before it is cut to an integer. 16777217 is 2^24 + 1, which a float
    // cannot hold, so 16777216 is expected. 2147483647 rounds up to 2147483648 as a float, one
    // above the 32-bit range, so even this row depends on the clamping.
    const std::vector<Case> cases = {
        {"250.9", 250},
        {"-250.9", -250},
        {" 3 ", 3},
        {"16777217", 16777216}, // read in single precision first
        {"2147483647", kInt32Max},
        {"3e9", kInt32Max},
        {"-3e9", kInt32Min},
        {"1e39", kInt32Max},    // beyond float range
        {"abc", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(WireGrammar::TryFloatInt(c.text), c.value);
        if (!c.value) {
            EXPECT_THROW(WireGrammar::FloatInt(c.text), WireGrammar::Error);
        }
    }
    // Float itself keeps the fraction; only FloatInt cuts it off.
    EXPECT_FLOAT_EQ(WireGrammar::Float("12.5"), 12.5f);
    EXPECT_THROW(WireGrammar::Float("null"), WireGrammar::Error);
}

TEST(WireGrammarTest, Booleans)
{
    // Case and surrounding blanks do not matter, but the whole word has to match, and digits are
    // not taken as booleans.
    EXPECT_EQ(WireGrammar::TryBool("True"), true);
    EXPECT_EQ(WireGrammar::TryBool(" fALSE\r"), false);
    EXPECT_EQ(WireGrammar::TryBool("1"), std::nullopt);
    EXPECT_EQ(WireGrammar::TryBool("truex"), std::nullopt);
    EXPECT_THROW(WireGrammar::Bool(""), WireGrammar::Error);
}

// The interpreters' rule: reading fields in order, the first bad one throws and what was read stays read.
TEST(WireGrammarTest, AFailingFieldStopsTheReadAfterEarlierFields)
{
    // The key "inplay" is left out on purpose, as it is the third and last one read.
    const std::string line = "update#pc:10.7,Coins:3";
    // None of the values in the line is -1, so a variable that still holds it was never written.
    std::int64_t chips = -1;
    std::int64_t coins = -1;
    std::int64_t inChips = -1;
    auto read = [&] {
        auto fields = WireGrammar::Split(WireGrammar::Payload(WireGrammar::SplitLine(line)), ',');
        chips = WireGrammar::Amount(WireGrammar::Keyed(fields, "pc"));
        coins = WireGrammar::Amount(WireGrammar::Keyed(fields, "Coins"));
        // The missing key gives "NA", which is not an amount, so the exception comes from Amount
        // and not from the lookup.
        inChips = WireGrammar::Amount(WireGrammar::Keyed(fields, "inplay"));
    };
    EXPECT_THROW(read(), WireGrammar::Error);
    // 10.7 is cut to 10. The first two values stay because each was assigned before the third read
    // threw; nothing is rolled back.
    EXPECT_EQ(chips, 10);
    EXPECT_EQ(coins, 3);
    EXPECT_EQ(inChips, -1);
}

} // namespace
