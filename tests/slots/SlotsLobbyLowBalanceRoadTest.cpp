// The low-balance dialog at the slot machine against a scripted lobby: a new balance that covers what the
// dialog was about (the stake shown, or the smallest stake for "cannot continue") withdraws it and gives the
// buttons back, whichever way the balance arrives at rest: a balance line, a purchase or a reload. A balance
// that still falls short leaves the dialog where it is.

#include "slots/SlotsLobbyRoad.h"

#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"
#include "support/LobbyLines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> OwnAnswer = SlotsLosingAnswer();

enum class Way { BalanceLine, Purchase, Reload };

const char* Name(Way way)
{
    switch (way) {
    case Way::BalanceLine: return "a balance line";
    case Way::Purchase: return "a purchase";
    case Way::Reload: return "a reload";
    }
    return "";
}

// The balance `chips` reaches the resting machine, which holds `before`, by `way`.
void Bring(SlotsLobbyRoad& road, Way way, std::int64_t before, std::int64_t chips)
{
    switch (way) {
    case Way::BalanceLine: road.Deliver({SlotsBalance(chips)}); break;
    case Way::Purchase: road.Deliver({"IAPStatus#ok:" + std::to_string(chips - before) + ":x"}); break;
    case Way::Reload: road.Deliver({"ReloadChips#" + std::to_string(chips)}); break;
    }
    // The withdrawn dialog's closing animation.
    road.Run(1);
}

bool DialogQueued(const std::string& message)
{
    const PopupQueueManager* popups = PopupQueueManager::Instance();
    if (popups == nullptr) {
        return false;
    }
    for (const PopupWindow* window : popups->Dialogs()) {
        if (window->message == message) {
            return true;
        }
    }
    return false;
}

// One spin at 20,000 a line (180,000) leaves `start` - 180,000; the next tap finds too little for the stake.
void SpinOnceAndTapShort(SlotsLobbyRoad& road, std::int64_t start, const std::string& dialog)
{
    road.TapToSpin();
    road.Deliver(Then(OwnAnswer, {SlotsBalance(start - 180000)}));
    road.RunToTheSpinsEnd(0);
    road.Run(1);
    road.Press(SlotsLobbyRoad::SpinButton);
    road.Run(1);
    ASSERT_TRUE(road.TextShown(dialog));
}

} // namespace

TEST(SlotsLobbyPortLowBalance, ABalanceThatCoversTheStakeWithdrawsTheDialogAndTheMachinePlaysOn)
{
    struct Case {
        std::int64_t start;
        const char* dialog;
        std::int64_t chips;
    };
    // 90,000 left covers the smallest stake (10,000 a line) but not the one shown; 20,000 left covers neither.
    const Case cases[] = {
        {270000, PopupQueueManager::BetSmallerText, 1010000},
        {200000, PopupQueueManager::CannotContinueText, 1010000},
    };
    for (const Case& c : cases) {
        for (Way way : {Way::BalanceLine, Way::Purchase, Way::Reload}) {
            SCOPED_TRACE(std::string(c.dialog) + " / " + Name(way));
            SlotsLobbyRoad road(c.start);
            SpinOnceAndTapShort(road, c.start, c.dialog);
            Bring(road, way, c.start - 180000, c.chips);
            EXPECT_FALSE(road.TextShown(c.dialog));
            EXPECT_FALSE(DialogQueued(c.dialog)) << "the answered dialog is gone, not waiting behind another";
            EXPECT_EQ(road.Label(SlotsLobbyRoad::Chips), "1,010K");
            EXPECT_TRUE(road.Usable(SlotsLobbyRoad::SpinButton));
            EXPECT_TRUE(road.Usable("Footer/Left/MaxBet"));
            EXPECT_TRUE(road.Usable("Footer/Left/BetBG/IncreaseBet"));
            road.TapToSpin();
            EXPECT_EQ(road.ShownBalances().back(), c.chips - 180000) << "the stake shown is the one charged";
        }
    }
}

// A balance that still falls short of what the dialog is about leaves it; one that covers the smallest stake
// but not the one shown answers "cannot continue" only, and the next tap says to bet smaller.
TEST(SlotsLobbyPortLowBalance, ABalanceStillShortLeavesTheDialogItDoesNotAnswer)
{
    {
        SCOPED_TRACE("bet smaller, 150,000");
        SlotsLobbyRoad road(270000);
        SpinOnceAndTapShort(road, 270000, PopupQueueManager::BetSmallerText);
        Bring(road, Way::BalanceLine, 90000, 150000);
        EXPECT_TRUE(road.TextShown(PopupQueueManager::BetSmallerText));
    }
    {
        SCOPED_TRACE("cannot continue, 60,000");
        SlotsLobbyRoad road(200000);
        SpinOnceAndTapShort(road, 200000, PopupQueueManager::CannotContinueText);
        Bring(road, Way::BalanceLine, 20000, 60000);
        EXPECT_TRUE(road.TextShown(PopupQueueManager::CannotContinueText));
    }
    {
        SCOPED_TRACE("cannot continue, 100,000");
        SlotsLobbyRoad road(200000);
        SpinOnceAndTapShort(road, 200000, PopupQueueManager::CannotContinueText);
        Bring(road, Way::BalanceLine, 20000, 100000);
        EXPECT_FALSE(road.TextShown(PopupQueueManager::CannotContinueText));
        ASSERT_TRUE(road.Usable(SlotsLobbyRoad::SpinButton));
        road.Press(SlotsLobbyRoad::SpinButton);
        road.Run(1);
        EXPECT_TRUE(road.TextShown(PopupQueueManager::BetSmallerText));
    }
}
