/*
 * Drives a ReelStrip by hand through whole spins, with Advance standing in for the frame clock,
 * and checks where it comes to rest. A typical road builds a seeded deck, starts the motion with
 * ScrollVertical, names the targets with SetCards, may move the end with UpdateSpinDuration, and
 * then runs frames until IsSpinning turns false. Phase, offset, remaining time and stop callback
 * are read along the way, so timing and final cards are checked together. The remaining tests
 * cover card codes, the deck's make-up and the start cards that several reels draw from one shared
 * deck.
 */
#include "slots/ReelStrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace {

// Every resting offset has to be a whole multiple of this height, which is what the fmod checks
// below test.
constexpr float CardHeight = 170.0f;
using Cards = std::array<std::string, ReelStrip::Rows>;

// The generator is seeded afresh on each call, so one seed gives the same deck again. The start
// card test relies on this to rebuild a deck that its reels have already drawn from.
std::vector<std::string> Deck(unsigned seed)
{
    std::mt19937 random(seed);
    // uniform_int_distribution includes both ends, so the shuffle may be handed `hi` itself as an
    // index.
    return ReelStrip::ShuffledDeck([&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); });
}

// Advances in frames of `step` seconds until the reel rests or `limit` seconds pass; the time it took.
float RunToRest(ReelStrip& reel, float step, float limit = 30.0f)
{
    float elapsed = 0;
    while (reel.IsSpinning() && elapsed < limit) {
        reel.Advance(step);
        elapsed += step;
    }
    return elapsed;
}

} // namespace

TEST(ReelStrip, TheDeckHoldsTheSixtyOneCardsWithNoSpecialCardAmongTheFirstSevenInserted)
{
    for (unsigned seed : {1u, 2u, 3u, 99u}) {
        const std::vector<std::string> deck = Deck(seed);
        ASSERT_EQ(deck.size(), 61u);
        std::map<std::string, int> counts;
        for (const std::string& code : deck) {
            ++counts[code];
            EXPECT_TRUE(ReelStrip::IsDeckCode(code)) << code;
        }
        // Four jokers and five scatters leave 61 - 9 = 52 value cards.
        EXPECT_EQ(counts["jc"], 4);
        EXPECT_EQ(counts["sc"], 5);
        EXPECT_EQ(counts["d13"], 1);
        // The strip reads the holder from its end: the holder's first seven are the strip's last seven.
        for (std::size_t i = deck.size() - 7; i < deck.size(); ++i) {
            EXPECT_NE(deck[i], "jc");
            EXPECT_NE(deck[i], "sc");
        }
    }
}

TEST(ReelStrip, CardCodesAreCheckedByTheirWholeName)
{
    for (const char* good : {"c1", "d13", "h10", "s7", "jc", "sc"}) {
        EXPECT_TRUE(ReelStrip::IsDeckCode(good)) << good;
    }
    // The near misses matter most: a leading zero, a suit without a number, and a valid code with
    // a trailing space.
    for (const char* bad : {"", "c0", "c14", "c01", "x5", "h", "Reel0/Content", "s1/", "k1", "jc "}) {
        EXPECT_FALSE(ReelStrip::IsDeckCode(bad)) << bad;
    }
    ReelStrip reel(Deck(1), CardHeight);
    // One bad code refuses the whole set, so the two good ones beside it must not be left behind
    // as targets.
    EXPECT_FALSE(reel.SetCards({"c1", "../h2", "s3"}));
    EXPECT_FALSE(reel.HasTargets());
}

TEST(ReelStrip, ReelsSharingOneStartDeckShowDifferentStartCards)
{
    std::vector<std::string> shared = Deck(5);
    ReelStrip first(Deck(6), CardHeight);
    ReelStrip second(Deck(7), CardHeight);
    ASSERT_TRUE(first.TakeStartCards(shared));
    ASSERT_TRUE(second.TakeStartCards(shared));
    const std::vector<std::string> original = Deck(5);
    // Each reel rests on indexes 1 to 3 of what it finds, and the first call removes five cards
    // from the front of the shared deck. The second reel therefore shows 1 + 5 = 6 to 8 of the
    // original order.
    EXPECT_EQ(first.RestingCards(), (Cards{original[1], original[2], original[3]}));
    EXPECT_EQ(second.RestingCards(), (Cards{original[6], original[7], original[8]}));

    std::vector<std::string> tooShort = {"c1", "c2"};
    ReelStrip third(Deck(8), CardHeight);
    // A deck that is too short is refused before anything is taken from it, so the caller still
    // has both cards.
    EXPECT_FALSE(third.TakeStartCards(tooShort));
    EXPECT_EQ(tooShort.size(), 2u);
}

