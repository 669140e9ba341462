#include "tables/SixDiceTestWorld.h"

#include "core/PopupWindow.h"
#include "engine/ui/Toggle.h"
#include "support/DrawnAbove.h"
#include "tables/sixdice/SixDiceOffline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using GameState = MiniGameManager::GameState;

// The offline Six Dice table with the real offline dealer, played through its visible controls: the chip
// toggles, the numbers, BACK and the dialogs' buttons, by game time.
class SixDiceOfflineLeaveTest : public ::testing::Test {
protected:
    explicit SixDiceOfflineLeaveTest(std::uint64_t seed = 1) : t(0.05, seed) {}

    void Enter() { ASSERT_TRUE(t.EnterOffline()); }
    void UntilState(GameState state, double seconds = 40)
    {
        ASSERT_TRUE(t.AdvanceUntil([&] { return t.State() == state; }, seconds));
    }
    void SelectChip(const std::string& value) { ASSERT_TRUE(t.Click("Table/BetChips/" + value)); }
    void TapNumber(int number) { ASSERT_TRUE(t.Click("Table/Numbers/" + std::to_string(number))); }

    static SixDiceOffline* Dealer()
    {
        return dynamic_cast<SixDiceOffline*>(SocketManager::Instance().GetGameSocket(GameManager::GameType::SixDice));
    }
    // The dialog with the title at the head of the queue, once it is on screen; null when none comes.
    PopupWindow* Shown(const std::string& title, double seconds = 2)
    {
        auto front = [&]() -> PopupWindow* {
            const auto& dialogs = PopupQueueManager::Instance()->Dialogs();
            return !dialogs.empty() && dialogs.front()->title == title && dialogs.front()->IsVisible ? dialogs.front()
                                                                                                      : nullptr;
        };
        const double end = t.world.App().GetClock().time + seconds;
        while (front() == nullptr && t.world.App().GetClock().time < end) {
            t.world.Step();
        }
        return front();
    }
    static bool Queued(const std::string& title)
    {
        for (const PopupWindow* dialog : PopupQueueManager::Instance()->Dialogs()) {
            if (dialog->title == title) {
                return true;
            }
        }
        return false;
    }
    static bool Press(PopupWindow& dialog, const std::string& button)
    {
        eng::Object* object = dialog.popup->Find("PopupBG/ButtonParent/" + button);
        return object != nullptr && object->GetComponent<eng::Button>()->Press();
    }
    // BACK once, then "Yes" of the Leave Table dialog it opens, until the lobby is on.
    void LeaveByBackAndYes()
    {
        ASSERT_TRUE(t.Click("Buttons/Back"));
        PopupWindow* leave = Shown("Leave Table");
        ASSERT_NE(leave, nullptr) << "the first press of BACK opens Leave Table";
        ASSERT_TRUE(Press(*leave, "Yes"));
        ASSERT_TRUE(t.AdvanceUntil([&] { return t.game->GetGameState() == GameManager::GameState::MainMenu; }, 5));
    }
    // 50K on each of 1, 2 and 3 from the 498K the first round's ante leaves.
    void StakeFiftyOnOneTwoThree()
    {
        UntilState(GameState::BettingTime);
        ASSERT_EQ(SixDiceTestWorld::User().InChips(), 498000);
        SelectChip("50000");
        for (int number : {1, 2, 3}) {
            TapNumber(number);
        }
        ASSERT_EQ(SixDiceTestWorld::User().InChips(), 348000);
    }

    // 50K on 4, then a tap on 5 that the 5,000 left cannot pay; `refused` is the dialog it brings.
    void RefuseATapWithFiftyOnFour(PopupWindow*& refused)
    {
        Enter();
        UntilState(GameState::BettingTime);
        SelectChip("50000");
        TapNumber(4);
        SixDiceTestWorld::User().InChips(5000);
        TapNumber(5);
        refused = Shown("LOW BALANCE");
    }

    SixDiceTestWorld t;
};

class SixDiceOfflineSeededLeaveTest : public SixDiceOfflineLeaveTest, public ::testing::WithParamInterface<std::uint64_t> {
protected:
    SixDiceOfflineSeededLeaveTest() : SixDiceOfflineLeaveTest(GetParam()) {}
};

