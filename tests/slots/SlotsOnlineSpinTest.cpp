// Online spins against a scripted lobby server on a real connection: the "slotBetting#" lines the
// controller sends and what it does with the server's answers, with a driven clock.

#include "slots/SlotsTestWorld.h"

#include "core/CustomEventManager.h"
#include "core/LobbyModel.h"
#include "core/PlayerPrefData.h"
#include "core/ScreenManager.h"
#include "net/LobbyServerResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

using State = SlotsGameController::State;

const std::string Cards = "SlotCards#1&h2,d2,s9,c4,h6@2&d3,s5,c7,h8,d10@3&s11,c12,h13,d1,s4~0.2,0.4,0.6,0.8,1";
const std::string TwoPair = "SlotCardsResult#1&TWO_PAIR&h2,d2@None";

std::string Balance(std::int64_t chips)
{
    return "update#Coins:0,x:1,pc:" + std::to_string(chips) + ",inplay:0";
}

int Count(const std::vector<std::string>& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// An online slot world; the user code is "U77" and the league row 10,000 a line.
SlotsTestWorld::Options Online(std::int64_t chips = 500000)
{
    return {.online = true, .chips = chips};
}

} // namespace

TEST(SlotsOnlineSpin, AutoRunOfFiveSendsItsCountsAndEndsByItself)
{
    SlotsTestWorld w(Online());
    ScriptedSlotsView& view = w.View();
    view.SetAutoSpin(true);
    for (int spin = 1; spin <= 5; ++spin) {
        ASSERT_EQ(w.ExpectLine("slotBetting#10000," + std::to_string(spin) + ",U77"),
                  "slotBetting#10000," + std::to_string(spin) + ",U77");
        EXPECT_EQ(w.Controller().userChips, 500000 - 50000 * (spin - 1) - 90000) << "charged on the screen at once";
        w.Send({Cards, TwoPair, "SltWinAmt#40000", Balance(500000 - 50000 * spin)});
        EXPECT_EQ(Count(view.calls, "Reel 2 s9,c7,h13"), spin);
        w.world.Advance(11.5);
        EXPECT_EQ(w.Controller().winAmount, 40000);
        EXPECT_EQ(w.Controller().userChips, 500000 - 50000 * spin) << "matched to the server's balance";
        w.world.Advance(2);
    }
    EXPECT_FALSE(view.isAutoSpin);
    EXPECT_EQ(view.autoSpinCounter, 0);
    EXPECT_EQ(Count(view.calls, "Line TWO_PAIR"), 5);
    EXPECT_EQ(Count(view.calls, "WinEffect None"), 5) << "the server's effect text";
    EXPECT_FALSE(w.lobby->NextLine(std::chrono::milliseconds(50))) << "no sixth spin";
    EXPECT_TRUE(view.spinButtonsOn);
}

TEST(SlotsOnlineSpin, ResultTimeOutCancelsTheSpinAndALateResultIsIgnored)
{
    SlotsTestWorld w(Online());
    SlotsGameController& controller = w.Controller();
    controller.OnClickSpin();
    w.ExpectLine("slotBetting#10000,0,U77");
    w.world.Advance(9.9);
    EXPECT_EQ(Count(w.View().calls, "EnableCancelSpin"), 0);
    w.world.Advance(0.2);
    EXPECT_EQ(Count(w.View().calls, "EnableCancelSpin"), 1);
    EXPECT_TRUE(w.world.LogContains("Slots: no result within 10 s; the spin is cancelled"));
    EXPECT_TRUE(w.View().spinButtonsOn);
    EXPECT_EQ(controller.GetGameState(), State::Spinning);
    EXPECT_EQ(controller.userChips, 410000) << "the stake stays charged until the next match";

    w.Send({Cards, TwoPair, "SltWinAmt#40000"});
    EXPECT_TRUE(w.world.LogContains("Slots: a result arrived while no spin waits for one; ignored"));
    EXPECT_EQ(Count(w.View().calls, "Reel 0 h2,d3,s11"), 0);
    w.world.Advance(10);
    EXPECT_EQ(controller.GetGameState(), State::Spinning) << "nothing was shown from the late result";

    // The next spin starts from a clean model.
    controller.OnClickSpin();
    w.ExpectLine("slotBetting#10000,0,U77");
    EXPECT_FALSE(w.Model().slotCards);
    EXPECT_TRUE(w.Model().slotLineResults.empty());
    EXPECT_EQ(w.Model().winAmount, 0);
    EXPECT_EQ(controller.userChips, 320000);
    EXPECT_EQ(w.StateChanges().back(), "StartSpin>Spinning");
}

