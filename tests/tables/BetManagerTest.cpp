/*
 * Checks how bets fly between players and table regions: flight times, region amounts, landing
 * records and the reuse of bet objects. The fixture's listener copies landing events into
 * `records`. A transfer changes the region amounts at the call, while its record comes only when
 * the flight ends, so the tests read amounts at once but advance the world before they read
 * records. The longest flight lasts 0.9 s, which is why advancing by 1.0 s is enough to land
 * whatever is in the air.
 */
#include "core/CustomEventManager.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/ObjectMovementHelper.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "support/HeadlessWorld.h"
#include "tables/BetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using Currency = BetManager::BetCurrency;
using Record = BetManager::BetReachedTargetCallbackData;

namespace {

constexpr eng::Vec2 Screen{1280, 720};

// A table object with the mover and the bet manager, a camera 10 units in front of the table, and a
// record of every OnBetTransaction. Region 0 (chips) lies at the camera's viewport corner (0.9, 0.9),
// region 1 (chips) beside it, region 2 holds coins; a player sits at the viewport corner (0, 0).
class BetManagerTest : public ::testing::Test {
protected:
    BetManagerTest()
    {
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        eng::Object::Create("Managers").AddComponent<GameManager>();
        eng::Object& eye = eng::Object::Create("Camera");
        eye.SetPosition({0, 0, -10});
        camera = &eye.AddComponent<eng::Camera>();
        eng::Object& table = eng::Object::Create("Table");
        table.AddComponent<ObjectMovementHelper>();
        bets = &table.AddComponent<BetManager>();
        world.Step();

        // The camera stands at z = -10, so a depth of 10 puts both points on the table's plane, z
        // = 0.
        player = BetManager::ViewportToWorldPoint(*camera, {0, 0}, 10, Screen);
        corner = BetManager::ViewportToWorldPoint(*camera, {0.9f, 0.9f}, 10, Screen);
        bets->InitBetManager(nullptr, 2.0f,
                             {{corner, Currency::Chips}, {corner + eng::Vec3{1, 0, 0}, Currency::Chips},
                              {{0, 3, 0}, Currency::Coins}},
                             nullptr);
        bets->SetDistancesFromCamera(*camera, Screen);
        CustomEventManager::Instance().AddListener(
            CustomEventManager::CustomEvents::OnBetTransaction,
            CustomEventManager::Listener(this, "landings", [this](const CustomEventManager::Args& args) {
                // The any_cast throws unless the event's first argument is exactly a Record, so a
                // changed payload type shows up here.
                records.push_back(std::any_cast<Record>(args.at(0)));
            }));
    }

    HeadlessWorld world;
    eng::Camera* camera = nullptr;
    BetManager* bets = nullptr;
    eng::Vec3 player{};
    eng::Vec3 corner{};
    std::vector<Record> records;
};

} // namespace

TEST_F(BetManagerTest, FlightTimesComeFromTheCamerasViewport)
{
    EXPECT_NEAR(bets->FlightDuration(eng::Vec3::Distance(player, corner)), 0.9f, 1e-4);
    EXPECT_NEAR(bets->FlightDuration(bets->minDistance), 0.3f, 1e-6);
    EXPECT_FLOAT_EQ(bets->speedMultiplier, 2.0f);
    // Beyond the viewport's diagonal a flight takes no longer; a flight of nothing no less than the minimum.
    EXPECT_FLOAT_EQ(bets->FlightDuration(1e6f), 0.9f);
    EXPECT_GE(bets->FlightDuration(0.0f), BetManager::MinFlightSeconds);

    // The same holds through an orthographic camera.
    camera->projection = eng::Camera::Projection::Orthographic;
    // Distances are taken from the camera at the call, so a changed projection or position needs
    // another call before the durations follow. The end points are computed again too, as the same
    // viewport corners may now lie elsewhere.
    bets->SetDistancesFromCamera(*camera, Screen);
    const eng::Vec3 from = BetManager::ViewportToWorldPoint(*camera, {0, 0}, 10, Screen);
    const eng::Vec3 to = BetManager::ViewportToWorldPoint(*camera, {0.9f, 0.9f}, 10, Screen);
    EXPECT_NEAR(bets->FlightDuration(eng::Vec3::Distance(from, to)), 0.9f, 1e-4);

    // A camera on the table's plane sees no distances: every flight takes the minimum, never inf or NaN.
    camera->projection = eng::Camera::Projection::Perspective;
    camera->GetObject().SetPosition({0, 0, 0});
    bets->SetDistancesFromCamera(*camera, Screen);
    // At depth 0 a perspective camera's viewport shrinks to a point, which leaves a range of 0
    // between the shortest and longest flight.
    EXPECT_FLOAT_EQ(bets->offsetDistance, 0.0f);
    for (float distance : {0.0f, 5.0f, 1e9f}) {
        EXPECT_FLOAT_EQ(bets->FlightDuration(distance), 0.3f) << distance;
    }
}

