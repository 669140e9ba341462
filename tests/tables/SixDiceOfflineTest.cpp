#include "tables/SixDiceTestWorld.h"
#include "support/TimedLogLines.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "tables/sixdice/SixDiceOffline.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using GameState = MiniGameManager::GameState;
using GameRequests = ServerRequestBase::GameRequests;

// An offline Six Dice table entered through the offline start, with the game time of every "<<Offline>>"
// line recorded.
class SixDiceOfflineTest : public ::testing::Test {
protected:
    SixDiceOfflineTest()
    {
        EXPECT_TRUE(t.EnterOffline());
    }

    SixDiceOffline* Simulator() const
    {
        return dynamic_cast<SixDiceOffline*>(SocketManager::Instance().GetGameSocket(GameManager::GameType::SixDice));
    }
    static bool TextShown(const std::string& text)
    {
        for (eng::Text* label : eng::Object::FindObjectsOfType<eng::Text>()) {
            if (label->GetText().find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    SixDiceTestWorld t{0.05};
    TimedLogLines steps{{"<<Offline>>"}};
};

TEST_F(SixDiceOfflineTest, ARoundWithoutAStakeFollowsTheTimetable)
{
    t.world.Advance(30);
    const double seat = steps.At("<<Offline>> Seat");
    ASSERT_GT(seat, 0);
    const double start = steps.At("<<Offline>> StartGame");
    const double throwAt = steps.At("<<Offline>> RandomNumber : RANDOM_NUMS#");
    const double winnings = steps.At("<<Offline>> DiceWinning : ");
    const double end = steps.At("<<Offline>> ResultEnd");
    constexpr double frame = 0.051;
    EXPECT_EQ(steps.Count("<<Offline>> Seat"), 2); // "gameInitA" and "Seats"
    EXPECT_NEAR(steps.At("<<Offline>> StartTime") - seat, 0, frame);
    EXPECT_NEAR(start - seat, 5, frame);
    EXPECT_NEAR(steps.At("<<Offline>> FinalAmount") - start, 0, frame);
    EXPECT_NEAR(throwAt - start, 10, frame);
    EXPECT_NEAR(winnings - throwAt, 7, frame);
    EXPECT_NEAR(end - winnings, 1, frame); // nothing won
    EXPECT_NEAR(steps.At("<<Offline>> StartGame", 1) - end, 5, frame);
    // The countdown went through as a whole number ("5", not "5.000000") and the ante was taken.
    EXPECT_EQ(GameModelFactory::Instance().gameData.timeLeftToStart, 5);
    EXPECT_TRUE(t.world.LogContains("<<Offline>> DiceWinning : DiceWinnings#Guest@1:0,2:0,3:0,4:0,5:0,6:0~498000,0"));
    EXPECT_EQ(SixDiceTestWorld::Model()->idleGameCount, 1);
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 496000); // the second round's ante
}

TEST_F(SixDiceOfflineTest, PayoutByDiceCount)
{
    const std::pair<int, std::int64_t> cases[] = {{0, 0}, {1, 0}, {2, 30000}, {3, 50000}, {4, 100000}, {5, 200000},
                                                  {6, 1000000}, {7, 0}, {-1, 0}};
    for (const auto& [count, win] : cases) {
        EXPECT_EQ(SixDiceOffline::Payout(10000, count), win) << count << " dice";
    }
    EXPECT_EQ(SixDiceOffline::Payout(0, 6), 0);

    // The computed entry: each staked number pays by the dice that show it; the balance gets the wins.
    SixDiceGameController* controller = SixDiceTestWorld::Controller();
    ASSERT_NE(controller, nullptr);
    controller->sixDiceBetDetails = {{1, 10000}, {2, 20000}, {3, 0}, {4, 50000}, {5, 10000}, {6, 10000}};
    SixDiceTestWorld::User().InChips(100000);
    SixDiceOffline* simulator = Simulator();
    for (int round = 0; round < 20; ++round) {
        SixDiceTestWorld::Model()->playersWinningDetails.clear();
        simulator->GenerateRandomnumber();
        const PlayerDiceWinnings& entry = SixDiceTestWorld::Model()->playersWinningDetails.front();
        std::int64_t total = 0;
        for (int number = 1; number <= 6; ++number) {
            const std::int64_t expected =
                SixDiceOffline::Payout(controller->sixDiceBetDetails[number], simulator->offlineRandNu[number - 1]);
            EXPECT_EQ(entry.WinOnNumber(number), expected);
            total += expected;
        }
        EXPECT_EQ(entry.totalChips, 100000 + total);
        EXPECT_EQ(simulator->hasWon, total > 0);
    }
}

TEST_F(SixDiceOfflineTest, ThreeIdleRoundsWarnAndAFourthEndsTheLoop)
{
    t.world.Advance(7 + 3 * 23);
    EXPECT_EQ(SixDiceTestWorld::Model()->idleGameCount, 3);
    EXPECT_TRUE(TextShown("You have been idle for 3 rounds. Please go to lobby & start playing again!"));
    t.world.Advance(23 + 10);
    EXPECT_EQ(steps.Count("<<Offline>> ResultEnd"), 4);
    EXPECT_EQ(steps.Count("<<Offline>> StartGame"), 4); // no fifth round
    EXPECT_FALSE(Simulator()->IsInvokePending());
}

TEST_F(SixDiceOfflineTest, StopAndResume)
{
    t.world.Advance(8); // the round runs; the throw is pending
    SixDiceOffline* simulator = Simulator();
    ASSERT_TRUE(simulator->IsInvokePending());

    // Resume during a running round keeps the pending step and only clears the flag.
    simulator->isStopped = true;
    simulator->SendRequest(GameRequests::ResumeOffline);
    EXPECT_FALSE(simulator->isStopped);
    EXPECT_TRUE(simulator->IsInvokePending());
    EXPECT_EQ(t.State(), GameState::BettingTime);

    // Stop cancels the pending step; resume then restarts at the next round's countdown.
    simulator->SendRequest(GameRequests::StopOffline);
    EXPECT_FALSE(simulator->IsInvokePending());
    t.world.Advance(20);
    EXPECT_EQ(steps.Count("<<Offline>> RandomNumber"), 0);
    simulator->SendRequest(GameRequests::ResumeOffline);
    EXPECT_EQ(t.State(), GameState::WaitingToStart);
    t.world.Advance(6);
    EXPECT_EQ(steps.Count("<<Offline>> StartGame"), 2);

    // Resume while not stopped changes nothing; leaving cancels the pending step.
    simulator->SendRequest(GameRequests::ResumeOffline);
    EXPECT_EQ(steps.Count("<<Offline>> StartGame"), 2);
    simulator->SendRequest(GameRequests::LeaveGame);
    EXPECT_FALSE(simulator->IsInvokePending());
}

TEST_F(SixDiceOfflineTest, StepsAreSkippedOnceTheTableIsGone)
{
    t.world.Advance(8);
    SixDiceGameData* model = SixDiceTestWorld::Model();
    model->gameTablePlayers.clear();
    Simulator()->SetIdleGameCount(); // an empty seat list counts nothing
    EXPECT_EQ(model->idleGameCount, 0);

    SixDiceOffline alone;
    t.game->LoadScene("Lobby", true);
    t.world.Step(3);
    ASSERT_EQ(SixDiceTestWorld::Controller(), nullptr);
    const int throws = steps.Count("<<Offline>> RandomNumber");
    const int countdowns = steps.Count("<<Offline>> StartTime");
    alone.RandomNumber();
    alone.CummulativeAck();
    alone.StartTime();
    EXPECT_EQ(steps.Count("<<Offline>> RandomNumber"), throws);
    EXPECT_EQ(steps.Count("<<Offline>> StartTime"), countdowns);
    EXPECT_EQ(steps.Count("<<Offline>> CummulativeAck"), 0);
    EXPECT_FALSE(alone.IsInvokePending());
    EXPECT_TRUE(t.world.LogContains("<<Offline>> step skipped"));
}

} // namespace

// The INACTIVE dialog is the only way on from a table that deals no more: back answers it as its OK does.
TEST_F(SixDiceOfflineTest, BackOnTheInactiveDialogLeavesTheTableAsItsOkDoes)
{
    t.world.Advance(7 + 3 * 23);
    ASSERT_TRUE(TextShown("You have been idle for 3 rounds. Please go to lobby & start playing again!"));
    t.world.App().GetInput().FeedBack();
    EXPECT_TRUE(t.PumpUntil([] {
        const GameManager* manager = GameManager::Existing();
        return manager != nullptr && manager->LoadedSceneName() == GameManager::SceneLobby;
    })) << "back left a lit table where nothing happens";
}