TEST(SlotsOnlineSpin, ReconnectionMidSpinEndsItWithWhatTheBalanceGrewBy)
{
    SlotsTestWorld w(Online());
    SlotsGameController& controller = w.Controller();
    controller.OnClickSpin();
    w.ExpectLine("slotBetting#10000,0,U77");
    EXPECT_EQ(controller.userChips, 410000);

    // The connection is lost while the reels turn: the wait ends at once.
    w.game->SetGameState(GameManager::GameState::Disconnected);
    w.world.Step();
    EXPECT_EQ(Count(w.View().calls, "EnableCancelSpin"), 1);
    w.world.Advance(11);
    EXPECT_FALSE(w.world.LogContains("Slots: no result within"));

    // Signed in again: the games list ends the spin; the server paid 10,000 more than it charged.
    w.game->SetGameState(GameManager::GameState::InGame);
    w.Send({Balance(420000), w.game->OfflineGamesDataLine()});
    const std::vector<std::string> states = w.StateChanges();
    EXPECT_EQ(std::vector<std::string>(states.end() - 2, states.end()),
              (std::vector<std::string>{"Spinning>Reconnected", "Reconnected>EndSpin"}));
    EXPECT_EQ(controller.winAmount, 10000);
    EXPECT_EQ(controller.userChips, 420000);
    EXPECT_EQ(Count(w.View().calls, "Chips 420000"), 1);
}

TEST(SlotsOnlineSpin, PurchaseMidSpinAddsTheChipsWithoutASecondSpin)
{
    SlotsTestWorld w(Online());
    PlayerPrefData::SetIntValue(PlayerPrefData::IsInvalidSlotsSwitchEnabled, 1); // red lines already shown
    SlotsGameController& controller = w.Controller();
    ScriptedSlotsView& view = w.View();
    controller.OnClickSpin();
    w.ExpectLine("slotBetting#10000,0,U77");

    w.Send({"IAPStatus#success:250000:chips"});
    EXPECT_EQ(controller.userChips, 660000);
    EXPECT_EQ(Count(view.calls, "ButtonsKept"), 1) << "the buttons stay off while the reels turn";
    EXPECT_FALSE(view.spinButtonsOn);
    // A tap that slips through starts nothing.
    controller.OnClickSpin();
    EXPECT_TRUE(w.world.LogContains("Slots: a spin asked for in state Spinning is ignored"));
    EXPECT_FALSE(w.lobby->NextLine(std::chrono::milliseconds(50)));

    w.Send({Cards, "SlotCardsResult#1&INVALID&@None", "SltWinAmt#0", Balance(660000)});
    // A games list once the result is in belongs to no reconnection of this spin.
    const std::size_t states = w.StateChanges().size();
    w.Send({w.game->OfflineGamesDataLine()});
    EXPECT_EQ(w.StateChanges().size(), states);
    w.world.Advance(3);
    EXPECT_EQ(controller.GetGameState(), State::EndSpin);
    EXPECT_EQ(controller.userChips, 660000);
    EXPECT_TRUE(view.spinButtonsOn);
}

// A win or bought chips that would carry the screen's balance past the 64-bit range stop it at the top.
TEST(SlotsOnlineSpin, AWinOrAPurchaseBeyondTheRangeStopsTheBalanceAtItsTop)
{
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    SlotsTestWorld w(Online(top - 10000));
    SlotsGameController& controller = w.Controller();
    controller.OnClickSpin();
    w.ExpectLine("slotBetting#10000,0,U77");
    w.Send({"IAPStatus#success:9223372036854775807:chips"});
    EXPECT_EQ(controller.userChips, top);
    w.Send({Cards, TwoPair, "SltWinAmt#9223372036854775807"});
    w.world.Advance(11.5);
    EXPECT_EQ(controller.winAmount, top);
    EXPECT_EQ(Count(w.View().calls, "Count " + std::to_string(top) + ">" + std::to_string(top)), 1);
}

TEST(SlotsOnlineSpin, FreeSpinRepeatsTheStakeOfItsSpinUnchargedEvenWithoutTheBalance)
{
    SlotsTestWorld w(Online(90000));
    SlotsGameController& controller = w.Controller();
    controller.OnClickSpin();
    w.ExpectLine("slotBetting#10000,0,U77");
    EXPECT_EQ(controller.userChips, 0);
    w.Send({Cards, TwoPair, "SltWinAmt#0", "FreeSpin#10000", Balance(0)});
    // Lines shown, no total: no win effect; then the free-spin banner and the spin 2 s later.
    w.world.Advance(1 + 4.28 + 1 + 0.2);
    EXPECT_EQ(Count(w.View().calls, "Line TWO_PAIR"), 1);
    EXPECT_EQ(Count(w.View().calls, "WinEffect None"), 0);
    EXPECT_EQ(Count(w.View().calls, "WinEffect FreeSpins"), 1);
    w.world.Advance(3.5 + 2);
    w.ExpectLine("slotBetting#10000,0,U77,freeSpin");
    EXPECT_EQ(controller.userChips, 0);
    EXPECT_FALSE(w.Model().freeSpin);
}

