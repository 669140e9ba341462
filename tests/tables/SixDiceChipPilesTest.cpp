#include "tables/SixDiceTestWorld.h"

#include "tables/ChipMovement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using GameState = MiniGameManager::GameState;

// The chips shown under the table's chip holder that lie in none of the six piles.
int ChipsOutsidePiles(HeadlessWorld& world)
{
    const SixDiceTableView* view = SixDiceTestWorld::View();
    eng::Object* holder = world.Find(std::string(SixDiceTestWorld::Table) + "ChipHolder");
    if (view == nullptr || view->chipMovement == nullptr || holder == nullptr) {
        return -1;
    }
    int outside = 0;
    for (const auto& chip : holder->Children()) {
        if (!chip->ActiveInHierarchy()) {
            continue;
        }
        bool piled = false;
        for (int spot = 0; spot < 6 && !piled; ++spot) {
            for (const auto& [kind, chips] : view->chipMovement->Region(spot)->chips) {
                (void)kind;
                for (const eng::Ref<eng::Object>& lying : chips) {
                    piled = piled || lying.Get() == chip.get();
                }
            }
        }
        outside += piled ? 0 : 1;
    }
    return outside;
}

// An offline table played through its buttons for three rounds, under several seeds: the third round's
// quick taps re-lay a pile while its first chip is still in flight.
class SixDiceChipPilesTest : public ::testing::TestWithParam<std::uint64_t> {
protected:
    SixDiceChipPilesTest() : t(0.05, GetParam()) { EXPECT_TRUE(t.EnterOffline()); }

    void UntilBetting() { ASSERT_TRUE(t.AdvanceUntil([this] { return t.State() == GameState::BettingTime; }, 30)); }
    void UntilRoundEnd(int round)
    {
        ASSERT_TRUE(t.AdvanceUntil([this, round] { return t.world.LogCount("<<Offline>> ResultEnd") >= round; }, 40));
    }

    SixDiceTestWorld t;
};

TEST_P(SixDiceChipPilesTest, AChipTakenOutOfAPileIsNeverShownOutsideOne)
{
    for (int round = 1; round <= 2; ++round) {
        UntilBetting();
        ASSERT_TRUE(t.Click("Table/BetChips/10000"));
        ASSERT_TRUE(t.Click("Table/Numbers/" + std::to_string(round)));
        ASSERT_TRUE(t.Click("Table/Numbers/4"));
        UntilRoundEnd(round);
    }
    UntilBetting();
    ASSERT_TRUE(t.Click("Table/BetChips/10000"));
    t.world.Advance(1.5); // the antes have landed
    ASSERT_EQ(ChipsOutsidePiles(t.world), 0);
    // Two taps in one frame: the second re-lays the pile as one 20K chip before the first chip's flight
    // has made its first step.
    auto* number = t.world.Find(std::string(SixDiceTestWorld::Table) + "Table/Numbers/3")->GetComponent<eng::Button>();
    ASSERT_TRUE(number->Press());
    ASSERT_TRUE(number->Press());
    ASSERT_EQ(SixDiceTestWorld::View()->chipMovement->Region(2)->betAmount, 20000);
    for (int frame = 0; frame < 30; ++frame) {
        t.world.Step();
        ASSERT_EQ(ChipsOutsidePiles(t.world), 0) << "frame " << frame;
    }
    EXPECT_EQ(SixDiceTestWorld::View()->chipMovement->Region(2)->chipCount, 1);

    // After the round, nothing stays on the numbers into the next countdown.
    UntilRoundEnd(3);
    t.world.Advance(3.0);
    ASSERT_EQ(t.State(), GameState::WaitingToStart);
    int shown = 0;
    for (const auto& chip : t.world.Find(std::string(SixDiceTestWorld::Table) + "ChipHolder")->Children()) {
        shown += chip->ActiveInHierarchy() ? 1 : 0;
    }
    EXPECT_EQ(shown, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SixDiceChipPilesTest, ::testing::Values(1u, 7u, 45u));

} // namespace