TEST(ReelStrip, StopsWithTheBounceEndingExactlyOnTheTargetsHoweverTheFramesFall)
{
    const Cards targets{"jc", "h12", "sc"};
    std::vector<float> offsets;
    std::vector<float> durations;
    // The steps run from far finer than a frame to 0.7 s, which outlasts the whole 0.3 s delay.
    // One Advance must then carry its leftover time into the next phase rather than lose it.
    for (float step : {0.001f, 1.0f / 60, 0.02f, 0.1f, 0.7f}) {
        SCOPED_TRACE(step);
        ReelStrip reel(Deck(3), CardHeight);
        int stops = 0;
        reel.AddCallback([&] { ++stops; });
        reel.ScrollVertical(0.3f, 5.0f);
        ASSERT_TRUE(reel.SetCards(targets));
        reel.UpdateSpinDuration(3.5f);
        durations.push_back(RunToRest(reel, step));
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(reel.RestingCards(), targets);
        EXPECT_FLOAT_EQ(std::fmod(reel.Offset(), CardHeight), 0.0f);
        offsets.push_back(reel.Offset());
    }
    // The same motion whatever the frames: the same rest, and the stop within one frame of the others.
    for (std::size_t i = 1; i < offsets.size(); ++i) {
        EXPECT_FLOAT_EQ(offsets[i], offsets[0]);
    }
    // Only the two finest steps are compared, because a coarse step overshoots by up to its own
    // length. A 1/60 s frame can add about 0.017 s, just inside the tolerance.
    EXPECT_NEAR(durations[1], durations[0], 0.02f);
}

TEST(ReelStrip, SpinsForItsTimeThenStopsAfterTheTargetsScrollInAndTheBounce)
{
    ReelStrip reel(Deck(4), CardHeight);
    bool stopped = false;
    reel.AddCallback([&] { stopped = true; });
    reel.ScrollVertical(0.45f, 5.0f); // the fourth reel: 0.15 x 3
    reel.Advance(0.44f);
    EXPECT_EQ(reel.CurrentPhase(), ReelStrip::Phase::Delay) << "a staggered reel waits for its turn";
    EXPECT_FLOAT_EQ(reel.Offset(), 0.0f);
    // 0.44 + 0.1 = 0.54 s have now passed, which puts the reel 0.09 s beyond its 0.45 s delay.
    reel.Advance(0.1f);
    EXPECT_EQ(reel.CurrentPhase(), ReelStrip::Phase::WindUp);
    EXPECT_LT(reel.Offset(), 0.0f) << "the wind-up moves the strip up first";
    ASSERT_TRUE(reel.SetCards({"c1", "d2", "h3"}));
    // The duration is the one the spin started with, so the remaining time does not move.
    reel.UpdateSpinDuration(5.0f);
    // time = 5 - (0.45 + 0.6) = 3.95 s of wind-up and spinning before the stop begins.
    reel.Advance(3.95f - 0.09f - 0.01f);
    EXPECT_EQ(reel.CurrentPhase(), ReelStrip::Phase::Spin);
    reel.Advance(0.02f);
    EXPECT_EQ(reel.CurrentPhase(), ReelStrip::Phase::Stopping);
    const float stopTime = RunToRest(reel, 0.02f);
    EXPECT_TRUE(stopped);
    // Four rows at full speed plus the bounce down and back: well under a second.
    EXPECT_GT(stopTime, 0.3f);
    EXPECT_LT(stopTime, 1.0f);
    EXPECT_EQ(reel.RestingCards(), (Cards{"c1", "d2", "h3"}));
}

