#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Object;
}
class ObjectMovementHelper;

// The chips of the Six Dice table: three chip kinds (the stake level's chip values), six number spots and
// an ante spot on which chips lie as loose piles; chips fly from the chip buttons to the spots and from the
// spots to the user or the dealer, each flight timed by its distance. A component on the table view's
// object; flights go through the ObjectMovementHelper of the same object.
//
// Chips are never destroyed: an idle chip waits in availableChips (hidden) and is reused before a new copy
// of chipTemplate is made.
class ChipMovement : public eng::Component {
public:
    enum class Chip : std::int32_t { Chip1 = 0, Chip2 = 1, Chip3 = 2 };
    static constexpr std::size_t ChipKinds = 3;

    // One chip kind: its picture, where its flights start (the chip button) and its value.
    struct BettingChip {
        std::string sprite;
        eng::Vec3 position{};
        std::int64_t value = 0;
    };

    // One spot on the table and the chips lying on it.
    struct BetRegion {
        BetRegion() = default;
        explicit BetRegion(eng::Vec3 at) : position(at) {}
        eng::Vec3 position{};
        // The chips of each kind, oldest first.
        std::map<Chip, std::vector<eng::Ref<eng::Object>>> chips;
        std::int64_t betAmount = 0;
        std::int32_t chipCount = 0;
    };

    // The shortest flight time: a flight never takes less, whatever the distances.
    static constexpr float MinFlightSeconds = 0.05f;

    void OnFirstFrame() override;
    void ReadProperties(eng::Properties& properties) override;

    void SetDistance(float min, float max);
    void SetDuration(float min, float max);
    float GetMaxDuration() const { return minDuration + diffDuration; }
    // The flight time of a flight of `distance`: minDuration plus the distance's share of the distance
    // range times diffDuration, clamped to [MinFlightSeconds, max(MinFlightSeconds, GetMaxDuration())]; a
    // zero distance range gives minDuration.
    float FlightDuration(float distance) const;

    // Null chip holder: this component's object.
    void SetBetInfo(eng::Object* holder, const std::vector<BettingChip>& chips, const std::vector<eng::Vec3>& spots);
    void SetBetInfo(eng::Object* holder, std::optional<eng::Vec3> antePosition, const std::vector<BettingChip>& chips,
                    const std::vector<eng::Vec3>& spots);
    void SetBetInfo(eng::Object* holder, eng::Vec3 antePosition);

    void BetOnRegionRandomPos(Chip kind, int spot);
    // Lays the chip stacked on the spot (no flight).
    void BetOnRegion(Chip kind, int spot);
    // One chip of the kind flies from its button to a random point of the spot and joins its pile.
    void AddChipOnRegion(Chip kind, int spot);
    // Adds the chip, re-laying the pile with fewer, larger chips when the total allows it.
    void RecalculateAndAddChipsOnRegion(Chip kind, int spot);
    // Lays `amount` on the spot at once as the fewest chips that make it (a stake the table already
    // holds, as a restored one); nothing, with a warning, when no pile of the chip kinds makes it.
    void LayPile(int spot, std::int64_t amount);
    // One ante chip flies from each position to the ante spot and is pooled on arrival.
    void CollectAnte(const std::vector<eng::Vec3>& positions, std::int64_t amount);
    // Every chip flies to the user (its spot in `userSpots`) or to the dealer; then the spots are emptied.
    void RemoveChipsOffTable(const std::vector<int>& userSpots, eng::Vec3 userPosition, eng::Vec3 dealerPosition);
    void ClearBets(eng::Vec3 userPosition);
    // Every chip is hidden and pooled at once; the spots are emptied.
    void ResetBets();
    void PlayWinCollectionEffect(eng::Vec3 start, eng::Vec3 end, float duration, std::function<void()> onComplete);

    // Chips lying on a spot, and the chips in the pool (tests and benches).
    const BetRegion* Region(int spot) const;
    std::size_t IdleChipCount() const { return availableChips.size(); }

    std::string anteSprite;
    // Prefab names.
    std::string chipTemplate = "Chip";
    std::string winCollectionTemplate;
    eng::Ref<eng::Object> winCollectionObj;
    ObjectMovementHelper* objectMovementHelper = nullptr;
    std::vector<eng::Ref<eng::Object>> availableChips;
    eng::Ref<eng::Object> chipHolder;
    float stackOffset = 0.6f;
    std::vector<BettingChip> bettingChips;
    std::vector<BetRegion> betRegions;
    std::optional<BetRegion> anteRegion;
    float minDistance = 0.0f;
    float diffDistance = 10.0f;
    float minDuration = 0.25f;
    float diffDuration = 0.3f;
    static constexpr bool isAnteVisible = false;

private:
    // A chip just counted on a spot's pile, with that pile and its kind.
    struct PiledChip {
        eng::Object& chip;
        BetRegion& region;
        const BettingChip& kind;
    };

    using ChipCounts = std::array<std::int64_t, ChipKinds>;
    // The count of each kind in the pile of `total` with the largest top chip that makes it exactly
    // (greedy below the top kind); nullopt when none does.
    std::optional<ChipCounts> FewestChips(std::int64_t total) const;
    BetRegion* RegionAt(int spot);
    const BettingChip* ChipOf(Chip kind) const;
    // Takes a chip of the kind and counts it on the spot's pile; nullopt when the spot or the kind is
    // unknown or no chip can be had (nothing is counted then).
    std::optional<PiledChip> PileChip(Chip kind, int spot);
    // An idle chip (or a new copy) showing the kind's picture and the value; null without a template.
    eng::Object* TakeChip(const std::string& sprite, std::int64_t value);
    void ReturnToPool(eng::Object& chip);
    // A flight from `from` to `to`, eased out; `poolOnArrival` hides and pools the chip when it lands.
    void Fly(eng::Object& chip, eng::Vec3 from, eng::Vec3 to, float delay, bool poolOnArrival,
             std::function<void()> onArrival = {});
    eng::Vec3 RandomPointOf(const BetRegion& region) const;
    void EmptyAllRegions();
};
