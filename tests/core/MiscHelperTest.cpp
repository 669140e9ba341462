/*
 * Pins down the exact results of MiscHelper's text, lookup, sorting, click, address and maths
 * helpers, and of the settings stored through PlayerPrefData. Most tests walk a table of inputs
 * and expected results, so a new edge case is one more row. The click filter keeps state between
 * calls, which makes the order of its checks matter. The settings tests share a fixture that gives
 * each of them a database in its own temporary folder.
 */
#include "core/MiscHelper.h"
#include "core/PlayerPrefData.h"

#include "engine/platform/Prefs.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(MiscHelperFormat, CommaSeparated)
{
    // Six-digit negatives such as -100000 check that no comma lands right after the sign. The
    // smallest 64-bit value has no positive counterpart, so a formatter that simply negates its
    // input would overflow on it.
    struct Case {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {-1234, "-1,234"}, {123456, "123,456"},
        {1234567, "1,234,567"}, {-100000, "-100,000"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MiscHelper::ToCommaSeparated(c.value), c.text);
    }
    EXPECT_EQ(MiscHelper::ToCommaSeparated(std::numeric_limits<std::int32_t>::min()), "-2,147,483,648");
}

TEST(MiscHelperFormat, KiloForms)
{
    // The argument's type decides where shortening starts: at 1,000 for 32-bit values here, at
    // 10,000 for the 64-bit ones below. Thousands are cut, not rounded, so 1500 gives 1K and 10999
    // gives 10K. Negative values keep all their digits.
    struct Case32 {
        std::int32_t value;
        const char* text;
    } small[] = {{999, "999"}, {1000, "1K"}, {1500, "1K"}, {1234567, "1,234K"}, {-5000, "-5,000"}, {0, "0"}};
    for (const Case32& c : small) {
        EXPECT_EQ(MiscHelper::ToKiloFormat(c.value), c.text) << c.value;
    }
    struct Case64 {
        std::int64_t value;
        const char* text;
    } large[] = {{9999, "9,999"},       {10000, "10K"},     {10999, "10K"},
                 {1500000, "1,500K"},   {-50000, "-50,000"}, {5000000000LL, "5,000,000K"}};
    for (const Case64& c : large) {
        EXPECT_EQ(MiscHelper::ToKiloFormat(c.value), c.text) << c.value;
    }
}

