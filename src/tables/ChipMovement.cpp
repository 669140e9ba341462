/*
 * Keeps the chips on a table's betting spots and moves them between buttons, spots, players and
 * dealer. Each BetRegion holds its chip objects by kind together with betAmount and chipCount, and
 * the methods that add or remove chips must change all three together. Chips come from TakeChip,
 * are entered by PileChip or CollectAnte, and go back through ReturnToPool for reuse. Fly does the
 * movement through the ObjectMovementHelper on the same object, or places the chip at once when
 * there is none. SetBetInfo has to supply the chip kinds and spots before bets can be laid.
 */
#include "tables/ChipMovement.h"

#include "core/MiscHelper.h"
#include "core/ObjectMovementHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

ENG_REGISTER_COMPONENT(ChipMovement);

namespace {

float Distance(eng::Vec3 a, eng::Vec3 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Holds a 64-bit amount within 32 bits, so 3000000000 becomes 2147483647 instead of wrapping to a
// negative number.
std::int32_t Clamp32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void ChipMovement::OnFirstFrame()
{
    objectMovementHelper = GetObject().GetComponent<ObjectMovementHelper>();
    availableChips.clear();
}

void ChipMovement::ReadProperties(eng::Properties& properties)
{
    eng::Component::ReadProperties(properties);
    properties.Read("anteSprite", anteSprite);
    properties.Read("chipTemplate", chipTemplate);
    properties.Read("winCollectionTemplate", winCollectionTemplate);
    properties.Read("stackOffset", stackOffset);
    // The holder is read only if the scene names one; TakeChip falls back to this object when
    // there is no holder.
    if (properties.HasReference("chipHolder")) {
        properties.Reference("chipHolder", chipHolder);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Set-up and timing

void ChipMovement::SetDistance(float min, float max)
{
    minDistance = min;
    diffDistance = max - min;
}

void ChipMovement::SetDuration(float min, float max)
{
    minDuration = min;
    diffDuration = max - min;
}

// Duration grows in a straight line with distance. With distances 100 to 500 and durations 0.2 to
// 0.6, a flight of 300 takes 0.2 + 200 / 400 * 0.4 = 0.4 seconds, before the clamp.
float ChipMovement::FlightDuration(float distance) const
{
    // The upper bound is never below MinFlightSeconds, because std::clamp needs its bounds in
    // order.
    const float upper = std::max(MinFlightSeconds, GetMaxDuration());
    float duration = minDuration;
    // Equal distances would divide by zero, so minDuration is used alone.
    if (diffDistance != 0.0f) {
        duration = minDuration + (distance - minDistance) / diffDistance * diffDuration;
    }
    // A NaN would pass through std::clamp unchanged, so it has to be replaced before the clamp.
    if (!std::isfinite(duration)) {
        duration = minDuration;
    }
    return std::clamp(duration, MinFlightSeconds, upper);
}

void ChipMovement::SetBetInfo(eng::Object* holder, const std::vector<BettingChip>& chips,
                              const std::vector<eng::Vec3>& spots)
{
    SetBetInfo(holder, std::nullopt, chips, spots);
}

void ChipMovement::SetBetInfo(eng::Object* holder, std::optional<eng::Vec3> antePosition,
                              const std::vector<BettingChip>& chips, const std::vector<eng::Vec3>& spots)
{
    chipHolder = eng::Ref<eng::Object>(holder != nullptr ? holder : &GetObject());
    // Spots are replaced only together with chip kinds. An empty chip list keeps both, which lets
    // the ante-only overload set its position without touching the bets.
    if (!chips.empty()) {
        bettingChips = chips;
        betRegions.clear();
        for (const eng::Vec3& spot : spots) {
            betRegions.emplace_back(spot);
        }
    }
    if (antePosition) {
        anteRegion = BetRegion(*antePosition);
    }
}

void ChipMovement::SetBetInfo(eng::Object* holder, eng::Vec3 antePosition)
{
    SetBetInfo(holder, antePosition, {}, {});
}

// For callers that change the pile: a bad spot is logged and gives null. Region is the silent,
// read-only counterpart.
ChipMovement::BetRegion* ChipMovement::RegionAt(int spot)
{
    if (spot < 0 || static_cast<std::size_t>(spot) >= betRegions.size()) {
        eng::Log::Warning("No chip spot " + std::to_string(spot));
        return nullptr;
    }
    return &betRegions[static_cast<std::size_t>(spot)];
}

const ChipMovement::BetRegion* ChipMovement::Region(int spot) const
{
    return spot < 0 || static_cast<std::size_t>(spot) >= betRegions.size() ? nullptr
                                                                          : &betRegions[static_cast<std::size_t>(spot)];
}

// Gives null when the table has fewer chip kinds than the enum value asks for.
const ChipMovement::BettingChip* ChipMovement::ChipOf(Chip kind) const
{
    const auto index = static_cast<std::size_t>(kind);
    return index < bettingChips.size() ? &bettingChips[index] : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Chips and flights

eng::Object* ChipMovement::TakeChip(const std::string& sprite, std::int64_t value)
{
    eng::Object* chip = nullptr;
    // Idle chips are reused from the front of the list. A handle whose object is gone yields null
    // and is discarded, and the loop tries the next one.
    while (!availableChips.empty() && chip == nullptr) {
        chip = availableChips.front().Get();
        availableChips.erase(availableChips.begin());
    }
    if (chip == nullptr) {
        eng::Object* holder = chipHolder.Get() != nullptr ? chipHolder.Get() : &GetObject();
        chip = eng::Instantiate(chipTemplate, holder);
        if (chip == nullptr) {
            return nullptr;
        }
    }
    if (eng::Object* face = chip->FindChild("Chip")) {
        if (auto* image = face->GetComponent<eng::Image>()) {
            image->SetSprite(sprite);
        }
    }
    if (eng::Object* amount = chip->FindChild("Amount")) {
        if (auto* label = amount->GetComponent<eng::Text>()) {
            label->SetText(MiscHelper::ToKiloFormat(Clamp32(value)));
        }
    }
    // The chip still has its former position and may be inactive, so the caller must place it and
    // then activate it.
    return chip;
}

void ChipMovement::ReturnToPool(eng::Object& chip)
{
    // A chip leaving a pile mid-flight would otherwise be shown again by its flight's first step.
    if (objectMovementHelper != nullptr) {
        objectMovementHelper->StopMovementsOf(chip);
    }
    chip.SetActive(false);
    // A chip may be pooled again before it is reused, for example by a reset after its flight.
    // Listed twice, it would be handed out to two piles.
    const bool pooled = std::any_of(availableChips.begin(), availableChips.end(),
                                    [&chip](const eng::Ref<eng::Object>& idle) { return idle.Get() == &chip; });
    if (!pooled) {
        availableChips.emplace_back(&chip);
    }
}

void ChipMovement::Fly(eng::Object& chip, eng::Vec3 from, eng::Vec3 to, float delay, bool poolOnArrival,
                       std::function<void()> onArrival)
{
    const float duration = FlightDuration(Distance(from, to));
    eng::Ref<ChipMovement> self(this);
    eng::Ref<eng::Object> flying(&chip);
    // The callback holds handles because the component or chip may be gone by landing time. Only
    // the pooling depends on them; onArrival runs either way.
    auto landed = [self, flying, poolOnArrival, done = std::move(onArrival)](IObjectMovementEndCallbackData*) {
        ChipMovement* component = self.Get();
        eng::Object* object = flying.Get();
        if (component != nullptr && object != nullptr && poolOnArrival) {
            component->ReturnToPool(*object);
        }
        if (done) {
            done();
        }
    };
    chip.SetPosition(from);
    chip.SetActive(true);
    // Without a helper the chip lands within this call, so onArrival runs before Fly returns and
    // the delay has no effect.
    if (objectMovementHelper == nullptr) {
        chip.SetPosition(to);
        landed(nullptr);
        return;
    }
    objectMovementHelper->LinearEaseOut(chip, from, to, delay, duration, poolOnArrival, std::move(landed));
}

eng::Vec3 ChipMovement::RandomPointOf(const BetRegion& region) const
{
    const float x = eng::Random::Range(-9.5f, 9.5f);
    float y;
    // Near the middle, y is drawn from a band above or below, which keeps the spot's centre clear.
    // At x = 2 the offset lies in 6.5 to 7.5 or in -6 to -4.5; at x = 7 it may be anywhere from -6
    // to 7.5.
    if (std::fabs(x) < 5.0f) {
        y = eng::Random::Range(0, 2) == 1 ? eng::Random::Range(6.5f, 7.5f) : eng::Random::Range(-6.0f, -4.5f);
    } else {
        y = eng::Random::Range(-6.0f, 7.5f);
    }
    return {region.position.x + x, region.position.y + y, region.position.z};
}

void ChipMovement::BetOnRegionRandomPos(Chip kind, int spot)
{
    RecalculateAndAddChipsOnRegion(kind, spot);
}

// Checks the spot, the kind and the chip object before changing anything, so a failure leaves the
// region as it was. On success the chip is already counted, but the caller still has to place and
// show it.
std::optional<ChipMovement::PiledChip> ChipMovement::PileChip(Chip kind, int spot)
{
    BetRegion* region = RegionAt(spot);
    const BettingChip* chipKind = ChipOf(kind);
    if (region == nullptr || chipKind == nullptr) {
        return std::nullopt;
    }
    eng::Object* chip = TakeChip(chipKind->sprite, chipKind->value);
    if (chip == nullptr) {
        return std::nullopt;
    }
    region->chips[kind].emplace_back(chip);
    region->betAmount += chipKind->value;
    region->chipCount += 1;
    return PiledChip{*chip, *region, *chipKind};
}

void ChipMovement::BetOnRegion(Chip kind, int spot)
{
    const auto piled = PileChip(kind, spot);
    if (!piled) {
        return;
    }
    // On top of the chips that were there before it.
    const BetRegion& region = piled->region;
    // chipCount already includes this chip, hence the minus one: with a stackOffset of 2, the
    // third chip sits 4 above the spot.
    const eng::Vec3 at{region.position.x, region.position.y + stackOffset * static_cast<float>(region.chipCount - 1),
                       region.position.z};
    piled->chip.SetPosition(at);
    piled->chip.SetActive(true);
}

void ChipMovement::AddChipOnRegion(Chip kind, int spot)
{
    // The pile counts the chip from the moment it leaves the button.
    const auto piled = PileChip(kind, spot);
    if (!piled) {
        return;
    }
    Fly(piled->chip, piled->kind.position, RandomPointOf(piled->region), 0.0f, false);
}

// Adds a bet and changes the pile into fewer chips where that is possible. With kinds 1 and 5, a
// fifth 1 on a pile of four makes a total of 5: the four 1s go back to the pool and a single 5
// flies in.
void ChipMovement::RecalculateAndAddChipsOnRegion(Chip kind, int spot)
{
    BetRegion* region = RegionAt(spot);
    const BettingChip* chipKind = ChipOf(kind);
    if (region == nullptr || chipKind == nullptr) {
        return;
    }
    // An empty spot has nothing to exchange, and a chip without a positive value cannot change the
    // total, so both simply add the chip.
    if (region->chipCount == 0 || chipKind->value <= 0) {
        AddChipOnRegion(kind, spot);
        return;
    }
    const std::int64_t total = region->betAmount + chipKind->value;
    const int kinds = static_cast<int>(std::min(bettingChips.size(), ChipKinds));
    const std::optional<ChipCounts> decomposed = FewestChips(total);
    const bool found = decomposed.has_value();
    const ChipCounts counts = decomposed.value_or(ChipCounts{});
    std::int64_t chipsNeeded = 0;
    for (const std::int64_t count : counts) {
        chipsNeeded += count;
    }
    // An exchange must end with fewer chips than simply adding one would. If no exact pile exists,
    // or it needs as many chips, the tapped chip is added as it is.
    if (!found || chipsNeeded >= static_cast<std::int64_t>(region->chipCount) + 1) {
        AddChipOnRegion(kind, spot);
        return;
    }
    // Each kind is brought to its wanted count on its own. The tapped chip is not added
    // separately, because total already includes its value.
    for (int k = 0; k < kinds; ++k) {
        const Chip chipKindId = static_cast<Chip>(k);
        auto& lying = region->chips[chipKindId];
        const std::int64_t have = static_cast<std::int64_t>(lying.size());
        const std::int64_t want = counts[static_cast<std::size_t>(k)];
        if (want > have) {
            for (std::int64_t i = have; i < want; ++i) {
                AddChipOnRegion(chipKindId, spot);
                region = RegionAt(spot);
            }
        } else if (want < have) {
            const auto removed = static_cast<std::size_t>(have - want);
            // Chips leave from the front, the oldest first. The same number is then erased and
            // taken off betAmount and chipCount, so the totals follow the list.
            for (std::size_t i = 0; i < removed; ++i) {
                if (eng::Object* chip = lying[i].Get()) {
                    ReturnToPool(*chip);
                }
            }
            lying.erase(lying.begin(), lying.begin() + static_cast<std::ptrdiff_t>(removed));
            region->betAmount -= bettingChips[static_cast<std::size_t>(k)].value * static_cast<std::int64_t>(removed);
            region->chipCount -= static_cast<std::int32_t>(removed);
        }
    }
}

// Returns the first exact pile found, trying the highest kind as often as it fits, then less
// often, and filling the rest greedily downwards. With kinds 10 and 25, 80 fails with three 25s (5
// left over) and succeeds with two 25s and three 10s. The kinds are taken in index order without
// sorting, so they should be listed by rising value. A total of zero or less gives nullopt.
std::optional<ChipMovement::ChipCounts> ChipMovement::FewestChips(std::int64_t total) const
{
    const int kinds = static_cast<int>(std::min(bettingChips.size(), ChipKinds));
    ChipCounts counts{};
    // Largest kind first; kinds without a positive value take no part (their count stays 0).
    for (int top = kinds - 1; top >= 0; --top) {
        const std::int64_t topValue = bettingChips[static_cast<std::size_t>(top)].value;
        if (topValue <= 0) {
            continue;
        }
        for (std::int64_t c = total / topValue; c >= 1; --c) {
            counts.fill(0);
            counts[static_cast<std::size_t>(top)] = c;
            std::int64_t remainder = total - c * topValue;
            for (int lower = top - 1; lower >= 0; --lower) {
                const std::int64_t value = bettingChips[static_cast<std::size_t>(lower)].value;
                if (value <= 0) {
                    continue;
                }
                counts[static_cast<std::size_t>(lower)] = remainder / value;
                remainder -= counts[static_cast<std::size_t>(lower)] * value;
            }
            if (remainder == 0) {
                return counts;
            }
        }
    }
    return std::nullopt;
}

// Lays an amount without flights, on top of whatever the spot already holds. An amount the kinds
// cannot make exactly, such as 15 from 10s and 25s, is logged and lays nothing.
void ChipMovement::LayPile(int spot, std::int64_t amount)
{
    BetRegion* region = RegionAt(spot);
    if (region == nullptr || amount <= 0) {
        return;
    }
    const std::optional<ChipCounts> counts = FewestChips(amount);
    if (!counts) {
        eng::Log::Warning("No pile of the table's chips makes " + std::to_string(amount) + " on spot " +
                          std::to_string(spot));
        return;
    }
    for (std::size_t k = 0; k < counts->size(); ++k) {
        for (std::int64_t i = 0; i < (*counts)[k]; ++i) {
            const auto piled = PileChip(static_cast<Chip>(k), spot);
            if (!piled) {
                return;
            }
            // Where a tapped chip would have landed, without the flight.
            piled->chip.SetPosition(RandomPointOf(piled->region));
            piled->chip.SetActive(true);
        }
    }
}

// Sends one chip from each position to the ante spot, each worth the full amount: three positions
// at 50 add 150. The chips go to the pool on landing, while the amount stays until the regions are
// emptied. Nothing happens before an ante position is set.
void ChipMovement::CollectAnte(const std::vector<eng::Vec3>& positions, std::int64_t amount)
{
    if (!anteRegion) {
        return;
    }
    for (const eng::Vec3& from : positions) {
        eng::Object* chip = TakeChip(anteSprite, amount);
        if (chip == nullptr) {
            return;
        }
        // Ante chips are filed under Chip1 whatever their amount; their picture and label come
        // from anteSprite and the amount.
        anteRegion->chips[Chip::Chip1].emplace_back(chip);
        anteRegion->betAmount += amount;
        anteRegion->chipCount += 1;
        Fly(*chip, from, anteRegion->position, 0.0f, true);
    }
}

// Chips on the listed spots fly to the user and those on the other betting spots to the dealer,
// each from where it is now. The ante region sends no chips and is only emptied.
void ChipMovement::RemoveChipsOffTable(const std::vector<int>& userSpots, eng::Vec3 userPosition,
                                       eng::Vec3 dealerPosition)
{
    for (std::size_t spot = 0; spot < betRegions.size(); ++spot) {
        const bool toUser = std::find(userSpots.begin(), userSpots.end(), static_cast<int>(spot)) != userSpots.end();
        for (auto& [kind, chips] : betRegions[spot].chips) {
            (void)kind;
            for (const eng::Ref<eng::Object>& handle : chips) {
                if (eng::Object* chip = handle.Get()) {
                    Fly(*chip, chip->Position(), toUser ? userPosition : dealerPosition, 0.0f, true);
                }
            }
        }
    }
    // The regions can be emptied while the chips are still in the air, because each flight holds
    // its own handle and pools its chip on landing.
    EmptyAllRegions();
}

void ChipMovement::ClearBets(eng::Vec3 userPosition)
{
    std::vector<int> all;
    for (std::size_t spot = 0; spot < betRegions.size(); ++spot) {
        all.push_back(static_cast<int>(spot));
    }
    // Every spot counts as the user's here, so the dealer's position is never used and the user's
    // is passed in its place.
    RemoveChipsOffTable(all, userPosition, userPosition);
}

// The variant without flights: betting chips vanish into the pool at once, and ReturnToPool also
// stops those still moving.
void ChipMovement::ResetBets()
{
    for (BetRegion& region : betRegions) {
        for (auto& [kind, chips] : region.chips) {
            (void)kind;
            for (const eng::Ref<eng::Object>& handle : chips) {
                if (eng::Object* chip = handle.Get()) {
                    ReturnToPool(*chip);
                }
            }
        }
    }
    EmptyAllRegions();
}

void ChipMovement::EmptyAllRegions()
{
    for (BetRegion& region : betRegions) {
        // A fresh region built from the old position drops the chips and totals but keeps the spot
        // where it is.
        region = BetRegion(region.position);
    }
    if (anteRegion) {
        anteRegion = BetRegion(anteRegion->position);
    }
}

void ChipMovement::PlayWinCollectionEffect(eng::Vec3 start, eng::Vec3 end, float duration,
                                           std::function<void()> onComplete)
{
    // The effect object is made on first use and kept for later wins.
    if (!winCollectionObj && !winCollectionTemplate.empty()) {
        eng::Object* holder = chipHolder.Get() != nullptr ? chipHolder.Get() : &GetObject();
        winCollectionObj = eng::Ref<eng::Object>(eng::Instantiate(winCollectionTemplate, holder));
    }
    eng::Object* effect = winCollectionObj.Get();
    // With no effect to show or nothing to move it, onComplete still runs, at once, so a caller
    // waiting for it is not held up.
    if (effect == nullptr || objectMovementHelper == nullptr) {
        if (onComplete) {
            onComplete();
        }
        return;
    }
    // The curve's control point is not the midpoint, which would use 0.5 for both axes. From (0,
    // 0) to (100, 200) it is (85, 130), which bends the path.
    const eng::Vec3 middle{(start.x + end.x) * 0.85f, (start.y + end.y) * 0.65f, start.z};
    effect->SetPosition(start);
    effect->SetActive(true);
    objectMovementHelper->Bezier(*effect, start, end, middle, 0.0f, duration, true,
                                 [done = std::move(onComplete)](IObjectMovementEndCallbackData*) {
                                     if (done) {
                                         done();
                                     }
                                 });
}