TEST_F(BetManagerTest, APlacedBetFliesIntoItsRegionAndLandsInItsTime)
{
    bets->PlaceBet("Ann", player, 0, 500);
    // The region holds the stake at once; the landing comes after the flight.
    EXPECT_EQ(bets->GetBetAmountInRegion(0), 500);
    // PlaceBet makes the object during the call, so it can be looked up before any frame runs.
    ASSERT_EQ(bets->GetObject().ChildCount(), 1);
    eng::Object* bet = bets->GetObject().GetChild(0);
    EXPECT_EQ(bet->FindChild("Amount")->GetComponent<eng::Text>()->GetText(), "500");
    world.Step();
    EXPECT_TRUE(bet->ActiveSelf());
    // From the player to the corner is the 0.9 s flight: after about 0.8 s it is still under way,
    // and the further 0.15 s takes it past its end.
    world.Advance(0.8);
    EXPECT_TRUE(records.empty());
    world.Advance(0.15);
    ASSERT_EQ(records.size(), 1u);
    const Record& landed = records[0];
    EXPECT_EQ(landed.fromBetRegionIndex, BetManager::PlayerPosition);
    EXPECT_EQ(landed.toBetRegionIndex, 0);
    EXPECT_EQ(landed.amount, 500);
    EXPECT_EQ(landed.betCurrency, Currency::Chips);
    EXPECT_EQ(landed.playerName, "Ann");
    EXPECT_EQ(landed.transform.Get(), bet);
    EXPECT_LT(eng::Vec3::Distance(bet->Position(), corner), 1e-3f);
    // The landed object is hidden and kept for reuse, not destroyed, so `bet` can still be read
    // here.
    EXPECT_FALSE(bet->ActiveSelf());
    EXPECT_EQ(bets->IdleCount(Currency::Chips), 1u);
}