// The teens take "th" whatever their last digit: 11th, 12th, 13th, 111th, never 11st or 112nd.
TEST(MiscHelperFormat, OrdinalsFollowEnglishRules)
{
    // The suffix follows the last two digits of the magnitude: 2011 ends in 11 and takes "th",
    // 1001 ends in 01 and takes "st". In C++ the remainder of a negative number is negative, so
    // -12 checks that the sign is left out of that choice.
    struct Case {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {0, "0th"},      {1, "1st"},       {2, "2nd"},       {3, "3rd"},       {4, "4th"},       {10, "10th"},
        {11, "11th"},    {12, "12th"},     {13, "13th"},     {14, "14th"},     {21, "21st"},     {22, "22nd"},
        {23, "23rd"},    {101, "101st"},   {111, "111th"},   {112, "112th"},   {113, "113th"},   {122, "122nd"},
        {1000, "1,000th"}, {1001, "1,001st"}, {2011, "2,011th"}, {-1, "-1st"}, {-12, "-12th"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808th"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MiscHelper::ToOrdinal(c.value), c.text) << c.value;
    }
}

TEST(MiscHelperFormat, NamesCutToTwelveUtf16Units)
{
    // The limit counts UTF-16 units while the strings hold UTF-8 bytes, so twelve two-byte letters
    // fill 24 bytes and seven emoji, 14 units, are cut to six. When editing a row, mind that a hex
    // escape swallows every hex digit after it: "xyz" may follow \x80, but a letter from a to f
    // would become part of the escape.
    struct Case {
        std::string name;
        std::string shown;
    } cases[] = {
        {"Short", "Short"},
        {"TwelveLetter", "TwelveLetter"},
        {"ThirteenChars", "ThirteenChar"},
        {"", ""},
        // Two-byte UTF-8 letters count one unit each.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
        // An emoji needs two units: at units 11-12 it fits, at 12-13 it is left out whole.
        {"abcdefghij\xF0\x9F\x98\x80xyz", "abcdefghij\xF0\x9F\x98\x80"},
        {"abcdefghijk\xF0\x9F\x98\x80", "abcdefghijk"},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
         "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
        // A broken sequence is kept byte for byte and never cut inside a valid character.
        {"ab\xE2\x82", "ab\xE2\x82"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MiscHelper::TruncateForDisplay(c.name), c.shown) << c.name;
    }
}

TEST(MiscHelperLookup, KeyValueItems)
{
    // The first matching item wins, and its value ends at a second colon, so "t:1:2" gives "1".
    // Keys are case-sensitive. A key that is absent or has no colon gives "NA", while "e:" is a
    // present but empty value.
    struct Case {
        std::string key;
        std::vector<std::string> items;
        std::string value;
    } cases[] = {
        {"gTime", {"tbid:12", "gTime:30"}, "30"},
        {"a", {"a:1", "a:2"}, "1"},
        {"t", {"t:1:2"}, "1"},
        {"x", {"x", "y:2"}, "NA"},
        {"GTime", {"gTime:30"}, "NA"},
        {"e", {"e:"}, ""},
        {"z", {}, "NA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MiscHelper::GetValueForKey(c.key, c.items), c.value) << c.key;
    }
}

TEST(MiscHelperSort, SixCountsDescendingWithOrigins)
{
    // The list is sorted in place and the result tells where each count came from: the 3 now in
    // third place was at index 0, so the third entry is 0. Equal counts keep their order, which is
    // why the two fives give 1 before 2.
    std::vector<int> counts{3, 5, 5, 0, 1, 2};
    EXPECT_EQ(MiscHelper::Sort(counts), (std::vector<int>{1, 2, 0, 5, 4, 3}));
    EXPECT_EQ(counts, (std::vector<int>{5, 5, 3, 2, 1, 0}));
    // This three-entry list is left unsorted, and its origins are simply 0, 1, 2.
    std::vector<int> shortList{1, 9, 4};
    EXPECT_EQ(MiscHelper::Sort(shortList), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(shortList, (std::vector<int>{1, 9, 4}));
    EXPECT_EQ(MiscHelper::CountOccurenceOfValue({2, 6, 2, 2, 1}, 2), 3);
}

TEST(MiscHelperClick, DelayOnClickFiltersFastRepeats)
{
    const std::int64_t t = -1'000'000'000'000; // well before any real clock reading
    // The filter remembers a click between calls, so these checks build on each other: t passes, t
    // + 100 falls inside the 500 window, and t + 600 lies outside it.
    EXPECT_TRUE(MiscHelper::delayOnClick(500, t));
    EXPECT_FALSE(MiscHelper::delayOnClick(500, t + 100));
    EXPECT_TRUE(MiscHelper::delayOnClick(500, t + 600));
    // Without a reading the helper uses the real clock, far beyond t + 600, so the first call
    // passes and the one straight after it is refused.
    EXPECT_TRUE(MiscHelper::delayOnClick(500));
    EXPECT_FALSE(MiscHelper::delayOnClick(500));
}

TEST(MiscHelperAddress, FacebookPicturesOnlyForNumericIds)
{
    EXPECT_EQ(MiscHelper::FacebookPictureAddress("graph.example", "1234567890"),
              "https://graph.example/1234567890/picture?width=100&height=100");
    // The id becomes part of the path, so a slash, dot or question mark in it would change which
    // address is asked for. Anything but digits, the empty id and "NA" included, gives an empty
    // address.
    for (const char* bad : {"", "../me", "12?x=1", "12/34", "NA", "12 3"}) {
        EXPECT_EQ(MiscHelper::FacebookPictureAddress("graph.example", bad), "") << bad;
    }
    EXPECT_TRUE(MiscHelper::IsPictureAddressAllowed("https://cdn.example/icon.png"));
    EXPECT_FALSE(MiscHelper::IsPictureAddressAllowed("file:///etc/passwd"));
}

TEST(MiscHelperMath, ColoursAndRotations)
{
    // Channels are scaled from 0-255 to 0-1, so 51 becomes 51 / 255 = 0.2, and alpha is filled in
    // as opaque.
    const eng::Color c = MiscHelper::SetColorValue(255, 0, 51);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.b, 0.2f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    // The point lies one unit to the right of the pivot. A quarter turn about z puts it straight
    // above or below, at x = 1 and y = 2 or 0; the check on y accepts either direction.
    const eng::Vec3 p = MiscHelper::RotatePointAroundPivot({2, 1, 0}, {1, 1, 0}, {0, 0, 90});
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(std::abs(p.y - 1.0f), 1.0f, 1e-5f);
}

class StoredSettingsTest : public ::testing::Test {
protected:
    // The order matters: the database needs its folder first, and on the way out the scope ends
    // before the store it refers to, and the store before its folder.
    TempDir dir;
    eng::Prefs prefs{dir / "prefs.db"};
    eng::Prefs::Scope scope{prefs};
};

TEST_F(StoredSettingsTest, BalancesKeepSixtyFourBitsAndReadOldValues)
{
    // Five billion is more than 32 bits can hold, so a narrowing anywhere on the way would change
    // it.
    const std::int64_t big = 5'000'000'000LL;
    PlayerPrefData::SetInt64Value(PlayerPrefData::chips, big);
    EXPECT_EQ(PlayerPrefData::GetInt64Value(PlayerPrefData::chips), big);
    PlayerPrefData::SetIntValue(PlayerPrefData::coins, 2'000'000'000); // written by an older client
    EXPECT_EQ(PlayerPrefData::GetInt64Value(PlayerPrefData::coins), 2'000'000'000);
    // A second store opened on the same file shows that the balance reached the disk under the key
    // "chips", not just the first store's memory.
    eng::Prefs reopened(dir / "prefs.db");
    EXPECT_EQ(reopened.GetInt64("chips", 0), big);
}

TEST_F(StoredSettingsTest, WrongTypesAndMissingKeysReadAsDefaults)
{
    // A value stored with another type reads as the caller's default instead of being converted:
    // "yes" read as an int gives 1, and the float volume read as a string gives "x".
    PlayerPrefData::SetStringValue(PlayerPrefData::Vibrate, "yes");
    EXPECT_EQ(PlayerPrefData::GetIntValue(PlayerPrefData::Vibrate, 1), 1);
    EXPECT_EQ(PlayerPrefData::GetStringValue(PlayerPrefData::GameWinInfo, "NA"), "NA");
    PlayerPrefData::SetFloatValue("volume", 0.5f);
    EXPECT_FLOAT_EQ(PlayerPrefData::GetFloatValue("volume"), 0.5f);
    EXPECT_EQ(PlayerPrefData::GetStringValue("volume", "x"), "x");
    // After clearing, the float that was there a moment ago reads as 0, the default when the
    // caller names none.
    PlayerPrefData::ClearData();
    EXPECT_FLOAT_EQ(PlayerPrefData::GetFloatValue("volume"), 0.0f);
}

} // namespace