// A round whose dice are thrown is settled when the player leaves while they roll: the lobby's balance is
// what the winnings would have said, for a won throw and for a lost one.
TEST_P(SixDiceOfflineSeededLeaveTest, LeavingWhileTheDiceRollSettlesTheThrownRound)
{
    Enter();
    StakeFiftyOnOneTwoThree();
    UntilState(GameState::DiceRoll, 15);
    std::int64_t wins = 0;
    for (int number = 1; number <= 3; ++number) {
        wins += SixDiceOffline::Payout(50000, Dealer()->offlineRandNu[static_cast<std::size_t>(number - 1)]);
    }
    RecordProperty("wins", std::to_string(wins));
    LeaveByBackAndYes();
    EXPECT_EQ(SixDiceTestWorld::User().Chips(), 348000 + wins);
    EXPECT_EQ(GameModelFactory::Instance().userDetails.Chips(), 348000 + wins);
    // Nothing of the left table pays again later.
    t.world.Advance(20);
    EXPECT_EQ(SixDiceTestWorld::User().Chips(), 348000 + wins);
}

// Seed 5 throws two 2s (150,000 back); seed 1 throws no number of the three twice.
INSTANTIATE_TEST_SUITE_P(WonAndLost, SixDiceOfflineSeededLeaveTest, ::testing::Values(5u, 1u));

TEST_F(SixDiceOfflineLeaveTest, LeavingDuringTheBettingGivesTheStakesNotThrownBack)
{
    Enter();
    StakeFiftyOnOneTwoThree();
    LeaveByBackAndYes();
    EXPECT_EQ(SixDiceTestWorld::User().Chips(), 498000);
}

TEST_F(SixDiceOfflineLeaveTest, LeavingAfterTheWinningsPaysNothingTwice)
{
    Enter();
    StakeFiftyOnOneTwoThree();
    UntilState(GameState::DiceWinnings, 25);
    const std::int64_t settled = SixDiceTestWorld::User().InChips();
    LeaveByBackAndYes();
    EXPECT_EQ(SixDiceTestWorld::User().Chips(), settled);
}

// The dealer's tip at the betting's start is no dialog: BACK opens Leave Table at the first press, and a
// refusal's dialog shows at the tap.
TEST_F(SixDiceOfflineLeaveTest, TheDealersTipKeepsNoDialogWaiting)
{
    Enter();
    UntilState(GameState::BettingTime);
    t.world.Advance(0.5);
    ASSERT_TRUE(t.Shown("Canvas/SixDiceTable/Table/DealerMsg"));
    SelectChip("50000");
    SixDiceTestWorld::User().InChips(30000);
    TapNumber(1);
    PopupWindow* smaller = Shown("LOW BALANCE", 0.5);
    ASSERT_NE(smaller, nullptr) << "the refusal's dialog shows at the tap";
    EXPECT_EQ(smaller->message, "Please bet smaller amount due to insufficient balance");
    EXPECT_TRUE(t.Shown("Canvas/SixDiceTable/Table/DealerMsg"));
    ASSERT_TRUE(Press(*smaller, "Yes"));
    t.world.Advance(0.5);
    t.world.App().GetInput().FeedBack();
    EXPECT_NE(Shown("Leave Table", 0.5), nullptr) << "the first BACK opens Leave Table";
    // The tip goes by itself after its 5 s.
    t.world.Advance(5);
    EXPECT_FALSE(t.Shown("Canvas/SixDiceTable/Table/DealerMsg"));
}

// A refused tap with a stake on the table: the dialog does not lock the table, and it goes at the round's
// end once the round paid enough for the next one.
TEST_F(SixDiceOfflineLeaveTest, ARefusedTapsDialogGoesWhenTheRoundPaysForTheNext)
{
    Enter();
    UntilState(GameState::BettingTime);
    SelectChip("10000");
    for (int number = 1; number <= 6; ++number) {
        TapNumber(number); // six dice on six numbers: one of them shows twice or more
    }
    SixDiceTestWorld::User().InChips(5000);
    TapNumber(1);
    PopupWindow* refused = Shown("LOW BALANCE");
    ASSERT_NE(refused, nullptr);
    ASSERT_EQ(refused->message, "Your balance is insufficient to continue");
    UntilState(GameState::DiceWinnings, 25);
    ASSERT_GT(SixDiceTestWorld::User().InChips(), 30000);
    // The round's end and the next countdown come in one frame.
    UntilState(GameState::WaitingToStart, 10);
    t.world.Advance(1.0);
    EXPECT_FALSE(Queued("LOW BALANCE")) << "the balance covers the next round";
    UntilState(GameState::BettingTime, 15);
    EXPECT_FALSE(Queued("LOW BALANCE"));
    t.world.App().GetInput().FeedBack();
    EXPECT_NE(Shown("Leave Table", 0.5), nullptr);
}

