#include "tables/dicepoker/DicePokerOffline.h"
#include "tables/dicepoker/DicePokerTableViewDemo.h"

#include "core/TimerPool.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "support/HeadlessWorld.h"
#include "tables/dice/LoadAndPlayAnimationFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GameState = MiniGameManager::GameState;

// The client's own hand evaluator, on the round's ante of 100; its quirks are kept: three of a kind with a
// pair reads "Flush", a run of five is "High Card".
TEST(DicePokerOfflineTest, EveryHandNameAndPayout)
{
    struct Case {
        std::vector<std::int32_t> dice;
        const char* faceCard;
        std::int32_t payout;
    };
    const Case cases[] = {
        {{1, 3, 4, 5, 6}, "High Card", 0},
        {{1, 2, 3, 4, 5}, "High Card", 0},
        {{2, 3, 4, 5, 6}, "High Card", 0},
        {{4, 4, 1, 2, 6}, "One pair", 100},
        {{1, 1, 6, 6, 3}, "Two pair", 200},
        {{3, 3, 3, 1, 5}, "3 of a kind", 300},
        {{2, 2, 5, 5, 5}, "Flush", 1500},
        {{5, 5, 2, 2, 2}, "Flush", 1500},
        {{6, 6, 6, 6, 1}, "4 of a kind", 400},
        {{4, 4, 4, 4, 4}, "5 of a kind", 500},
    };
    for (const Case& c : cases) {
        const DicePokerOffline::Hand hand = DicePokerOffline::Evaluate(c.dice, DicePokerOffline::RoundAnte);
        EXPECT_EQ(hand.faceCard, c.faceCard) << c.dice[0] << c.dice[1] << c.dice[2] << c.dice[3] << c.dice[4];
        EXPECT_EQ(hand.payout, c.payout) << c.faceCard;
    }
}

// The demonstration scene from its real file, its clock driven by fixed steps.
class DicePokerDemoTest : public ::testing::TestWithParam<bool> {
protected:
    DicePokerDemoTest()
    {
        HeadlessWorld::Options options;
        options.fixedStep = 0.05;
        world = std::make_unique<HeadlessWorld>(options);
        TimerPool::ResetInstance(static_cast<float>(eng::Time::TimeSinceStart()));
        EXPECT_TRUE(world->LoadScene("DicePokerDemo"));
        world->Step();
        demo = eng::Object::FindObjectOfType<DicePokerTableViewDemo>(true);
    }
    // Runs frames to `seconds` after the scene started; with a second pool step in every frame when the
    // test asks for one, which must not make the table run faster.
    void RunTo(double seconds)
    {
        while (eng::Time::TimeSinceStart() < start + seconds - 1e-6) {
            world->Step();
            if (GetParam()) {
                TimerPool::Instance().Update(static_cast<float>(eng::Time::TimeSinceStart()));
            }
        }
    }
    bool Shown(const std::string& path) const
    {
        eng::Object* object = world->Find(path);
        return object != nullptr && object->ActiveInHierarchy();
    }

    std::unique_ptr<HeadlessWorld> world;
    DicePokerTableViewDemo* demo = nullptr;
    double start = eng::Time::TimeSinceStart();
};

TEST_P(DicePokerDemoTest, WaitingBettingTheThrowGameOverAndAgain)
{
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->currentState, GameState::WaitingToStart);
    EXPECT_TRUE(Shown("TopCanvas/StartTimePanel"));
    EXPECT_FALSE(Shown("DiceTable/Players/Player1/DiceBG/Die0"));
    RunTo(4.8);
    EXPECT_EQ(demo->currentState, GameState::WaitingToStart);
    RunTo(5.2);
    ASSERT_EQ(demo->currentState, GameState::BettingTime);
    EXPECT_FALSE(Shown("TopCanvas/StartTimePanel"));
    EXPECT_TRUE(Shown("Canvas/Demo/RollText"));
    EXPECT_TRUE(Shown("Canvas/Demo/Chips"));
    EXPECT_FALSE(demo->isDiceRolling);
    // The throw starts 4 s before betting ends.
    RunTo(11.2);
    EXPECT_TRUE(demo->isDiceRolling);
    RunTo(15.2);
    EXPECT_EQ(demo->currentState, GameState::GameOver);
    EXPECT_FALSE(demo->isDiceRolling);
    RunTo(19.4);
    EXPECT_EQ(demo->currentState, GameState::WaitingToStart);
    RunTo(24.4);
    EXPECT_EQ(demo->currentState, GameState::BettingTime);
}

INSTANTIATE_TEST_SUITE_P(PoolSteps, DicePokerDemoTest, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? std::string("TwoPoolStepsAFrame") : std::string("OnePoolStep"); });

} // namespace
