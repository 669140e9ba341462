#include "tables/SixDiceTestWorld.h"
#include "support/TimedLogLines.h"

#include "core/PlayerPrefData.h"
#include "core/PopupWindow.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tables/sixdice/SixDiceOffline.h"
#include "tables/sixdice/SixDiceTutorial.h"
#include "tables/sixdice/SixDiceTutorialRequest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using GameState = MiniGameManager::GameState;
using GameType = GameManager::GameType;

constexpr const char* Overlay = "SixDiceTutorial/Tutorial";
constexpr const char* Step1 = "SixDiceTutorial/Tutorial/Step1";
constexpr const char* Step2 = "SixDiceTutorial/Tutorial/Step2";
constexpr double Frame = 0.051;
constexpr std::int64_t Balance = 777000;

// The tutorial table as the offline panel's "Tutorial" opens it (offline, the scene loaded without a join),
// with the game time of every tutorial and simulated-server log line recorded.
class SixDiceTutorialTest : public ::testing::Test {
protected:
    SixDiceTutorialTest()
    {
        SocketManager& sockets = SocketManager::Instance();
        sockets.Init();
        t.game->PlayOffline(true);
        UserDetails& user = SixDiceTestWorld::User();
        user.Chips(Balance);
        user.StoreChips();
        user.InChips(0);
        t.game->CurrentGameType(GameType::SixDice);
        t.game->isSixDiceTutorial = true;
        t.game->LoadScene(GameManager::SceneSixDice);
        t.PumpUntil([] { return SixDiceTestWorld::Controller() != nullptr; });
    }

    static SixDiceTutorial* Tutorial() { return eng::Object::FindObjectOfType<SixDiceTutorial>(true); }
    // Runs frames until the first round starts and the clock stops.
    void ToFirstRoundStart()
    {
        t.world.Advance(14.2);
        ASSERT_EQ(steps.Count("<<SixDiceTutorial>> StartGame"), 1);
        ASSERT_EQ(t.State(), GameState::BettingTime);
    }

    SixDiceTestWorld t{0.05};
    TimedLogLines steps{{"<<SixDiceTutorial>>", "<<Offline>>"}};
};

