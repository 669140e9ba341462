/*
 * Checks how LobbyModel queues bonuses and merges level-up rewards, with no real popups. The
 * fixture replaces the presenter's callbacks with lambdas that append a line to a list, so a test
 * reads what was shown, and in which order, from that list. Bonuses go in through AddPendingBonus,
 * ShowPendingBonus puts up the front one, and PendingBonusCollected removes it and moves on to the
 * next. The model and the user details are shared objects, reset around each test.
 */
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/LobbyModel.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using BonusType = LobbyModel::BonusType;
using BonusData = LobbyModel::BonusData;

// A fresh lobby model and model root, an online game manager, and a record of every popup asked for.
class LobbyModelTest : public testing::Test {
protected:
    // Declared first, so the shared objects are fresh before the references below bind to them.
    struct FreshShared {
        FreshShared()
        {
            LobbyModel::ResetInstance();
            GameModelFactory::ResetInstance();
        }
        // As the first member, this is destroyed last, after the list the presenter's lambdas
        // write to. Resetting here keeps a model whose callbacks hold this fixture from reaching
        // the next test.
        ~FreshShared()
        {
            LobbyModel::ResetInstance();
            GameModelFactory::ResetInstance();
        }
    };

    LobbyModelTest()
    {
        // The lambdas hold this fixture's address, so they are only good for the fixture's
        // lifetime.
        model.presenter.showWelcome = [this](std::int32_t league, std::int64_t chips) {
            shown.push_back("Welcome league " + std::to_string(league) + " chips " + std::to_string(chips));
        };
        model.presenter.showLeaderboardResult = [this](std::int32_t rank, std::int32_t chips, std::int32_t coins) {
            shown.push_back("Leaderboard rank " + std::to_string(rank) + " chips " + std::to_string(chips) + " coins " +
                            std::to_string(coins));
        };
        model.presenter.showBonus = [this](bool sendCollect) {
            shown.push_back(std::string("Bonus ") + (sendCollect ? "with" : "without") + " collect request");
        };
    }
    FreshShared fresh;
    GameManager manager;
    LobbyModel& model = LobbyModel::Instance();
    UserDetails& user = GameModelFactory::Instance().userDetails;
    std::vector<std::string> shown;
};

TEST_F(LobbyModelTest, BonusesQueuedOfflineWaitAndShowOneAtATimeInOrder)
{
    // Offline, bonuses can still be queued but showing does nothing: no popup, and no current
    // bonus that would block the queue once the manager is online again.
    manager.isOnline = false;
    model.AddPendingBonus(BonusData(BonusType::Daily, 100, 1));
    model.AddPendingBonus(BonusData(BonusType::Leaderboard, 200, 2, 3));
    model.AddPendingBonus(BonusData(BonusType::Referral, 300, 0));
    model.ShowPendingBonus();
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(model.currentBonus.has_value());

    manager.isOnline = true;
    model.ShowPendingBonus();
    model.ShowPendingBonus(); // one is on screen: nothing more
    ASSERT_EQ(shown, std::vector<std::string>{"Bonus with collect request"});
    // Showing a bonus also copies its amounts to the user details: 100 chips and 1 coin from the
    // Daily entry.
    EXPECT_EQ(user.bonusChips, 100);
    EXPECT_EQ(user.bonusCoins, 1);
    EXPECT_EQ(model.pendingBonus.size(), 3u) << "the bonus on screen stays queued until collected";

    // Three bonuses need three collections: the first brings up Leaderboard, the second Referral,
    // and the third leaves the queue empty with no current bonus.
    model.PendingBonusCollected();
    model.PendingBonusCollected();
    model.PendingBonusCollected();
    EXPECT_EQ(shown, (std::vector<std::string>{"Bonus with collect request", "Leaderboard rank 3 chips 200 coins 2",
                                               "Bonus without collect request"}));
    // Still the Referral amount: the last collection has nothing to show, so it leaves the user's
    // figures alone.
    EXPECT_EQ(user.bonusChips, 300);
    EXPECT_TRUE(model.pendingBonus.empty());
    EXPECT_FALSE(model.currentBonus.has_value());
}

TEST_F(LobbyModelTest, WelcomeBonusUsesTheLeagueIndex)
{
    // The league counts from one and the popup's index from zero, so league 3 is shown as index 2.
    user.currentLeague = 3;
    model.AddPendingBonus(BonusData(BonusType::Welcome, 5000, 0));
    model.ShowPendingBonus();
    EXPECT_EQ(shown, std::vector<std::string>{"Welcome league 2 chips 5000"});
}

TEST_F(LobbyModelTest, PlainBonusesLogTheirType)
{
    std::vector<std::string> lines;
    // The listener writes to a local vector by reference, so it has to be removed before that
    // vector goes out of scope. Comparing the whole vector also proves that queuing and showing
    // log nothing else.
    const int id = eng::Log::AddListener([&](eng::Log::Level, const std::string& line) { lines.push_back(line); });
    model.AddPendingBonus(BonusData(BonusType::Hourly, 10, 0));
    model.ShowPendingBonus();
    eng::Log::RemoveListener(id);
    EXPECT_EQ(lines, std::vector<std::string>{"Bonus Type: Hourly"});
}

TEST_F(LobbyModelTest, CollectingFromInsideThePopupShowsTheNext)
{
    // Collecting here re-enters the model while ShowPendingBonus is still on the stack. The model
    // must therefore have its current bonus set before it calls the presenter; two entries mean
    // that neither bonus was lost or shown twice.
    model.presenter.showBonus = [this](bool) {
        shown.push_back("Bonus");
        model.PendingBonusCollected();
    };
    model.AddPendingBonus(BonusData(BonusType::Login, 1, 0));
    model.AddPendingBonus(BonusData(BonusType::Login, 2, 0));
    model.ShowPendingBonus();
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(model.pendingBonus.empty());
}

TEST_F(LobbyModelTest, PendingLevelUpKeepsTheHighestLevelAndLeague)
{
    EXPECT_EQ(model.GetPendingLevelUpData(), nullptr);
    // The lower level comes second on purpose: 4 must not replace 5, while 7 must replace it along
    // with its chips and coins.
    model.SetLevelUpData(5, 500, 5);
    model.SetLevelUpData(4, 400, 4);
    model.SetLevelUpData(7, 700, 7);
    LobbyModel::LevelUpData* record = model.GetPendingLevelUpData();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Level, 7);
    EXPECT_EQ(record->RewardChips, 700);
    EXPECT_EQ(record->RewardCoins, 7);
    // -1 marks a level-up that has no league change yet.
    EXPECT_EQ(record->LeagueIndex, -1);
    EXPECT_EQ(record->LeagueReward, -1);

    record->SetLeagueUpData(2, 9000);
    // League 1 is below the recorded 2, so both its index and its reward of 100 are dropped; the
    // two values are kept or replaced together.
    record->SetLeagueUpData(1, 100);
    EXPECT_EQ(record->LeagueIndex, 2);
    EXPECT_EQ(record->LeagueReward, 9000);

    model.ClearLevelUpData();
    EXPECT_EQ(model.GetPendingLevelUpData(), nullptr);
}

} // namespace
