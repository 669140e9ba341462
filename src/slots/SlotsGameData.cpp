/*
 * Keeps the data of one Slots spin and the rules that read it: hand names and multipliers, payline
 * positions, stake steps and league stake ranges. The grid in slotCards has to be filled before a
 * line is added by pattern id, because that overload looks its cards up there. Unknown names and
 * payline ids fall back to a default (OnePair, payline 1, no win effect), while a line without a
 * grid throws. The two GameData methods at the end create the model on first use and reset it
 * between visits.
 */
#include "slots/SlotsGameData.h"

#include "core/GameData.h"
#include "net/WireGrammar.h"

#include <algorithm>

namespace {

using Suit = SlotsGameData::Suit;

// The position of a name is the numeric value of its Suit, and SuitWireName and FindSuit both rely
// on that. A new hand has to go in at the same place here and in the enum.
constexpr std::array<std::string_view, SlotsGameData::SuitCount> WireNames = {
    "ONE_PAIR", "TWO_PAIR", "THREE_OF_KIND", "FOUR_OF_KIND", "FIVE_OF_A_KIND",
    "FULL_HOUSE", "STRAIGHT", "FLUSH", "STRAIGHT_FLUSH", "ROYAL_FLUSH",
};

// By hand value minus one, for the hands TwoPair to RoyalFlush.
constexpr std::array<std::int64_t, 9> Multipliers = {4, 5, 50, 400, 40, 20, 25, 100, 200};

// Rows of each payline, reel 0 to reel 4; payline id k is entry k - 1.
constexpr std::array<std::array<std::int32_t, 5>, SlotsGameData::Lines> PaylineRows = {{
    {0, 0, 0, 0, 0},
    {1, 1, 1, 1, 1},
    {2, 2, 2, 2, 2},
    {2, 1, 0, 1, 2},
    {0, 1, 2, 1, 0},
    {1, 0, 0, 0, 1},
    {1, 2, 2, 2, 1},
    {0, 0, 1, 2, 2},
    {2, 2, 1, 0, 0},
}};

} // namespace

std::string_view SlotsGameData::SuitWireName(Suit suit)
{
    // A negative value becomes a huge unsigned index here, so the single upper bound check below
    // also catches it and yields InvalidHand.
    const auto index = static_cast<std::size_t>(suit);
    return index < WireNames.size() ? WireNames[index] : InvalidHand;
}

std::optional<Suit> SlotsGameData::FindSuit(std::string_view wireName)
{
    for (std::size_t i = 0; i < WireNames.size(); ++i) {
        if (WireNames[i] == wireName) {
            return static_cast<Suit>(static_cast<std::int32_t>(i));
        }
    }
    return std::nullopt;
}

std::int64_t SlotsGameData::Multiplier(Suit suit)
{
    const auto value = static_cast<std::int32_t>(suit);
    // FullHouse is 5, so it reads entry 4, which is 40. OnePair is 0 and falls outside the range,
    // which is how it comes to pay 0.
    return value >= 1 && value <= 9 ? Multipliers[static_cast<std::size_t>(value - 1)] : 0;
}

std::string_view SlotsGameData::WinEffectName(WinEffect effect)
{
    switch (effect) {
    case WinEffect::FreeSpins: return "FreeSpins";
    case WinEffect::BigWin: return "BigWin";
    case WinEffect::HugeWin: return "HugeWin";
    case WinEffect::MegaWin: return "MegaWin";
    case WinEffect::None: break;
    }
    return "None";
}

void SlotsGameData::Init()
{
    slotLineResults.clear();
    winType = WinEffect::None;
    // The answers still owed stay: they belong to the lobby session, which a visit to the machine does not
    // renew.
}

void SlotsGameData::ClearDataForNewSpin()
{
    slotCards.reset();
    slotLineResults.clear();
    winType = WinEffect::None;
}

void SlotsGameData::ClearForSpinStart()
{
    ClearDataForNewSpin();
    winAmount = 0;
}

void SlotsGameData::AddSlotLineResult(const SlotLineResult& line)
{
    slotLineResults.push_back(line);
}

