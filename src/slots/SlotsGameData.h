#pragma once

#include "slots/SlotsAnswerLedger.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The Slots model: the cards of one spin on the 3 by 5 grid, each reel's stop time, the scored paylines,
// the spin's total win, the pending free spin and the win effect; and the Slots records the lobby's games
// list carries (stake rows by league, stake step ranges, payout texts). One copy lives in
// GameData::slotsGameData for the whole run, made on first use (the games list or the slot screen).
//
// Every grid is indexed [row, reel]: row 0 is the top row, reel 0 the leftmost reel.
class SlotsGameData {
public:
    static constexpr std::int32_t Lines = 9;
    static constexpr std::int32_t Rows = 3;
    static constexpr std::int32_t Reels = 5;
    // The longest a reel of this machine turns (the last reel of the machine's own deal); a lobby's reel
    // time is bounded by it, so every reel comes to rest well within the result's time-out.
    static constexpr float LongestReelSeconds = 7.0f;

    // The hand of one payline, in its wire order.
    enum class Suit : std::int32_t {
        OnePair = 0,
        TwoPair = 1,
        ThreeOfAKind = 2,
        FourOfAKind = 3,
        FiveOfAKind = 4,
        FullHouse = 5,
        Straight = 6,
        Flush = 7,
        StraightFlush = 8,
        RoyalFlush = 9,
    };
    static constexpr int SuitCount = 10;

    // The spin's win presentation; the names are also the effect objects' names and the simulator's texts.
    enum class WinEffect : std::int32_t {
        None = 0,
        FreeSpins = 1,
        BigWin = 2,
        HugeWin = 3,
        MegaWin = 4,
    };

    struct SlotIndex {
        std::int32_t reelIndex = 0;
        std::int32_t rowIndex = 0;
        bool operator==(const SlotIndex&) const = default;
    };

    // One scored payline: its positions reel 0 first, the hand, the line win, and which of its cards belong
    // to the hand.
    struct SlotLineResult {
        std::array<SlotIndex, 5> slotIndices{};
        Suit result = Suit::OnePair;
        std::int64_t winAmount = 0;
        std::array<bool, 5> isHighlighted{};
    };

    // The per-line stake range of one league.
    struct SlotsBetData {
        std::int64_t minBet = 0;
        std::int64_t maxBet = 0;
        std::int64_t defaultBet = 0;
        bool operator==(const SlotsBetData&) const = default;
    };

    // One stake step range: stakes in it move by incrementAmount.
    struct SlotsBetIncrementData {
        std::int64_t minBet = 0;
        std::int64_t maxBet = 0;
        std::int64_t incrementAmount = 0;
        bool operator==(const SlotsBetIncrementData&) const = default;
    };

    using Grid = std::array<std::array<std::string, Reels>, Rows>;

    // The hand's wire name ("FOUR_OF_KIND"); the text "INVALID" names a line without a hand.
    static std::string_view SuitWireName(Suit suit);
    static constexpr std::string_view InvalidHand = "INVALID";
    // The wire name's hand; none for any other text.
    static std::optional<Suit> FindSuit(std::string_view wireName);
    // The built-in line multiplier of a hand (OnePair pays nothing). Offline pricing only: online the
    // server's total is paid.
    static std::int64_t Multiplier(Suit suit);
    static std::string_view WinEffectName(WinEffect effect);

    // A new empty line list; winType None.
    void Init();
    // The spin part between spins: no cards, no line results, winType None. Times, totals, the previous
    // stake and the free-spin flag stay.
    void ClearDataForNewSpin();
    // What a new spin starts from: the spin part, and the total of the spin before (so a spin whose total
    // never arrives shows no stale win). The pending free spin and its stake stay.
    void ClearForSpinStart();

    void AddSlotLineResult(const SlotLineResult& line);
    // Builds a line from the current cards: a position is highlighted when its card equals one of
    // `highlightCards` exactly. Throws WireGrammar::Error without cards of this spin.
    void AddSlotLineResult(std::int32_t patternId, std::string_view result, std::int64_t lineWin,
                           const std::vector<std::string_view>& highlightCards);

    // A payline's five positions, reel 0 first; any id outside 1 to 9 is payline 1.
    static std::array<SlotIndex, 5> GetPatternIndices(std::int32_t patternId);
    // The hand of a wire name; any other text (also "INVALID" and "") is OnePair.
    static Suit GetSuit(std::string_view text);
    // The signed step of the stake step range that holds `currentBet` (see the .cpp); +1 or -1 when none.
    std::int64_t GetBetIncrementValue(std::int64_t currentBet, bool isIncrementing) const;
    void SetWinType(std::string_view text);
    // The stake row of a league (1 to 7); a league outside the rows received plays at the nearest row. Null
    // before the games list.
    const SlotsBetData* LeagueRow(std::int32_t league) const;
    // A free spin's stake is the stake just played or one of the league's stakes.
    bool IsFreeSpinStake(std::int64_t stake, std::int32_t league) const;

    std::optional<Grid> slotCards;
    std::array<float, Reels> reelTime{};
    std::vector<SlotLineResult> slotLineResults;
    std::int64_t winAmount = 0;
    std::int64_t previousBetAmount = 0;
    bool freeSpin = false;
    WinEffect winType = WinEffect::None;
    // The per-line stake the running spin was asked for with.
    std::int64_t playedStake = 0;
    // Which spin the lobby's answer lines belong to. Kept for the whole lobby session, across visits to
    // the machine; a new sign-in starts it afresh.
    SlotsAnswerLedger answers;

    // The games list's Slots records: row k-1 for league k, the step ranges in arrival order, and the
    // payout text of each hand (display only).
    std::vector<SlotsBetData> slotsBetData;
    std::vector<SlotsBetIncrementData> betIncrementData;
    std::map<Suit, std::string> slotsPayouts;
};
