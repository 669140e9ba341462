/*
 * Turns elapsed seconds into the offset of an endless column of card codes and decides which code
 * each slot shows. Advance spends a frame's seconds phase by phase, carrying what is left into the
 * next one. ScrollVertical must come before SetCards, because it clears the target flag; without
 * targets the spin phase has no end. BeginStop pins the targets into slots above the view, CodeAt
 * lets pinned codes override the repeating deck, and ComeToRest shifts offset and pinned slots
 * together before it runs the callbacks.
 */
#include "slots/ReelStrip.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::array<char, 4> SuitLetters = {'c', 'd', 'h', 's'};
constexpr int ValuesPerSuit = 13;
constexpr int FirstSpecialPosition = 7;
// Targets are placed this many rows above the view when the stop begins, so they scroll in from above.
constexpr int StopLeadRows = 4;

// Rounds towards minus infinity where C++ division truncates: -2 / 61 gives -1, not 0, so the
// remainder ComeToRest keeps is never negative.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace

std::vector<std::string> ReelStrip::ShuffledDeck(const std::function<int(int lo, int hi)>& randomIndex)
{
    std::vector<std::string> holder;
    holder.reserve(DeckSize);
    const auto insert = [&](std::string code, bool special) {
        const int n = static_cast<int>(holder.size());
        // Later inserts can only push a special further back, so none ever enters indices 0 to 6;
        // after the final reversal those are the last seven of the returned list.
        const int lo = special ? std::min(FirstSpecialPosition, n) : 0;
        const int at = std::clamp(randomIndex(lo, n), lo, n);
        holder.insert(holder.begin() + at, std::move(code));
    };
    for (std::size_t suit = 0; suit < SuitLetters.size(); ++suit) {
        for (int value = 1; value <= ValuesPerSuit; ++value) {
            insert(std::string(1, SuitLetters[suit]) + std::to_string(value), false);
        }
        insert("jc", true);
        insert("sc", true);
        if (SuitLetters[suit] == 'd') {
            insert("sc", true);
        }
    }
    // The strip reads the holder from its end.
    std::reverse(holder.begin(), holder.end());
    return holder;
}

bool ReelStrip::IsDeckCode(const std::string& code)
{
    if (code == "jc" || code == "sc") {
        return true;
    }
    if (code.size() < 2 || code.size() > 3 || std::find(SuitLetters.begin(), SuitLetters.end(), code[0]) == SuitLetters.end()) {
        return false;
    }
    const std::string digits = code.substr(1);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) || digits[0] == '0') {
        return false;
    }
    // The checks above leave one or two digits without a leading zero, so stoi can neither throw
    // nor overflow; "c14" gets this far and fails the range.
    const int value = std::stoi(digits);
    return value >= 1 && value <= ValuesPerSuit;
}

ReelStrip::ReelStrip(std::vector<std::string> cards, float height)
    : deck(std::move(cards))
    , cardHeight(std::max(1.0f, height))
{
    // CodeAt takes slots modulo the deck size, so the deck must hold at least one card.
    if (deck.empty()) {
        deck.emplace_back("jc");
    }
}

bool ReelStrip::TakeStartCards(std::vector<std::string>& shared)
{
    constexpr std::size_t count = Rows + 2;
    if (shared.size() < count) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Keys run from -1 to 3, the view plus one row on either side; slot and row numbers agree
        // only while the offset is zero.
        placed[static_cast<std::int64_t>(i) - 1] = shared[i];
    }
    shared.erase(shared.begin(), shared.begin() + static_cast<std::ptrdiff_t>(count));
    return true;
}

const std::string& ReelStrip::CodeAt(std::int64_t slot) const
{
    if (const auto it = placed.find(slot); it != placed.end()) {
        return it->second;
    }
    const auto size = static_cast<std::int64_t>(deck.size());
    // The second modulo brings negative slots into range: with 61 cards, slot -1 gives -1, then
    // 60, the last card.
    return deck[static_cast<std::size_t>(((slot % size) + size) % size)];
}

std::int64_t ReelStrip::RestIndex() const
{
    return static_cast<std::int64_t>(std::lround(offset / cardHeight));
}

std::array<std::string, ReelStrip::Rows> ReelStrip::RestingCards() const
{
    std::array<std::string, Rows> cards;
    const std::int64_t k = RestIndex();
    for (int row = 0; row < Rows; ++row) {
        cards[static_cast<std::size_t>(row)] = CodeAt(row - k);
    }
    return cards;
}

void ReelStrip::ScrollVertical(float startDelay, float baseDuration)
{
    spinDuration = baseDuration;
    // With a base of 3 s and a delay of 0.4 s this leaves 2 s, of which the wind-up uses another
    // 0.25 s. A negative value just makes the spin stop as soon as it has targets.
    time = baseDuration - (startDelay + StartLead);
    delay = std::max(0.0f, startDelay);
    windUp = 0;
    isIndexSet = false;
    phase = Phase::Delay;
}

