#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// One reel's motion and card sequence, free of pictures: an endless strip of card codes that winds up,
// runs at constant speed, stops with three target cards in rows 0 to 2 and bounces. All motion is a
// function of the time handed to Advance, however it is cut into frames: a long frame moves the strip
// further but never past its targets.
//
// Positions: the strip is a sequence of slots n (any integer); slot n sits at row n + Offset() / CardHeight
// (row 0 the top visible row). The strip moves down as Offset grows.
class ReelStrip {
public:
    enum class Phase { Idle, Delay, WindUp, Spin, Stopping, Bounce };

    static constexpr int DeckSize = 61;
    static constexpr int Rows = 3;
    static constexpr float WindUpAcceleration = 20.0f; // the wind-up factor's growth a second
    static constexpr float WindUpSpeedPerFactor = 80.0f;
    static constexpr float WindUpEndFactor = 5.0f;
    static constexpr float SpinSpeed = 2000.0f;
    static constexpr float BounceSpeed = 500.0f;
    static constexpr float BounceDepth = 99.0f;
    static constexpr float StartLead = 0.6f; // the spin time the start delay and the wind-up take

    // The 61 codes of a reel's deck in the order the strip shows them: 13 values of each suit, a joker per
    // suit, a scatter per suit and a second on diamonds; jokers and scatters never among the first seven
    // inserted. `randomIndex(lo, hi)` draws a position in [lo, hi].
    static std::vector<std::string> ShuffledDeck(const std::function<int(int lo, int hi)>& randomIndex);
    static bool IsDeckCode(const std::string& code);

    explicit ReelStrip(std::vector<std::string> deck, float cardHeight);

    // The cards shown at rest before the first spin (rows -1 to Rows), taken from the front of `shared`
    // and removed from it, so that reels sharing one list show different cards. False (nothing taken)
    // when the list is too short.
    bool TakeStartCards(std::vector<std::string>& shared);

    // Starts a spin after `delay` seconds; `baseDuration` is the spin's planned length from its start.
    void ScrollVertical(float delay, float baseDuration);
    // The result: rows 0 to 2 stop on these codes. False (nothing changes) for a code not in the deck.
    bool SetCards(const std::array<std::string, Rows>& codes);
    void UpdateSpinDuration(float duration);
    // Stops at rest at once; the stop callbacks are dropped uncalled.
    void CancelSpin();
    void AddCallback(std::function<void()> callback) { onScrollStopped.push_back(std::move(callback)); }
    void RemoveCallbacks() { onScrollStopped.clear(); }

    void Advance(float seconds);

    // The code at slot n.
    const std::string& CodeAt(std::int64_t slot) const;
    // The codes at rest in rows 0 to 2 (meaningful while idle).
    std::array<std::string, Rows> RestingCards() const;
    float Offset() const { return offset; }
    float CardHeight() const { return cardHeight; }
    Phase CurrentPhase() const { return phase; }
    bool IsSpinning() const { return phase != Phase::Idle; }
    float RemainingTime() const { return time; }
    float SpinDuration() const { return spinDuration; }
    bool HasTargets() const { return isIndexSet; }

private:
    void BeginStop();
    void ComeToRest();
    std::int64_t RestIndex() const;

    std::vector<std::string> deck;
    std::map<std::int64_t, std::string> placed; // slots whose card is not the deck's (start cards, targets)
    float cardHeight;
    float offset = 0;
    Phase phase = Phase::Idle;
    float delay = 0;
    float windUp = 0;
    float time = 0;
    float spinDuration = 0;
    float stopAt = 0; // the offset the stop runs to before the bounce
    std::array<std::string, Rows> targets;
    bool isIndexSet = false;
    std::vector<std::function<void()>> onScrollStopped;
};
