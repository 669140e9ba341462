#include "tables/SixDiceTestWorld.h"

#include "core/PopupWindow.h"
#include "engine/core/Log.h"
#include "engine/ui/Toggle.h"
#include "tables/sixdice/SixDiceOffline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GameState = MiniGameManager::GameState;

const std::string Table = "Canvas/SixDiceTable/Table/";

// The offline Six Dice table with a balance too small for a stake or for the table, played by game time:
// the chip and number buttons are pressed as a player presses them.
class SixDiceLowBalanceTest : public ::testing::Test {
protected:
    SixDiceLowBalanceTest()
    {
        listener = eng::Log::AddListener([this](eng::Log::Level, const std::string& line) {
            if (line.rfind("<<Offline>>", 0) == 0) {
                steps.push_back(line);
            }
        });
        EXPECT_TRUE(t.EnterOffline());
    }
    ~SixDiceLowBalanceTest() override { eng::Log::RemoveListener(listener); }

    int Count(const std::string& prefix) const
    {
        int count = 0;
        for (const std::string& step : steps) {
            count += step.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return count;
    }
    // Runs game time until the round's betting window is open.
    void UntilBetting() { ASSERT_TRUE(t.AdvanceUntil([this] { return t.State() == GameState::BettingTime; }, 30)); }
    void SelectChip(const std::string& value)
    {
        t.world.Find(Table + "BetChips/" + value)->GetComponent<eng::Toggle>()->SetIsOn(true);
        t.world.Step();
    }
    void TapNumber(int number)
    {
        t.world.Find(Table + "Numbers/" + std::to_string(number))->GetComponent<eng::Button>()->Press();
        t.world.Step();
    }
    static std::vector<PopupWindow*> Dialogs()
    {
        std::vector<PopupWindow*> shown;
        for (PopupWindow* dialog : PopupQueueManager::Instance()->Dialogs()) {
            if (dialog->title == "LOW BALANCE") {
                shown.push_back(dialog);
            }
        }
        return shown;
    }
    // The low-balance dialog, once it is on screen; null when none comes within a few seconds.
    PopupWindow* ShownDialog()
    {
        t.AdvanceUntil([] { return !Dialogs().empty() && Dialogs()[0]->IsVisible; }, 6);
        return Dialogs().empty() ? nullptr : Dialogs()[0];
    }
    static bool ChipOn(const std::string& value)
    {
        return eng::Object::FindObjectOfType<SixDiceTableView>(true)
            ->GetObject()
            .Find("Table/BetChips/" + value)
            ->GetComponent<eng::Toggle>()
            ->IsOn();
    }
    static std::int64_t StakeOn(int number) { return SixDiceTestWorld::Controller()->sixDiceBetDetails[number]; }

    SixDiceTestWorld t{0.05};
    std::vector<std::string> steps;
    int listener = 0;
};

TEST_F(SixDiceLowBalanceTest, AChipAboveTheBalanceSelectsTheLargestChipItCoversAndAsksForASmallerStake)
{
    UntilBetting();
    SixDiceTestWorld::User().InChips(30000);
    SelectChip("50000");
    TapNumber(4);
    EXPECT_EQ(StakeOn(4), 0);
    EXPECT_TRUE(ChipOn("10000"));
    EXPECT_FALSE(ChipOn("50000"));
    ASSERT_NE(ShownDialog(), nullptr);
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0]->message, "Please bet smaller amount due to insufficient balance");
    EXPECT_EQ(Dialogs()[0]->buttonName1, "OK");
    EXPECT_EQ(Dialogs()[0]->buttonName2, "RELOAD CHIPS");
    // The smaller chip now takes the stake.
    Dialogs()[0]->Button1Action();
    TapNumber(4);
    EXPECT_EQ(StakeOn(4), 10000);
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 20000);
}

// Below the smallest chip no stake is possible, with or without one already down: the one dialog says so
// and offers more chips or the lobby. Reloading keeps the player at the table with the stake in place.
TEST_F(SixDiceLowBalanceTest, BelowTheSmallestChipTheDialogOffersMoreChipsOrTheLobby)
{
    UntilBetting();
    SelectChip("10000");
    TapNumber(2);
    ASSERT_EQ(StakeOn(2), 10000);
    SixDiceTestWorld::User().InChips(5000);
    TapNumber(3);
    EXPECT_EQ(StakeOn(3), 0);
    ASSERT_NE(ShownDialog(), nullptr);
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0]->message, "Your balance is insufficient to continue");
    EXPECT_EQ(Dialogs()[0]->buttonName1, "Go To Lobby");
    EXPECT_EQ(Dialogs()[0]->buttonName2, "RELOAD CHIPS");
    Dialogs()[0]->Button2Action();
    t.world.Step(3);
    ASSERT_TRUE(Dialogs().empty());
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 500000 - 10000);
    EXPECT_EQ(StakeOn(2), 10000);
    TapNumber(3);
    EXPECT_EQ(StakeOn(3), 10000);

    // Without a stake the dialog's first button leaves the table.
    t.world.Find(Table + "ClearBet")->GetComponent<eng::Button>()->Press();
    t.world.Step();
    ASSERT_EQ(StakeOn(2), 0);
    SixDiceTestWorld::User().InChips(5000);
    TapNumber(3);
    ASSERT_NE(ShownDialog(), nullptr);
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0]->message, "Your balance is insufficient to continue");
    EXPECT_EQ(Dialogs()[0]->buttonName1, "Go To Lobby");
    Dialogs()[0]->Button1Action();
    t.world.Step(3);
    EXPECT_EQ(t.game->GetGameState(), GameManager::GameState::MainMenu);
}