TEST_F(SixDiceTutorialTest, TheScriptHoldsTheClockUntilAChipAndANumberThenPlaysOnByTheOfflinePayout)
{
    // While it runs, the Six Dice entry is the silent one; the overlay shows without a step.
    EXPECT_NE(dynamic_cast<SixDiceTutorialRequest*>(SocketManager::Instance().GetGameSocket(GameType::SixDice)), nullptr);
    EXPECT_TRUE(t.Shown(Overlay));
    t.world.Advance(12.5);
    EXPECT_FALSE(t.Shown(Step1));
    const double seat = steps.At("<<SixDiceTutorial>> Seat");
    EXPECT_NEAR(seat, 1.0, 2 * Frame);
    EXPECT_EQ(steps.Count("<<SixDiceTutorial>> Seat"), 2);
    const double countdown = steps.At("<<SixDiceTutorial>> StartTime");
    EXPECT_NEAR(countdown - seat, 1.0, 3 * Frame);
    // The user sits at seat 0 under the own name with the script's chips.
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 10000);
    EXPECT_EQ(t.world.Find(std::string(SixDiceTestWorld::Table) + "Players")->Children().front()->Name(),
              SixDiceTestWorld::User().Name());

    // "Step1" a second before the round start; the round start turns the chip on: "Step2" at once.
    t.world.Advance(countdown + 11.1 - eng::Time::TimeSinceStart());
    EXPECT_TRUE(t.Shown(Step1));
    EXPECT_FALSE(t.Shown(Step2));
    t.world.Advance(1.0);
    EXPECT_NEAR(steps.At("<<SixDiceTutorial>> StartGame") - countdown, 12.0, 3 * Frame);
    EXPECT_EQ(eng::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(Tutorial()->isStepOneCompleted);
    EXPECT_FALSE(t.Shown(Step1));
    EXPECT_TRUE(t.Shown(Step2));
    // Steps 5 and 6 are frame waits and run while the clock stands; the script goes no further.
    EXPECT_GE(steps.Count("<<Offline>> GameTimeReq : G#T:10:" + SixDiceTestWorld::User().Name()), 1);
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 128000);
    t.world.Advance(60);
    EXPECT_EQ(steps.Count("<<Offline>> RandomNumber"), 0);
    EXPECT_EQ(t.State(), GameState::BettingTime);

    // The number: the overlay hides, the clock runs, the stake is placed and acknowledged.
    ASSERT_TRUE(t.Click("Table/Numbers/3"));
    const double tap = eng::Time::TimeSinceStart();
    EXPECT_FALSE(t.Shown(Overlay));
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
    const std::int64_t stake = SixDiceTestWorld::Controller()->sixDiceBetDetails[3];
    EXPECT_GT(stake, 0);
    t.world.Advance(1.2);
    EXPECT_EQ(steps.Count("<<Offline>> CummulativeAckcummulativeAck#1:0,2:0,3:" + std::to_string(stake) + ",4:0,5:0,6:0"), 1);
    EXPECT_EQ(steps.Count("<<SixDiceTutorial>> NonZeroNumber : NonZeroNums#" + SixDiceTestWorld::User().Name() + "~3"), 1);

    // The friendly throw: three dice on the staked number, paid five times by the offline payout rule.
    const std::int64_t before = SixDiceTestWorld::User().InChips();
    t.world.Advance(10.0 - 1.2 + 15.2);
    const double dice = steps.At("<<Offline>> RandomNumber : RANDOM_NUMS#1:0,2:0,3:3,4:2,5:1,6:0");
    ASSERT_GT(dice, 0);
    EXPECT_NEAR(dice - steps.At("<<SixDiceTutorial>> StartGame"), 10.0 + (tap - steps.At("<<SixDiceTutorial>> StartGame")),
                1.0); // the stopped clock added no game time
    const double winnings = steps.At("<<SixDiceTutorial>> DiceWinning : DiceWinnings#" + SixDiceTestWorld::User().Name() +
                               "@1:0,2:0,3:" + std::to_string(SixDiceOffline::Payout(stake, 3)) + ",4:0,5:0,6:0~" +
                               std::to_string(before + SixDiceOffline::Payout(stake, 3)) + ",50");
    EXPECT_NEAR(winnings - dice, 15.0, 2 * Frame);
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), before + SixDiceOffline::Payout(stake, 3));

    // The next round starts 17 s later and does not stop the clock or bring the overlay back.
    t.world.Advance(17.2);
    EXPECT_NEAR(steps.At("<<SixDiceTutorial>> StartGame", 1) - winnings, 17.0, 3 * Frame);
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(t.Shown(Overlay));
    t.world.Advance(10.2);
    EXPECT_EQ(steps.Count("<<Offline>> RandomNumber"), 2);
}

TEST_F(SixDiceTutorialTest, ANumberBeforeAChipKeepsTheOverlayAndIsStakedAsUsual)
{
    ToFirstRoundStart();
    SixDiceTutorial* tutorial = Tutorial();
    tutorial->isStepOneCompleted = false; // as if the round start had found the chip already on
    tutorial->StartTutorial();
    ASSERT_TRUE(t.Click("Table/Numbers/2"));
    EXPECT_TRUE(t.Shown(Step1));
    EXPECT_FALSE(tutorial->isStep2Complete);
    EXPECT_EQ(eng::Time::TimeScale(), 0.0f);
    EXPECT_GT(SixDiceTestWorld::Controller()->sixDiceBetDetails[2], 0);
    // The chip, then the number, end the lesson's instructions.
    ASSERT_TRUE(t.Click("Table/BetChips/20000"));
    EXPECT_TRUE(t.Shown(Step2));
    ASSERT_TRUE(t.Click("Table/Numbers/2"));
    EXPECT_FALSE(t.Shown(Overlay));
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
}

TEST_F(SixDiceTutorialTest, LeavingMidScriptLeavesNothingRunningAndTheBalanceAsItWas)
{
    ToFirstRoundStart();
    ASSERT_EQ(eng::Time::TimeScale(), 0.0f);
    SixDiceTestWorld::View()->CloseSocketAndReturnToMainMenu();
    // The table screen stored the table's chips; the tutorial puts the player's own back at once.
    EXPECT_EQ(SixDiceTestWorld::User().Chips(), Balance);
    EXPECT_EQ(PlayerPrefData::GetInt64Value(PlayerPrefData::chips, -1), Balance);
    t.PumpUntil([] { return Tutorial() == nullptr; });
    const int lines = static_cast<int>(steps.Size());
    t.world.Advance(60);
    EXPECT_EQ(static_cast<int>(steps.Size()), lines);
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
    EXPECT_EQ(SocketManager::Instance().GetGameSocket(GameType::SixDice), nullptr);
    EXPECT_FALSE(t.game->isSixDiceTutorial);
    EXPECT_EQ(t.game->GetGameState(), GameManager::GameState::MainMenu);
    EXPECT_EQ(SixDiceTestWorld::User().Chips(), Balance);
    EXPECT_EQ(PlayerPrefData::GetInt64Value(PlayerPrefData::chips, -1), Balance);
}