// With a stake on the table, BACK reaches past the refused tap's dialog.
TEST_F(SixDiceOfflineLeaveTest, WithAStakeOnTheTableTheRefusedTapsDialogTakesTheBackKey)
{
    Enter();
    UntilState(GameState::BettingTime);
    SelectChip("10000");
    TapNumber(2);
    SixDiceTestWorld::User().InChips(5000);
    TapNumber(3);
    ASSERT_NE(Shown("LOW BALANCE"), nullptr);
    t.world.App().GetInput().FeedBack();
    t.world.Advance(1.0);
    EXPECT_FALSE(Queued("LOW BALANCE"));
    t.world.App().GetInput().FeedBack();
    EXPECT_NE(Shown("Leave Table", 0.5), nullptr);
}

// RELOAD CHIPS after a result leaves out only the stakes no result has settled: none.
TEST_F(SixDiceOfflineLeaveTest, ReloadingAfterTheResultLeavesOutNoSettledStake)
{
    PopupWindow* refused = nullptr;
    RefuseATapWithFiftyOnFour(refused);
    ASSERT_NE(refused, nullptr);
    UntilState(GameState::DiceWinnings, 25);
    const std::int64_t settled = SixDiceTestWorld::User().InChips();
    ASSERT_LT(settled, 500000);
    ASSERT_TRUE(Press(*refused, "No")); // RELOAD CHIPS
    t.world.Advance(0.5);
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 500000);
    UntilState(GameState::BettingTime, 20);
    EXPECT_FALSE(Queued("LOW BALANCE"));
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 498000);
}

// RELOAD CHIPS while the dice roll: the winnings later pay on the reloaded balance.
TEST_F(SixDiceOfflineLeaveTest, ReloadingWhileTheDiceRollKeepsTheReloadInTheWinnings)
{
    PopupWindow* refused = nullptr;
    RefuseATapWithFiftyOnFour(refused);
    ASSERT_NE(refused, nullptr);
    UntilState(GameState::DiceRoll, 15);
    const std::int64_t wins = SixDiceOffline::Payout(50000, Dealer()->offlineRandNu[3]);
    ASSERT_TRUE(Press(*refused, "No"));
    t.world.Advance(0.5);
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 500000 - 50000);
    UntilState(GameState::DiceWinnings, 15);
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 500000 - 50000 + wins);
}

// The player's way past the low-balance dialog, and when it is taken.
enum class Choice { ReloadAtTheResult, ReloadInTheCountdown, ReloadOnceTheTableWaits, GoToLobby };

class SixDiceOfflineShortBalanceTest : public SixDiceOfflineLeaveTest, public ::testing::WithParamInterface<Choice> {
protected:
    // The dialog that stops the table for too few chips, once it shows.
    PopupWindow* CannotContinue(double seconds)
    {
        PopupWindow* dialog = Shown("LOW BALANCE", seconds);
        return dialog != nullptr && dialog->message == PopupQueueManager::CannotContinueText ? dialog : nullptr;
    }
    // RELOAD CHIPS: the next round's betting comes with the reloaded chips less its ante, and the round
    // goes on to its throw.
    void ReloadAndPlayOn(PopupWindow& dialog)
    {
        ASSERT_TRUE(Press(dialog, "No"));
        UntilState(GameState::BettingTime, 15);
        EXPECT_EQ(SixDiceTestWorld::User().InChips(), 498000);
        EXPECT_FALSE(Queued("LOW BALANCE"));
        UntilState(GameState::DiceRoll, 15);
    }
    // The round's countdown is over or still running, and no round has started.
    bool NoRoundUnderWay() const
    {
        return t.State() == GameState::WaitingToStart || t.State() == GameState::WaitingForResponse;
    }
    void GoToLobby(PopupWindow& dialog, std::int64_t balance)
    {
        ASSERT_TRUE(Press(dialog, "Yes"));
        ASSERT_TRUE(t.AdvanceUntil([&] { return t.game->GetGameState() == GameManager::GameState::MainMenu; }, 5));
        EXPECT_EQ(SixDiceTestWorld::User().Chips(), balance);
    }
};

