/*
 * Checks how chips fly to betting spots, how a spot's pile is re-laid with fewer chips, and how
 * chips leave the table and are reused. AddChipOnRegion lays a chip as it is, while
 * RecalculateAndAddChipsOnRegion may replace the pile with a smaller one of the same worth. Counts
 * and amounts change at the call and the objects move afterwards, so the tests read the amounts at
 * once but advance the world before they look at positions or the idle pool.
 */
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/ObjectMovementHelper.h"
#include "engine/core/Object.h"
#include "support/HeadlessWorld.h"
#include "tables/ChipMovement.h"

#include <gtest/gtest.h>

#include <cmath>

using Chip = ChipMovement::Chip;

namespace {

// A table object with the mover and the chip component, in a world whose game manager steps the timer
// pool (the mover's clock). Chip buttons at y = -100, spots along y = 0.
class ChipMovementTest : public ::testing::Test {
protected:
    ChipMovementTest()
    {
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        eng::Object::Create("Managers").AddComponent<GameManager>();
        eng::Object& table = eng::Object::Create("Table");
        table.AddComponent<ObjectMovementHelper>();
        chips = &table.AddComponent<ChipMovement>();
        world.Step();
        SetValues(10000, 20000, 50000);
        chips->SetDistance(100.0f, 200.0f);
        chips->SetDuration(0.3f, 0.8f);
    }

    // Replaces the three chip values and keeps the button and spot positions. The list follows the
    // order of the Chip kinds, because a kind's number serves as the index into bettingChips.
    void SetValues(std::int64_t a, std::int64_t b, std::int64_t c)
    {
        chips->SetBetInfo(nullptr, eng::Vec3{0, 200, 0},
                          {{"Art/Chips/1", {-50, -100, 0}, a}, {"Art/Chips/2", {0, -100, 0}, b},
                           {"Art/Chips/3", {50, -100, 0}, c}},
                          {{0, 0, 0}, {100, 0, 0}});
    }
    std::size_t Count(int spot, Chip kind)
    {
        const auto& lying = chips->Region(spot)->chips;
        // A kind may have no entry in the map, which counts as no chips.
        const auto found = lying.find(kind);
        return found == lying.end() ? 0 : found->second.size();
    }

    HeadlessWorld world;
    ChipMovement* chips = nullptr;
};

} // namespace

TEST_F(ChipMovementTest, FlightTimeScalesWithDistanceWithinItsBounds)
{
    // Distances of 100 to 200 map to 0.3 to 0.8 s, so 150 gives 0.3 + 0.5 x 0.5 = 0.55. At 0 the
    // same line would give -0.2, which is raised to 0.05 and not to 0.3; at 1000 the cap of 0.8
    // holds.
    const std::pair<float, float> cases[] = {{100, 0.3f}, {150, 0.55f}, {200, 0.8f}, {0, 0.05f}, {1000, 0.8f}};
    for (const auto& [distance, seconds] : cases) {
        EXPECT_NEAR(chips->FlightDuration(distance), seconds, 1e-5) << distance;
    }
    // Equal distances leave no range: every flight takes the minimum duration.
    chips->SetDistance(120.0f, 120.0f);
    EXPECT_FLOAT_EQ(chips->FlightDuration(0.0f), 0.3f);
    EXPECT_FLOAT_EQ(chips->FlightDuration(500.0f), 0.3f);
    chips->SetDuration(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(chips->FlightDuration(500.0f), ChipMovement::MinFlightSeconds);
}

TEST_F(ChipMovementTest, AChipLandsOnItsSpotInItsDuration)
{
    chips->AddChipOnRegion(Chip::Chip3, 1);
    const auto& lying = chips->Region(1)->chips.at(Chip::Chip3);
    ASSERT_EQ(lying.size(), 1u);
    eng::Object* chip = lying[0].Get();
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chips->Region(1)->betAmount, 50000);
    // From (50, -100) to about (100, 0): about 112 long, so about 0.36 s.
    world.Advance(0.15);
    // The landing area checked below reaches down to y = -6, so a chip under -6.5 is still on its
    // way.
    EXPECT_LT(chip->Position().y, -6.5f);
    world.Advance(0.3);
    const eng::Vec3 at = chip->Position();
    EXPECT_TRUE(chip->ActiveSelf());
    // The landing point may lie a little off the spot's centre, so the checks allow a band around
    // (100, 0).
    EXPECT_GE(at.x, 100 - 9.5f);
    EXPECT_LE(at.x, 100 + 9.5f);
    EXPECT_GE(at.y, -6.0f);
    EXPECT_LE(at.y, 7.5f);
    world.Advance(0.5);
    EXPECT_EQ(chip->Position().x, at.x);
    EXPECT_EQ(chip->Position().y, at.y);
}

