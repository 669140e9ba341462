/*
 * Keeps the stakes of numbered table regions and animates transfers between them and the players.
 * PlaceBet, MoveBet and CollectBet check their region indexes and hand over to Transfer, which
 * books the amounts at once, takes a bet object from the currency's pool and sends it flying.
 * Landed ends each transfer by pooling the object and raising the event. Transfers are dropped
 * while there are no regions, so InitBetManager comes first; its camera also sets the distances
 * that flight times are scaled by.
 */
#include "tables/BetManager.h"

#include "core/CustomEventManager.h"
#include "core/ObjectMovementHelper.h"
#include "core/SaturatingMath.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/RenderBackend.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

ENG_REGISTER_COMPONENT(BetManager);

namespace {

// The lowest 64-bit value has no positive counterpart and negating it would overflow, so it
// becomes the highest value instead.
std::int64_t Negated(std::int64_t value)
{
    return value == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max() : -value;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Regions

BetManager::BetRegion::BetRegion(eng::Vec3 at, BetCurrency currency)
    : position(at)
    , betCurrency(currency)
{
}

void BetManager::BetRegion::Amount(std::int64_t value)
{
    amount = std::max<std::int64_t>(0, value);
}

void BetManager::BetRegion::AddBet(std::int64_t value)
{
    // The sum goes through the setter, so the floor of 0 holds here too: taking 80 from a stake of
    // 50 leaves 0, not -30.
    Amount(SaturatingMath::Add(amount, value));
}

// Null for an index outside the list, PlayerPosition (-1) included; Transfer relies on this to
// tell a region from a player. The pointer leads into betRegions, so it must not be kept across
// InitBetManager, which replaces the list.
BetManager::BetRegion* BetManager::RegionAt(int regionIndex)
{
    if (regionIndex < 0 || static_cast<std::size_t>(regionIndex) >= betRegions.size()) {
        return nullptr;
    }
    return &betRegions[static_cast<std::size_t>(regionIndex)];
}

const BetManager::BetRegion* BetManager::RegionAt(int regionIndex) const
{
    if (regionIndex < 0 || static_cast<std::size_t>(regionIndex) >= betRegions.size()) {
        return nullptr;
    }
    return &betRegions[static_cast<std::size_t>(regionIndex)];
}

std::int64_t BetManager::GetBetAmountInRegion(int regionIndex) const
{
    const BetRegion* region = RegionAt(regionIndex);
    return region == nullptr ? 0 : region->Amount();
}

BetManager::BetCurrency BetManager::GetBetCurrencyInRegion(int regionIndex) const
{
    const BetRegion* region = RegionAt(regionIndex);
    return region == nullptr ? BetCurrency::Chips : region->betCurrency;
}

void BetManager::ResetBet(int regionIndex)
{
    if (BetRegion* region = RegionAt(regionIndex)) {
        region->ResetBet();
    }
}

void BetManager::OverrideBet(int regionIndex, std::int32_t amount)
{
    if (BetRegion* region = RegionAt(regionIndex)) {
        region->Amount(amount);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Set-up and timing

void BetManager::OnCreate()
{
    // Null when the object has no mover; Transfer then lands its bets at once.
    objectMovementHelper = GetObject().GetComponent<ObjectMovementHelper>();
    freeChips.clear();
    freeCoins.clear();
}

void BetManager::ReadProperties(eng::Properties& properties)
{
    eng::Component::ReadProperties(properties);
    properties.Read("chipTemplate", chipTemplate);
    properties.Read("coinTemplate", coinTemplate);
    if (properties.HasReference("betHolder")) {
        properties.Reference("betHolder", betHolder);
    }
}

void BetManager::InitBetManager(eng::Object* parent, float speed, std::vector<BetRegion> regions,
                                const eng::Camera* camera)
{
    // The holder is used only as the parent of new copies; objects already pooled are not moved
    // under it.
    betHolder = eng::Ref<eng::Object>(parent != nullptr ? parent : &GetObject());
    if (camera != nullptr) {
        eng::App* app = eng::App::Current();
        // Without a running app, a screen of 1280 by 720 is assumed.
        SetDistancesFromCamera(*camera, app != nullptr ? app->Renderer().ScreenSize() : eng::Vec2{1280, 720});
    }
    speedMultiplier = speed;
    minDuration = 0.3f;
    offsetDuration = 0.6f;
    // The new list replaces the old one together with its amounts, so stakes held until now are
    // gone.
    betRegions = std::move(regions);
}

eng::Vec3 BetManager::ViewportToWorldPoint(const eng::Camera& camera, eng::Vec2 viewport, float depth,
                                           eng::Vec2 screenSize)
{
    const float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
    float halfHeight;
    if (camera.projection == eng::Camera::Projection::Orthographic) {
        halfHeight = camera.orthographicSize;
    } else {
        // A perspective view widens with depth, an orthographic one does not. The clamp keeps the
        // half angle below 90 degrees, where the tangent has no finite value.
        halfHeight = depth * std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * 0.5f * eng::Deg2Rad);
    }
    const float halfWidth = halfHeight * aspect;
    // Maps 0..1 to -1..1 around the centre of the view. With an orthographicSize of 5 on 1280 by
    // 720, halfWidth is about 8.89, so viewport (0.2, 0) gives an x of about -5.33 and a y of -5.
    const eng::Vec3 view{(viewport.x * 2.0f - 1.0f) * halfWidth, (viewport.y * 2.0f - 1.0f) * halfHeight, depth};
    const eng::Object& eye = camera.GetObject();
    return eye.Position() + eye.Rotation() * view;
}

void BetManager::SetDistancesFromCamera(const eng::Camera& camera, eng::Vec2 screenSize)
{
    // For an unrotated camera at negative z this is the distance to the plane z = 0, so the
    // lengths below are measured on that plane.
    const float depth = -camera.GetObject().Position().z;
    const eng::Vec3 p0 = ViewportToWorldPoint(camera, {0.0f, 0.0f}, depth, screenSize);
    const eng::Vec3 p1 = ViewportToWorldPoint(camera, {0.2f, 0.0f}, depth, screenSize);
    const eng::Vec3 p2 = ViewportToWorldPoint(camera, {0.9f, 0.9f}, depth, screenSize);
    // In an orthographic view of size 5 on 1280 by 720, minDistance is a fifth of the width, about
    // 3.56. The point (0.9, 0.9) lies about 18.36 away, which leaves an offsetDistance of about
    // 14.80.
    minDistance = eng::Vec3::Distance(p0, p1);
    offsetDistance = eng::Vec3::Distance(p0, p2) - minDistance;
}

float BetManager::FlightDuration(float distance) const
{
    // The upper bound is never below the lower one, because std::clamp is undefined for crossed
    // bounds.
    const float upper = std::max(MinFlightSeconds, minDuration + offsetDuration);
    float duration = minDuration;
    if (offsetDistance != 0.0f) {
        // With 0.3 and 0.6 seconds, a minDistance of 2 and an offsetDistance of 8, a distance of 6
        // takes 0.3 + 4 / 8 * 0.6 = 0.6 seconds. Distances under minDistance give less than
        // minDuration, down to the clamp's floor.
        duration = minDuration + (distance - minDistance) / offsetDistance * offsetDuration;
    }
    // A NaN would pass through std::clamp unchanged, so it is replaced first.
    if (!std::isfinite(duration)) {
        duration = minDuration;
    }
    return std::clamp(duration, MinFlightSeconds, upper);
}

// ---------------------------------------------------------------------------------------------------------
// Bet objects and transfers

std::vector<eng::Ref<eng::Object>>& BetManager::PoolOf(BetCurrency currency)
{
    return currency == BetCurrency::Coins ? freeCoins : freeChips;
}

std::size_t BetManager::IdleCount(BetCurrency currency) const
{
    const auto& pool = currency == BetCurrency::Coins ? freeCoins : freeChips;
    return static_cast<std::size_t>(
        std::count_if(pool.begin(), pool.end(), [](const eng::Ref<eng::Object>& idle) { return bool(idle); }));
}

eng::Object* BetManager::TakeBetObject(BetCurrency currency)
{
    auto& pool = PoolOf(currency);
    while (!pool.empty()) {
        // The oldest entry goes first. One whose object no longer exists yields null and is
        // dropped, and the loop tries the next.
        eng::Object* idle = pool.front().Get();
        pool.erase(pool.begin());
        if (idle != nullptr) {
            return idle;
        }
    }
    eng::Object* holder = betHolder.Get() != nullptr ? betHolder.Get() : &GetObject();
    return eng::Instantiate(currency == BetCurrency::Coins ? coinTemplate : chipTemplate, holder);
}

void BetManager::ReturnToPool(eng::Object& bet, BetCurrency currency)
{
    bet.SetActive(false);
    auto& pool = PoolOf(currency);
    // A second entry for the same object would let two flights share it, so an object already in
    // the pool is not added again.
    const bool pooled = std::any_of(pool.begin(), pool.end(),
                                    [&bet](const eng::Ref<eng::Object>& idle) { return idle.Get() == &bet; });
    if (!pooled) {
        pool.emplace_back(&bet);
    }
}

void BetManager::PlaceBet(const std::string& playerName, eng::Vec3 startPosition, int regionIndex,
                          std::int32_t amount)
{
    // Checked before Transfer, which has no error path of its own: it would take an unknown index
    // for a player's position and fly the bet there without booking it.
    if (RegionAt(regionIndex) == nullptr) {
        eng::Log::Warning("No bet region " + std::to_string(regionIndex) + " to place a bet on");
        return;
    }
    Transfer(PlayerPosition, regionIndex, amount, playerName, startPosition);
}

void BetManager::MoveBet(int fromRegion, int toRegion, std::int64_t amount, const std::string& playerName)
{
    if (RegionAt(fromRegion) == nullptr || RegionAt(toRegion) == nullptr) {
        eng::Log::Warning("No bet regions " + std::to_string(fromRegion) + " and " + std::to_string(toRegion) +
                          " to move a bet between");
        return;
    }
    Transfer(fromRegion, toRegion, amount, playerName, {});
}

void BetManager::CollectBet(const std::string& playerName, eng::Vec3 endPosition, int fromRegion,
                            std::int64_t amount)
{
    if (RegionAt(fromRegion) == nullptr) {
        eng::Log::Warning("No bet region " + std::to_string(fromRegion) + " to collect a bet from");
        return;
    }
    Transfer(fromRegion, PlayerPosition, amount, playerName, endPosition);
}

void BetManager::Transfer(int fromRegion, int toRegion, std::int64_t amount, const std::string& playerName,
                          eng::Vec3 playerPoint)
{
    BetReachedTargetCallbackData record;
    record.fromBetRegionIndex = fromRegion;
    record.toBetRegionIndex = toRegion;
    record.amount = amount;
    record.playerName = playerName;

    eng::Vec3 end = playerPoint;
    BetCurrency currency = BetCurrency::Chips;
    if (BetRegion* target = RegionAt(toRegion)) {
        target->AddBet(amount);
        end = target->position;
        currency = target->betCurrency;
    }
    eng::Vec3 start = playerPoint;
    // The source is handled after the target, so its currency wins when both ends are regions. An
    // end that is no region stays at playerPoint.
    if (BetRegion* source = RegionAt(fromRegion)) {
        source->AddBet(Negated(amount));
        start = source->position;
        currency = source->betCurrency;
    }
    record.betCurrency = currency;

    eng::Object* bet = TakeBetObject(currency);
    if (bet == nullptr) {
        // Without a bet object the transfer still lands, so the labels and balances follow the amounts.
        Landed(record);
        return;
    }
    record.transform = eng::Ref<eng::Object>(bet);
    if (eng::Object* label = bet->FindChild("Amount")) {
        if (auto* text = label->GetComponent<eng::Text>()) {
            text->SetText(std::to_string(amount));
        }
    }
    // Placed before it is shown, so a reused object does not appear where its last flight ended.
    bet->SetPosition(start);
    bet->SetActive(true);
    if (objectMovementHelper == nullptr) {
        bet->SetPosition(end);
        Landed(record);
        return;
    }
    // The flight may outlast this component, so the callback holds a Ref and checks it instead of
    // capturing the raw pointer. The record travels as a copy owned by the mover's end data, since
    // the local one is gone by then.
    eng::Ref<BetManager> self(this);
    objectMovementHelper->LinearEaseOut(
        *bet, start, end, 0.0f, FlightDuration(eng::Vec3::Distance(start, end)), true,
        [self](IObjectMovementEndCallbackData* data) {
            BetManager* manager = self.Get();
            const auto* landed = dynamic_cast<const BetReachedTargetCallbackData*>(data);
            if (manager != nullptr && landed != nullptr) {
                manager->Landed(*landed);
            }
        },
        std::make_unique<BetReachedTargetCallbackData>(record));
}

void BetManager::Landed(const BetReachedTargetCallbackData& record)
{
    // The object is pooled before the event goes out, so a handler that starts another transfer
    // can reuse it at once; the record's transform may then point at an object already in its next
    // flight. With no bet object, only the event is raised.
    if (eng::Object* bet = record.transform.Get()) {
        ReturnToPool(*bet, record.betCurrency);
    }
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::OnBetTransaction, {record});
}