// A slot scene without a level-up popup shows nothing: the auto run goes on at once and the level-up stays
// for the lobby's header.
TEST(SlotsOnlineSpin, WithoutALevelUpPopupTheRunGoesOnAndTheLevelUpWaitsForTheLobby)
{
    SlotsTestWorld w(Online());
    PlayerPrefData::SetIntValue(PlayerPrefData::IsInvalidSlotsSwitchEnabled, 1);
    w.User().Name("Ann");
    ScriptedSlotsView& view = w.View();
    view.SetAutoSpin(true);
    w.ExpectLine("slotBetting#10000,1,U77");
    w.Send({"LLUP#name:Ann,lvl:6@chips:7000,coins:3@bonus:20000,x:1,league:3", Cards,
            "SlotCardsResult#1&INVALID&@None", "SltWinAmt#0"});
    EXPECT_TRUE(w.Controller().showLevelUp);
    w.world.Advance(4);
    EXPECT_TRUE(w.world.LogContains("Slots: no level-up popup in this scene; the level-up waits for the lobby"));
    const LobbyModel::LevelUpData* pending = LobbyModel::Instance().GetPendingLevelUpData();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->RewardChips, 7000);
    w.ExpectLine("slotBetting#10000,2,U77");
    // A level-up popup closing elsewhere does not hold or start this machine's spins.
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::OnLevelUpClosed);
    EXPECT_FALSE(w.lobby->NextLine(std::chrono::milliseconds(50)));
}

TEST(SlotsOnlineSpin, AFreeSpinLineWithoutAPositiveStakeIsDroppedAndNoStakeBelowOneGoesOut)
{
    SlotsTestWorld w(Online());
    SlotsGameController& controller = w.Controller();
    for (const std::string& line : {std::string("FreeSpin#-5e30"), std::string("FreeSpin#0"), std::string("FreeSpin#-1")}) {
        SCOPED_TRACE(line);
        controller.OnClickSpin();
        w.ExpectLine("slotBetting#10000,0,U77");
        w.Send({Cards, TwoPair, "SltWinAmt#0", line, Balance(controller.userChips)});
        EXPECT_FALSE(w.Model().freeSpin);
        EXPECT_TRUE(w.world.LogContains("Slots: a free spin with the stake"));
        w.world.Advance(1 + 4.28 + 1 + 0.5 + 2.5);
        ASSERT_EQ(controller.GetGameState(), State::EndSpin);
    }
    // A stake that is not above 0 (a free spin's, or the player's) is never sent.
    w.Model().freeSpin = true;
    w.Model().previousBetAmount = 0;
    controller.OnClickSpin();
    EXPECT_TRUE(w.world.LogContains("Slots: a spin with the stake 0 is not sent"));
    EXPECT_EQ(controller.GetGameState(), State::EndSpin);
    EXPECT_FALSE(w.Model().freeSpin);
    EXPECT_FALSE(w.lobby->NextLine(std::chrono::milliseconds(200)).has_value());
}

TEST(SlotsOnlineSpin, TheTotalAndFreeSpinOfAGivenUpSpinAreIgnoredWithItsResult)
{
    SlotsTestWorld w(Online());
    SlotsGameController& controller = w.Controller();
    controller.OnClickSpin();
    w.ExpectLine("slotBetting#10000,0,U77");
    w.world.Advance(10.2);
    ASSERT_EQ(Count(w.View().calls, "EnableCancelSpin"), 1);
    // The late lines straddle the next tap: the result before it, its total and free spin after it.
    w.Send({Cards, TwoPair});
    controller.OnClickSpin();
    w.ExpectLine("slotBetting#10000,0,U77");
    w.Send({"SltWinAmt#999999", "FreeSpin#10000"});
    EXPECT_EQ(w.Model().winAmount, 0);
    EXPECT_FALSE(w.Model().freeSpin);
    EXPECT_TRUE(w.world.LogContains("Slots: a total that belongs to no waiting spin is dropped"));
    // The next spin's own answer counts.
    w.Send({Cards, TwoPair, "SltWinAmt#40000", Balance(410000)});
    EXPECT_EQ(w.Model().winAmount, 40000);
    w.world.Advance(11.5);
    EXPECT_EQ(controller.winAmount, 40000);
    EXPECT_EQ(Count(w.View().calls, "Line TWO_PAIR"), 1);
}