// The dialog queue's first entry when it is the dialog with that title, fully shown; else null.
PopupWindow* ShownDialog(const std::string& title)
{
    const auto& dialogs = PopupQueueManager::Instance()->Dialogs();
    if (dialogs.empty() || dialogs.front()->title != title || !dialogs.front()->IsVisible) {
        return nullptr;
    }
    eng::Object* instance = dialogs.front()->popup.Get();
    return instance != nullptr && instance->ActiveInHierarchy() && eng::CanvasGroup::AlphaAt(*instance) == 1.0f
               ? dialogs.front()
               : nullptr;
}

bool PressDialogButton(PopupWindow& dialog, const std::string& button)
{
    eng::Object* object = dialog.popup->Find("PopupBG/ButtonParent/" + button);
    return object != nullptr && object->GetComponent<eng::Button>()->Press();
}

// While the tutorial holds the clock at its second step the player can still leave or change the settings:
// dialogs and popups open and close on the real clock.
TEST_F(SixDiceTutorialTest, WhileTheClockIsHeldTheDialogsStillOpenAndClose)
{
    ToFirstRoundStart();
    ASSERT_EQ(eng::Time::TimeScale(), 0.0f);
    ASSERT_TRUE(t.Shown(Step2));

    ASSERT_TRUE(t.Click("Buttons/SettingsButton"));
    t.world.Advance(0.5);
    eng::Object* settings = t.world.Find("SocialCanvas/TableSettingsPopup");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->ActiveInHierarchy());
    EXPECT_EQ(eng::CanvasGroup::AlphaAt(*settings), 1.0f);
    ASSERT_TRUE(t.world.Find("SocialCanvas/TableSettingsPopup/Panel/Close")->GetComponent<eng::Button>()->Press());
    t.world.Advance(0.5);
    EXPECT_FALSE(settings->ActiveInHierarchy());

    // The back key asks to leave at its first press; the dealer's message of the round's start takes none.
    t.world.App().GetInput().FeedBack();
    t.world.Advance(0.5);
    PopupWindow* leave = ShownDialog("Leave Table");
    ASSERT_NE(leave, nullptr);
    ASSERT_TRUE(PressDialogButton(*leave, "No"));
    t.world.Advance(0.5);
    EXPECT_EQ(ShownDialog("Leave Table"), nullptr);

    // BACK opens it again, and "Yes" leaves the table with the clock running again.
    ASSERT_TRUE(t.Click("Buttons/Back"));
    t.world.Advance(0.5);
    leave = ShownDialog("Leave Table");
    ASSERT_NE(leave, nullptr);
    ASSERT_TRUE(PressDialogButton(*leave, "Yes"));
    t.PumpUntil([] { return Tutorial() == nullptr; });
    EXPECT_EQ(t.game->GetGameState(), GameManager::GameState::MainMenu);
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
    EXPECT_EQ(SixDiceTestWorld::User().Chips(), Balance);
}

TEST_F(SixDiceTutorialTest, TheFriendlyThrowFavoursTheLargestStake)
{
    const std::vector<std::pair<std::map<std::int32_t, std::int64_t>, std::vector<std::int32_t>>> cases = {
        {{}, {2, 1, 0, 0, 0, 3}},
        {{{1, 10000}}, {3, 2, 1, 0, 0, 0}},
        {{{2, 10000}, {5, 50000}}, {1, 0, 0, 0, 3, 2}},
        {{{6, 10000}}, {2, 1, 0, 0, 0, 3}},
        {{{4, 20000}, {5, 20000}}, {0, 0, 0, 3, 2, 1}},
    };
    for (const auto& [stakes, counts] : cases) {
        SixDiceGameController* controller = SixDiceTestWorld::Controller();
        controller->sixDiceBetDetails = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
        for (const auto& [number, stake] : stakes) {
            controller->sixDiceBetDetails[number] = stake;
        }
        EXPECT_EQ(SixDiceTutorial::FriendlyThrow(), counts);
    }
}

} // namespace