bool ReelStrip::SetCards(const std::array<std::string, Rows>& codes)
{
    if (!std::all_of(codes.begin(), codes.end(), IsDeckCode)) {
        return false;
    }
    targets = codes;
    isIndexSet = true;
    return true;
}

void ReelStrip::UpdateSpinDuration(float duration)
{
    // Shifts the time left by the change in plan: 2 s left of 3 becomes 3 s left when the plan
    // grows to 4.
    time = std::max(0.0f, time + duration - spinDuration);
    spinDuration = duration;
}

void ReelStrip::CancelSpin()
{
    phase = Phase::Idle;
    offset = static_cast<float>(RestIndex()) * cardHeight;
    time = spinDuration = 0;
    isIndexSet = false;
    // The callbacks belonged to the cancelled spin.
    onScrollStopped.clear();
}

void ReelStrip::BeginStop()
{
    // The rest position StopLeadRows rows below the current one: the targets are placed in the slots that
    // land on rows 0 to 2 there, all of them still above the view now.
    const auto rest = static_cast<std::int64_t>(std::ceil(offset / cardHeight)) + StopLeadRows;
    // For offset 1000 and height 170, rest is 6 + 4 = 10, so the targets take slots -10 to -8, now
    // at about rows -4.1 to -2.1. The stop runs to 1799 and bounces back to 1700.
    for (int row = 0; row < Rows; ++row) {
        placed[row - rest] = targets[static_cast<std::size_t>(row)];
    }
    stopAt = static_cast<float>(rest) * cardHeight + BounceDepth;
    time = spinDuration = 0;
    phase = Phase::Stopping;
}

void ReelStrip::ComeToRest()
{
    phase = Phase::Idle;
    isIndexSet = false;
    // Back near zero by whole decks (the cards shown stay the same), so the offset keeps its precision over
    // a long session, and forget the placed cards that have left the view.
    const std::int64_t k = RestIndex();
    // For k = 64 and 61 cards this is 61: the offset drops to 3 rows and a pinned slot -64 becomes
    // -3, still on row 0.
    const std::int64_t decks = FloorDiv(k, static_cast<std::int64_t>(deck.size())) * static_cast<std::int64_t>(deck.size());
    offset = static_cast<float>(k - decks) * cardHeight;
    std::map<std::int64_t, std::string> kept;
    for (auto& [slot, code] : placed) {
        const std::int64_t row = slot + k;
        if (row >= -1 && row <= Rows) {
            kept.emplace(slot + decks, std::move(code));
        }
    }
    placed = std::move(kept);
    // The list is moved out first because a callback may add or remove callbacks, or start a new
    // spin, while this loop runs.
    auto callbacks = std::move(onScrollStopped);
    onScrollStopped.clear();
    for (auto& callback : callbacks) {
        callback();
    }
}

void ReelStrip::Advance(float seconds)
{
    float left = std::max(0.0f, seconds);
    while (left > 0 && phase != Phase::Idle) {
        switch (phase) {
        case Phase::Idle: break;
        case Phase::Delay: {
            const float used = std::min(left, delay);
            delay -= used;
            left -= used;
            if (delay <= 0) {
                phase = Phase::WindUp;
            }
            break;
        }
        case Phase::WindUp: {
            // The strip moves up with a growing speed (80 x factor), the factor growing by 20 a second.
            const float rest = (WindUpEndFactor - windUp) / WindUpAcceleration;
            const float used = std::min(left, rest);
            const float start = windUp;
            windUp += WindUpAcceleration * used;
            // The exact integral of the growing speed, so the frame split does not matter; a full
            // wind-up lifts the strip by 50 units.
            offset -= WindUpSpeedPerFactor * (start * used + 0.5f * WindUpAcceleration * used * used);
            time -= used;
            left -= used;
            if (used >= rest) {
                phase = Phase::Spin;
            }
            break;
        }
        case Phase::Spin: {
            // Tested before any time is spent: a negative time would otherwise move the strip
            // backwards in the step below.
            if (time <= 0 && isIndexSet) {
                BeginStop();
                break;
            }
            // Without targets the reel keeps turning; with them it runs until its time is up.
            const float used = isIndexSet ? std::min(left, time) : left;
            offset += SpinSpeed * used;
            time -= used;
            left -= used;
            break;
        }
        case Phase::Stopping: {
            const float used = std::min(left, (stopAt - offset) / SpinSpeed);
            offset += SpinSpeed * used;
            left -= used;
            // The tolerance absorbs float rounding, and the snap gives the bounce an exact start.
            if (offset >= stopAt - 1e-3f) {
                offset = stopAt;
                phase = Phase::Bounce;
            }
            break;
        }
        case Phase::Bounce: {
            const float restOffset = stopAt - BounceDepth;
            const float used = std::min(left, (offset - restOffset) / BounceSpeed);
            offset -= BounceSpeed * used;
            left -= used;
            if (offset <= restOffset + 1e-3f) {
                offset = restOffset;
                // A callback may have started another spin; the loop then gives it the seconds
                // left of this frame.
                ComeToRest();
            }
            break;
        }
        }
    }
}
