#pragma once

#include "core/IObjectMovementEndCallbackData.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Camera;
class Object;
} // namespace eng
class ObjectMovementHelper;

// The bets of the In Between and Dice Poker tables: numbered bet regions (the pot and the other places a
// game defines) with their amounts, and one flying bet object per transfer between a region and a player's
// position or between two regions, each landing announced on the event bus (OnBetTransaction). A component
// on the table view's object; flights go through the ObjectMovementHelper of the same object.
//
// Contracts:
// - Region amounts change when a flight starts and never go below 0; the landing raises OnBetTransaction
//   with the transfer's record (argument 0, a BetReachedTargetCallbackData), after which the screen
//   updates its labels.
// - Bet objects are never destroyed: a landed one goes back to its currency's pool (hidden) and is reused
//   before a new copy of the currency's template is made.
// - A transfer naming a region that does not exist is logged and dropped.
class BetManager : public eng::Component {
public:
    enum class BetCurrency : std::int32_t { Chips = 0, Coins = 1 };

    // One place on the table that holds a stake of one currency.
    class BetRegion {
    public:
        BetRegion() = default;
        BetRegion(eng::Vec3 at, BetCurrency currency);

        std::int64_t Amount() const { return amount; }
        // Every change of the amount leaves 0 where it would go negative.
        void Amount(std::int64_t value);
        void AddBet(std::int64_t value);
        void ResetBet() { amount = 0; }

        eng::Vec3 position{};
        BetCurrency betCurrency = BetCurrency::Chips;

    private:
        std::int64_t amount = 0;
    };

    // The record of one transfer: handed to the mover as its end data and raised with OnBetTransaction.
    // A region index of -1 stands for a player's position.
    class BetReachedTargetCallbackData : public IObjectMovementEndCallbackData {
    public:
        std::int32_t fromBetRegionIndex = -1;
        std::int32_t toBetRegionIndex = -1;
        std::int64_t amount = 0;
        BetCurrency betCurrency = BetCurrency::Chips;
        std::string playerName;
        eng::Ref<eng::Object> transform;
    };

    static constexpr std::int32_t PlayerPosition = -1;
    // The shortest flight: no flight is quicker, whatever the distances.
    static constexpr float MinFlightSeconds = 0.05f;

    void OnCreate() override;
    void ReadProperties(eng::Properties& properties) override;

    // Sets the flight-time scale from three viewport points of the camera (none: the scale stays as it
    // was), stores the speed and the regions; null parent: this component's object.
    void InitBetManager(eng::Object* parent, float speed, std::vector<BetRegion> regions, const eng::Camera* camera);
    // minDistance and offsetDistance from the camera's viewport points (0, 0), (0.2, 0) and (0.9, 0.9) at a
    // depth of the camera's negated z, for a screen of that size.
    void SetDistancesFromCamera(const eng::Camera& camera, eng::Vec2 screenSize);
    // The viewport point (0..1 from the bottom left) at `depth` along the camera's view, in the world.
    static eng::Vec3 ViewportToWorldPoint(const eng::Camera& camera, eng::Vec2 viewport, float depth,
                                          eng::Vec2 screenSize);
    // minDuration plus the distance's share of the distance range times offsetDuration, clamped to
    // [MinFlightSeconds, max(MinFlightSeconds, minDuration + offsetDuration)]; without a distance range
    // every flight takes minDuration.
    float FlightDuration(float distance) const;

    // From the player's position into the region.
    void PlaceBet(const std::string& playerName, eng::Vec3 startPosition, int regionIndex, std::int32_t amount);
    // From one region into another.
    void MoveBet(int fromRegion, int toRegion, std::int64_t amount, const std::string& playerName);
    // From the region to the player's position.
    void CollectBet(const std::string& playerName, eng::Vec3 endPosition, int fromRegion, std::int64_t amount);

    // 0 and Chips for a region that does not exist.
    std::int64_t GetBetAmountInRegion(int regionIndex) const;
    BetCurrency GetBetCurrencyInRegion(int regionIndex) const;
    void ResetBet(int regionIndex);
    // The amount becomes the region's (0 when negative).
    void OverrideBet(int regionIndex, std::int32_t amount);

    // Idle bet objects of a currency (tests and benches).
    std::size_t IdleCount(BetCurrency currency) const;

    ObjectMovementHelper* objectMovementHelper = nullptr;
    // Prefab names of the bet objects; each has a child "Amount" with a text label.
    std::string chipTemplate = "BetChip";
    std::string coinTemplate = "BetCoin";
    eng::Ref<eng::Object> betHolder;
    std::vector<eng::Ref<eng::Object>> freeChips;
    std::vector<eng::Ref<eng::Object>> freeCoins;
    float minDistance = 0.0f;
    float offsetDistance = 0.0f;
    float minDuration = 0.3f;
    float offsetDuration = 0.6f;
    float speedMultiplier = 1.0f;
    std::vector<BetRegion> betRegions;

private:
    BetRegion* RegionAt(int regionIndex);
    const BetRegion* RegionAt(int regionIndex) const;
    std::vector<eng::Ref<eng::Object>>& PoolOf(BetCurrency currency);
    // An idle bet object of the currency or a new copy of its template; null without a template.
    eng::Object* TakeBetObject(BetCurrency currency);
    void ReturnToPool(eng::Object& bet, BetCurrency currency);
    void Transfer(int fromRegion, int toRegion, std::int64_t amount, const std::string& playerName,
                  eng::Vec3 playerPoint);
    void Landed(const BetReachedTargetCallbackData& record);
};