// A balance that falls short of the table's minimum during the countdown: the table starts no round and
// takes no ante, and waits under the dialog, however long, for RELOAD CHIPS or the lobby.
TEST_P(SixDiceOfflineShortBalanceTest, ABalanceShortAtTheStartStartsNoRoundAndWaitsForTheChoice)
{
    if (GetParam() == Choice::ReloadAtTheResult) {
        GTEST_SKIP() << "no result comes before this stop";
    }
    Enter();
    UntilState(GameState::BettingTime);
    UntilState(GameState::WaitingToStart);
    const std::int64_t shortBalance = t.game->gameBetData->minimumChipsToEnter - 1;
    SixDiceTestWorld::User().InChips(shortBalance);
    PopupWindow* dialog = CannotContinue(10);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(NoRoundUnderWay()) << "no round starts for the short balance";
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), shortBalance) << "no ante is taken";
    if (GetParam() != Choice::ReloadInTheCountdown) {
        t.world.Advance(30);
        EXPECT_TRUE(NoRoundUnderWay());
        EXPECT_EQ(SixDiceTestWorld::User().InChips(), shortBalance);
        ASSERT_EQ(CannotContinue(0.5), dialog) << "the table waits visibly";
    }
    if (GetParam() == Choice::GoToLobby) {
        GoToLobby(*dialog, shortBalance);
    } else {
        ReloadAndPlayOn(*dialog);
    }
}

// A lost round with a stake on the table leaves too few chips for the next: whenever the player reloads,
// the next round comes and plays on; leaving keeps what the result left, nothing more or less.
TEST_P(SixDiceOfflineShortBalanceTest, ALostRoundsShortBalanceWaitsForTheChoiceAndThenPlaysOn)
{
    Enter(); // seed 1: the first throw shows no 2
    UntilState(GameState::BettingTime);
    SixDiceTestWorld::User().InChips(20000);
    SelectChip("10000");
    TapNumber(2);
    UntilState(GameState::DiceWinnings, 25);
    ASSERT_EQ(SixDiceTestWorld::User().InChips(), 10000);
    PopupWindow* dialog = nullptr;
    switch (GetParam()) {
    case Choice::ReloadAtTheResult: break;
    case Choice::ReloadInTheCountdown: UntilState(GameState::WaitingToStart, 15); break;
    case Choice::ReloadOnceTheTableWaits:
    case Choice::GoToLobby:
        UntilState(GameState::WaitingToStart, 15);
        t.world.Advance(30);
        EXPECT_TRUE(NoRoundUnderWay()) << "no round starts for the short balance";
        break;
    }
    dialog = CannotContinue(10);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 10000);
    if (GetParam() == Choice::GoToLobby) {
        GoToLobby(*dialog, 10000);
    } else {
        ReloadAndPlayOn(*dialog);
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, SixDiceOfflineShortBalanceTest,
                         ::testing::Values(Choice::ReloadAtTheResult, Choice::ReloadInTheCountdown,
                                           Choice::ReloadOnceTheTableWaits, Choice::GoToLobby));

// The dealer's tip is part of the table: the settings popup's dimmer covers it like the rest.
TEST_F(SixDiceOfflineLeaveTest, TheDealersTipStandsUnderTheSettingsPopup)
{
    Enter();
    UntilState(GameState::BettingTime);
    t.world.Advance(0.5);
    ASSERT_TRUE(t.Shown("Canvas/SixDiceTable/Table/DealerMsg"));
    ASSERT_TRUE(t.Click("Buttons/SettingsButton"));
    t.world.Advance(0.5);
    eng::Object* settings = t.world.Find("SocialCanvas/TableSettingsPopup");
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->ActiveInHierarchy());
    ASSERT_TRUE(t.Shown("Canvas/SixDiceTable/Table/DealerMsg"));
    for (const std::string& above : ElementsDrawnAbove(*settings)) {
        EXPECT_EQ(above.find("DealerMsg"), std::string::npos) << above;
    }
}

} // namespace