TEST(ReelStrip, WithoutTargetsTheReelKeepsSpinning)
{
    ReelStrip reel(Deck(4), CardHeight);
    reel.ScrollVertical(0.0f, 5.0f);
    // Time ran out after 4.4 s, yet the reel has nothing to stop on. Targets that arrive this late
    // must still bring it to rest.
    reel.Advance(20.0f);
    EXPECT_EQ(reel.CurrentPhase(), ReelStrip::Phase::Spin);
    ASSERT_TRUE(reel.SetCards({"s13", "s12", "s11"}));
    RunToRest(reel, 0.02f);
    EXPECT_EQ(reel.RestingCards(), (Cards{"s13", "s12", "s11"}));
}

TEST(ReelStrip, UpdateSpinDurationMovesTheRemainingTimeNeverBelowZero)
{
    struct Case {
        float spunFor;
        float duration;
        float expectedTime;
    };
    // time starts at 5 - 0.6 = 4.4 with no delay.
    const Case cases[] = {
        {6.4f, 2.0f, 0.0f}, // 2 s past its time (time -2, duration 5): stops at once
        {4.1f, 1.0f, 0.0f}, // time 0.3, duration 5, new duration 1
        {1.0f, 7.0f, 5.4f}, // a later result lengthens the spin
    };
    for (const Case& c : cases) {
        ReelStrip reel(Deck(2), CardHeight);
        reel.ScrollVertical(0.0f, 5.0f);
        reel.Advance(c.spunFor);
        reel.UpdateSpinDuration(c.duration);
        // The expected value is the time left plus the change in duration, held at zero. For the
        // last row that is 4.4 - 1.0 + (7 - 5) = 5.4; for the second, 0.3 + (1 - 5) is negative
        // and becomes 0.
        EXPECT_NEAR(reel.RemainingTime(), c.expectedTime, 1e-4f) << c.spunFor;
        EXPECT_FLOAT_EQ(reel.SpinDuration(), c.duration);
    }
}

TEST(ReelStrip, CancelDuringTheBounceRestsWithoutTheStopCallback)
{
    ReelStrip reel(Deck(9), CardHeight);
    int stops = 0;
    reel.AddCallback([&] { ++stops; });
    reel.ScrollVertical(0.0f, 1.0f);
    ASSERT_TRUE(reel.SetCards({"h1", "h2", "h3"}));
    // Fine steps keep a single frame from jumping over the bounce, which would leave this loop
    // waiting for a phase already gone.
    while (reel.CurrentPhase() != ReelStrip::Phase::Bounce) {
        reel.Advance(0.01f);
    }
    reel.Advance(0.05f);
    reel.CancelSpin();
    EXPECT_FALSE(reel.IsSpinning());
    EXPECT_FLOAT_EQ(std::fmod(reel.Offset(), CardHeight), 0.0f);
    // Time after the cancel must not finish the bounce and call back late.
    reel.Advance(5.0f);
    EXPECT_EQ(stops, 0);
    // The next spin stops normally and calls only its own callback.
    reel.AddCallback([&] { stops += 10; });
    reel.ScrollVertical(0.0f, 1.0f);
    ASSERT_TRUE(reel.SetCards({"c5", "d5", "s5"}));
    RunToRest(reel, 0.02f);
    // A count of 11 would mean that the cancelled spin's callback had survived into this one.
    EXPECT_EQ(stops, 10);
    EXPECT_EQ(reel.RestingCards(), (Cards{"c5", "d5", "s5"}));
}

TEST(ReelStrip, ManySpinsKeepTheOffsetSmall)
{
    ReelStrip reel(Deck(11), CardHeight);
    for (int spin = 0; spin < 300; ++spin) {
        reel.ScrollVertical(0.0f, 5.0f);
        ASSERT_TRUE(reel.SetCards({"d1", "jc", "sc"}));
        RunToRest(reel, 0.05f);
        ASSERT_EQ(reel.RestingCards(), (Cards{"d1", "jc", "sc"})) << spin;
    }
    // The strip is 61 x 170 = 10,370 high, so the bound is two strip lengths, 20,740, however many
    // spins went before. An offset that kept growing would cost float precision and blur the exact
    // rest on a card.
    EXPECT_LT(std::abs(reel.Offset()), 61.0f * CardHeight * 2);
}