TEST_F(BetManagerTest, TransfersKeepAmountsAtOrAboveZeroAndReportTheirRecord)
{
    struct Step {
        const char* what;
        std::function<void()> transfer;
        std::int64_t region0, region1, region2;
    };
    // Amounts carry over from step to step. A source stops at 0 while the target gains the full
    // sum: moving 500 out of 300 leaves 0 and 500. Placing -70 on an empty region leaves it at 0.
    const Step steps[] = {
        {"place 300", [&] { bets->PlaceBet("Ann", player, 0, 300); }, 300, 0, 0},
        {"move 500 of 300", [&] { bets->MoveBet(0, 1, 500, "Ann"); }, 0, 500, 0},
        {"collect 800 of 500", [&] { bets->CollectBet("Bob", player, 1, 800); }, 0, 0, 0},
        {"place coins", [&] { bets->PlaceBet("Bob", player, 2, 40); }, 0, 0, 40},
        {"collect coins", [&] { bets->CollectBet("Bob", player, 2, 40); }, 0, 0, 0},
        {"place a negative amount", [&] { bets->PlaceBet("Ann", player, 1, -70); }, 0, 0, 0},
    };
    // Fields left unset keep Record's defaults, which the comparisons below take as the player's
    // end of a transfer and as chips. The amount is the one asked for, not the one available:
    // collecting 800 of 500 reports 800, and the negative bet reports -70.
    const Record expected[] = {
        [] { Record r; r.toBetRegionIndex = 0; r.amount = 300; r.playerName = "Ann"; return r; }(),
        [] { Record r; r.fromBetRegionIndex = 0; r.toBetRegionIndex = 1; r.amount = 500; r.playerName = "Ann"; return r; }(),
        [] { Record r; r.fromBetRegionIndex = 1; r.amount = 800; r.playerName = "Bob"; return r; }(),
        [] { Record r; r.toBetRegionIndex = 2; r.amount = 40; r.betCurrency = Currency::Coins; r.playerName = "Bob"; return r; }(),
        [] { Record r; r.fromBetRegionIndex = 2; r.amount = 40; r.betCurrency = Currency::Coins; r.playerName = "Bob"; return r; }(),
        [] { Record r; r.toBetRegionIndex = 1; r.amount = -70; r.playerName = "Ann"; return r; }(),
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        // Dropping the earlier step's record lets the size check below show that this transfer
        // reported exactly once.
        records.clear();
        step.transfer();
        EXPECT_EQ(bets->GetBetAmountInRegion(0), step.region0) << step.what;
        EXPECT_EQ(bets->GetBetAmountInRegion(1), step.region1) << step.what;
        EXPECT_EQ(bets->GetBetAmountInRegion(2), step.region2) << step.what;
        world.Advance(1.0);
        ASSERT_EQ(records.size(), 1u) << step.what;
        EXPECT_EQ(records[0].fromBetRegionIndex, expected[i].fromBetRegionIndex) << step.what;
        EXPECT_EQ(records[0].toBetRegionIndex, expected[i].toBetRegionIndex) << step.what;
        EXPECT_EQ(records[0].amount, expected[i].amount) << step.what;
        EXPECT_EQ(records[0].betCurrency, expected[i].betCurrency) << step.what;
        EXPECT_EQ(records[0].playerName, expected[i].playerName) << step.what;
    }

    // An override replaces the amount instead of adding to it, and a negative one is raised to 0.
    bets->OverrideBet(0, -5);
    EXPECT_EQ(bets->GetBetAmountInRegion(0), 0);
    bets->OverrideBet(0, 1200);
    EXPECT_EQ(bets->GetBetAmountInRegion(0), 1200);
    bets->ResetBet(0);
    EXPECT_EQ(bets->GetBetAmountInRegion(0), 0);

    // Regions that do not exist: nothing flies, nothing changes, nothing is reported.
    records.clear();
    bets->PlaceBet("Ann", player, 7, 100);
    // The target exists here, so region 0 staying at 0 also shows that a bad source credits
    // nothing. The next call uses 3, the first index past the three regions.
    bets->MoveBet(-1, 0, 100, "Ann");
    bets->CollectBet("Ann", player, 3, 100);
    bets->OverrideBet(9, 100);
    world.Advance(1.0);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(bets->GetBetAmountInRegion(0), 0);
    EXPECT_EQ(bets->GetBetAmountInRegion(9), 0);
}

TEST_F(BetManagerTest, LandedBetObjectsAreReusedPerCurrency)
{
    bets->PlaceBet("Ann", player, 0, 100);
    bets->PlaceBet("Bob", player, 1, 200);
    bets->PlaceBet("Bob", player, 2, 5);
    EXPECT_EQ(bets->GetObject().ChildCount(), 3);
    world.Advance(1.0);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(bets->IdleCount(Currency::Chips), 2u);
    EXPECT_EQ(bets->IdleCount(Currency::Coins), 1u);
    // Landing order depends on the length of the flights, so the coin is looked up by currency and
    // not by position.
    const auto coinRecord = std::find_if(records.begin(), records.end(),
                                         [](const Record& r) { return r.betCurrency == Currency::Coins; });
    ASSERT_NE(coinRecord, records.end());
    const eng::Object* coin = coinRecord->transform.Get();
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Name(), "BetCoin");

    // A busy round makes no new objects once the pools have grown.
    for (int round = 0; round < 3; ++round) {
        records.clear();
        bets->CollectBet("Ann", player, 0, 100);
        // From the second round on, region 1 is already empty. The move still flies and reports,
        // since the amount is held at 0 and the transfer is not refused.
        bets->MoveBet(1, 0, 200, "Bob");
        bets->CollectBet("Bob", player, 2, 5);
        // The coin just collected is still in flight, so the first round has to make a second one:
        // 2 chips and 2 coins give the 4 children. Later rounds find both coins idle.
        bets->PlaceBet("Bob", player, 2, 5);
        world.Advance(1.0);
        ASSERT_EQ(records.size(), 4u);
        EXPECT_EQ(bets->GetObject().ChildCount(), 4) << round;
    }
    EXPECT_EQ(bets->GetObject().ChildCount(), 4);
    EXPECT_EQ(bets->IdleCount(Currency::Chips), 2u);
    EXPECT_EQ(bets->IdleCount(Currency::Coins), 2u);
}