// The reload mid-round refills the balance to the offline default less what lies on the table, so the
// stakes that then pay were paid for: the book of the round holds.
TEST_F(SixDiceLowBalanceTest, AReloadMidRoundLeavesOutWhatLiesOnTheTable)
{
    UntilBetting();
    SelectChip("50000");
    for (int tap = 0; tap < 4; ++tap) {
        TapNumber(1 + tap % 2);
    }
    ASSERT_EQ(StakeOn(1) + StakeOn(2), 200000);
    SixDiceTestWorld::User().InChips(5000); // the rest lost elsewhere
    TapNumber(3);
    PopupWindow* dialog = ShownDialog();
    ASSERT_NE(dialog, nullptr);
    eng::Object* reload = dialog->popup->Find("PopupBG/ButtonParent/No");
    ASSERT_NE(reload, nullptr);
    ASSERT_TRUE(reload->GetComponent<eng::Button>()->Press());
    t.world.Step(3);
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 500000 - 200000);

    ASSERT_TRUE(t.AdvanceUntil(
        [] {
            const SixDiceGameData* model = SixDiceTestWorld::Model();
            return model != nullptr && !model->playersWinningDetails.empty();
        },
        30));
    const PlayerDiceWinnings& entry = SixDiceTestWorld::Model()->playersWinningDetails.front();
    EXPECT_EQ(entry.totalChips, 500000 - 200000 + entry.TotalWin());
}

// A round that leaves too few chips for the table brings the low-balance dialog and stops the offline
// table: no further round starts and no further ante is taken, however many antes the chips would still
// cover, until the chips are reloaded.
TEST_F(SixDiceLowBalanceTest, TooFewChipsForTheTableStopTheAntesUntilTheChipsAreReloaded)
{
    UntilBetting();
    ASSERT_EQ(Count("<<Offline>> FinalAmount"), 1);
    // As if a stake had been lost: 9,000 chips cover four more antes of 2,000 but not the table's 12,000.
    SixDiceTestWorld::User().InChips(9000);
    ASSERT_TRUE(t.AdvanceUntil([this] { return Count("<<Offline>> ResultEnd") == 1; }, 30));
    ASSERT_NE(ShownDialog(), nullptr);
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0]->message, "Your balance is insufficient to continue");
    EXPECT_EQ(Dialogs()[0]->buttonName1, "Go To Lobby");
    EXPECT_EQ(Dialogs()[0]->buttonName2, "RELOAD CHIPS");

    t.world.Advance(60); // nearly three rounds' time
    EXPECT_FALSE(t.world.Find("Canvas/SixDiceTable/StartTimerPanel")->ActiveInHierarchy())
        << "no countdown stands for a round that will not start";
    EXPECT_EQ(Count("<<Offline>> StartGame"), 1);
    EXPECT_EQ(Count("<<Offline>> FinalAmount"), 1);
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 9000);

    // Reloading plays on: the next round starts with the reloaded chips and takes its ante.
    Dialogs()[0]->Button2Action();
    ASSERT_TRUE(t.AdvanceUntil([this] { return Count("<<Offline>> FinalAmount") == 2; }, 15));
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 500000 - 2000);
}

// Too few chips for the table leave the dialog as the only way on: the back key leaves it in place, offers
// no leave-table dialog over it, and its buttons still lead on.
TEST_F(SixDiceLowBalanceTest, TheBackKeyLeavesTheLowBalanceDialogInPlace)
{
    UntilBetting();
    SixDiceTestWorld::User().InChips(9000);
    ASSERT_TRUE(t.AdvanceUntil([this] { return Count("<<Offline>> ResultEnd") == 1; }, 30));
    ASSERT_NE(ShownDialog(), nullptr);
    for (int press = 0; press < 2; ++press) {
        t.world.App().GetInput().FeedBack();
        t.world.Advance(1.0);
        ASSERT_EQ(Dialogs().size(), 1u) << "press " << press;
        EXPECT_TRUE(Dialogs()[0]->IsVisible) << "press " << press;
        for (const PopupWindow* dialog : PopupQueueManager::Instance()->Dialogs()) {
            EXPECT_NE(dialog->title, "Leave Table") << "press " << press;
        }
    }
    Dialogs()[0]->Button2Action();
    ASSERT_TRUE(t.AdvanceUntil([this] { return Count("<<Offline>> FinalAmount") == 2; }, 15));
}

} // namespace