void SlotsGameData::AddSlotLineResult(std::int32_t patternId, std::string_view result, std::int64_t lineWin,
                                      const std::vector<std::string_view>& highlightCards)
{
    // slotCards is an optional and is dereferenced below, so an empty one has to be stopped before
    // the loop.
    if (!slotCards) {
        throw WireGrammar::Error("a Slots line result without the cards of its spin");
    }
    SlotLineResult line;
    line.slotIndices = GetPatternIndices(patternId);
    for (std::size_t i = 0; i < line.slotIndices.size(); ++i) {
        const SlotIndex& at = line.slotIndices[i];
        const std::string& card =
            (*slotCards)[static_cast<std::size_t>(at.rowIndex)][static_cast<std::size_t>(at.reelIndex)];
        line.isHighlighted[i] = std::find(highlightCards.begin(), highlightCards.end(), card) != highlightCards.end();
    }
    line.result = GetSuit(result);
    line.winAmount = lineWin;
    slotLineResults.push_back(line);
}

std::array<SlotsGameData::SlotIndex, 5> SlotsGameData::GetPatternIndices(std::int32_t patternId)
{
    // Id 4 reads entry 3, rows 2, 1, 0, 1, 2: the line starts at the bottom left, touches the top
    // row on the middle reel and returns to the bottom.
    const std::size_t line = patternId >= 1 && patternId <= Lines ? static_cast<std::size_t>(patternId - 1) : 0;
    std::array<SlotIndex, 5> positions{};
    for (std::size_t reel = 0; reel < positions.size(); ++reel) {
        positions[reel] = SlotIndex{static_cast<std::int32_t>(reel), PaylineRows[line][reel]};
    }
    return positions;
}

Suit SlotsGameData::GetSuit(std::string_view text)
{
    return FindSuit(text).value_or(Suit::OnePair);
}

std::int64_t SlotsGameData::GetBetIncrementValue(std::int64_t currentBet, bool isIncrementing) const
{
    // At a range's upper bound an increment takes the next range's step and a decrement this range's.
    const std::int64_t sign = isIncrementing ? 1 : -1;
    for (const SlotsBetIncrementData& range : betIncrementData) {
        // With ranges 0 to 100 by 10 and 100 to 1000 by 50, a bet of 100 goes up by 50 and down by
        // 10. The half-open tests keep adjoining ranges from both claiming the shared bound.
        const bool holds = isIncrementing ? range.minBet <= currentBet && currentBet < range.maxBet
                                          : range.minBet < currentBet && currentBet <= range.maxBet;
        if (holds) {
            return range.incrementAmount * sign;
        }
    }
    return sign;
}

const SlotsGameData::SlotsBetData* SlotsGameData::LeagueRow(std::int32_t league) const
{
    if (slotsBetData.empty()) {
        return nullptr;
    }
    const std::int64_t last = static_cast<std::int64_t>(slotsBetData.size()) - 1;
    // With seven rows, league 0 gives -1 and is raised to index 0, and league 9 gives 8 and is
    // lowered to index 6. The empty table is ruled out above, since clamp needs a lower bound that
    // is not above the upper one.
    const std::int64_t index = std::clamp<std::int64_t>(static_cast<std::int64_t>(league) - 1, 0, last);
    return &slotsBetData[static_cast<std::size_t>(index)];
}

bool SlotsGameData::IsFreeSpinStake(std::int64_t stake, std::int32_t league) const
{
    // This test comes first because playedStake starts at 0, and a stake of 0 would otherwise
    // match it.
    if (stake <= 0) {
        return false;
    }
    if (stake == playedStake) {
        return true;
    }
    const SlotsBetData* row = LeagueRow(league);
    return row != nullptr && row->minBet <= stake && stake <= row->maxBet;
}

void SlotsGameData::SetWinType(std::string_view text)
{
    // The match is exact, so a spelling outside these lists, such as "bigwin", ends as None.
    auto any = [text](std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), text) != names.end();
    };
    if (any({"BigWin", "big", "Big", "BIG"})) {
        winType = WinEffect::BigWin;
    } else if (any({"HugeWin", "huge", "Huge", "HUGE"})) {
        winType = WinEffect::HugeWin;
    } else if (any({"MegaWin", "mega", "Mega", "MEGA"})) {
        winType = WinEffect::MegaWin;
    } else {
        winType = WinEffect::None;
    }
}

// GameData's Slots slot is made and cleared here, where the model's class is complete.
void GameData::InitSlotsGameData()
{
    if (!slotsGameData) {
        slotsGameData = MakeModel<SlotsGameData>();
    }
    slotsGameData->Init();
}

void GameData::ClearSlotsGameData()
{
    if (!slotsGameData) {
        return;
    }
    slotsGameData->ClearDataForNewSpin();
    // ClearDataForNewSpin keeps the free-spin flag on purpose for use between spins, so it is
    // dropped separately here.
    slotsGameData->freeSpin = false;
}