TEST_F(ChipMovementTest, PilesAreReLaidWithFewerChips)
{
    struct Case {
        std::vector<Chip> before;
        Chip added;
        std::array<std::size_t, 3> after;
    };
    // 10000 + 20000 + 20000 makes 50000, one Chip3 in place of three chips, and 10000 twice makes
    // one Chip2. 60000 takes at least two chips, so the last pile stays as it was laid.
    const Case cases[] = {
        {{Chip::Chip1, Chip::Chip2}, Chip::Chip2, {0, 0, 1}},
        {{Chip::Chip1}, Chip::Chip1, {0, 1, 0}},
        {{Chip::Chip3}, Chip::Chip1, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        chips->ResetBets();
        for (Chip kind : c.before) {
            chips->RecalculateAndAddChipsOnRegion(kind, 0);
        }
        chips->RecalculateAndAddChipsOnRegion(c.added, 0);
        EXPECT_EQ(Count(0, Chip::Chip1), c.after[0]);
        EXPECT_EQ(Count(0, Chip::Chip2), c.after[1]);
        EXPECT_EQ(Count(0, Chip::Chip3), c.after[2]);
        std::int64_t total = 0;
        for (Chip kind : c.before) {
            total += chips->bettingChips[static_cast<std::size_t>(kind)].value;
        }
        total += chips->bettingChips[static_cast<std::size_t>(c.added)].value;
        // Re-laying changes the number of chips but not what the spot is worth.
        EXPECT_EQ(chips->Region(0)->betAmount, total);
        EXPECT_EQ(chips->Region(0)->chipCount, static_cast<std::int32_t>(c.after[0] + c.after[1] + c.after[2]));
    }
}

TEST_F(ChipMovementTest, SearchTriesSmallerTopCounts)
{
    SetValues(20, 50, 100);
    // 60 on the spot (three 20s), adding 50 makes 110: 100 fails, 50 x 2 leaves 10, 50 x 1 leaves 60 = 3 x 20.
    for (int i = 0; i < 3; ++i) {
        chips->AddChipOnRegion(Chip::Chip1, 0);
    }
    chips->RecalculateAndAddChipsOnRegion(Chip::Chip2, 0);
    // Four chips are not fewer than the four the pile would hold, so the chip is simply added.
    EXPECT_EQ(Count(0, Chip::Chip1), 3u);
    EXPECT_EQ(Count(0, Chip::Chip2), 1u);
    EXPECT_EQ(chips->Region(0)->betAmount, 110);
}

TEST_F(ChipMovementTest, ZeroChipValuesAreSimplyAdded)
{
    SetValues(0, 50, 100);
    chips->RecalculateAndAddChipsOnRegion(Chip::Chip2, 0);
    // The spot is still worth 50, which one Chip2 would cover, yet the chip of value 0 stays:
    // adding it does not re-lay the pile.
    chips->RecalculateAndAddChipsOnRegion(Chip::Chip1, 0);
    EXPECT_EQ(Count(0, Chip::Chip1), 1u);
    // 100 in one chip: the pile of three is re-laid, the worthless chip goes with it.
    chips->RecalculateAndAddChipsOnRegion(Chip::Chip2, 0);
    EXPECT_EQ(Count(0, Chip::Chip1), 0u);
    EXPECT_EQ(Count(0, Chip::Chip2), 0u);
    EXPECT_EQ(Count(0, Chip::Chip3), 1u);
    EXPECT_EQ(chips->Region(0)->betAmount, 100);
    // With no value above 0 there is nothing to make up a smaller pile from, so both chips stay.
    SetValues(0, 0, 0);
    chips->RecalculateAndAddChipsOnRegion(Chip::Chip3, 1);
    chips->RecalculateAndAddChipsOnRegion(Chip::Chip3, 1);
    EXPECT_EQ(Count(1, Chip::Chip3), 2u);
}

TEST_F(ChipMovementTest, ChipsLeaveTheTableAndAreReused)
{
    chips->AddChipOnRegion(Chip::Chip1, 0);
    chips->AddChipOnRegion(Chip::Chip2, 1);
    world.Advance(1.0);
    // The objects are looked up before the removal, after which the spots no longer count them.
    eng::Object* userChip = chips->Region(0)->chips.at(Chip::Chip1)[0].Get();
    eng::Object* dealerChip = chips->Region(1)->chips.at(Chip::Chip2)[0].Get();
    // Spots in the list send their chips to the first point and the others to the second: spot 0
    // goes to y = -300, spot 1 to y = 300.
    chips->RemoveChipsOffTable({0}, eng::Vec3{0, -300, 0}, eng::Vec3{0, 300, 0});
    EXPECT_EQ(chips->Region(0)->chipCount, 0);
    EXPECT_EQ(chips->Region(1)->betAmount, 0);
    world.Advance(1.0);
    EXPECT_FALSE(userChip->ActiveSelf());
    EXPECT_FALSE(dealerChip->ActiveSelf());
    EXPECT_FLOAT_EQ(userChip->Position().y, -300.0f);
    EXPECT_FLOAT_EQ(dealerChip->Position().y, 300.0f);
    EXPECT_EQ(chips->IdleChipCount(), 2u);
    chips->AddChipOnRegion(Chip::Chip3, 0);
    EXPECT_EQ(chips->IdleChipCount(), 1u);
    // The object that lay as a Chip1 comes back as a Chip3, so one pool serves different kinds.
    EXPECT_EQ(chips->Region(0)->chips.at(Chip::Chip3)[0].Get(), userChip);
}

TEST_F(ChipMovementTest, AntesFlyToTheAnteSpotAndArePooled)
{
    // The amount is per player: two antes of 2000 make 4000.
    chips->CollectAnte({{-200, 0, 0}, {200, 0, 0}}, 2000);
    ASSERT_TRUE(chips->anteRegion.has_value());
    EXPECT_EQ(chips->anteRegion->chipCount, 2);
    EXPECT_EQ(chips->anteRegion->betAmount, 4000);
    world.Advance(1.0);
    EXPECT_EQ(chips->IdleChipCount(), 2u);
    chips->ResetBets();
    // The antes joined the pool when they landed; a count still at 2 shows that the reset does not
    // add them a second time.
    EXPECT_EQ(chips->IdleChipCount(), 2u);
    EXPECT_EQ(chips->anteRegion->chipCount, 0);
}
