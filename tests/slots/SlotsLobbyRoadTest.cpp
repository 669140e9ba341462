// The real slot scene reached from the launch and the lobby's Slots tile, against a scripted lobby on a real
// connection that is slow or sends odd lines: given-up spins whose answers come late, a level-up with a
// spin's answer, a drop mid-spin and RETRY, totals, free spins and reel times no machine would play.

#include "slots/SlotsLobbyRoad.h"

#include "core/LobbyModel.h"
#include "support/LobbyLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using State = SlotsGameController::State;

// The next spin's own answer, and a given-up spin's (four fives, a big win and a free spin).
const std::vector<std::string> OwnAnswer = SlotsLosingAnswer();
const std::vector<std::string> LateAnswer = SlotsFourOfAKindAnswer();

// The orders a lobby can take: the late answer of a given-up spin before the next tap, or between the
// next request and its answer; and a second answer for a spin that already has its own.
TEST(SlotsLobbyPortRoad, TheNextSpinShowsAndCountsOnlyItsOwnAnswer)
{
    enum class Order { LateBeforeTheTap, LateBetweenRequestAndAnswer, SecondAnswerAfterTheOwn };
    for (Order order : {Order::LateBeforeTheTap, Order::LateBetweenRequestAndAnswer, Order::SecondAnswerAfterTheOwn}) {
        SCOPED_TRACE(static_cast<int>(order));
        SlotsLobbyRoad road;
        if (order != Order::SecondAnswerAfterTheOwn) {
            road.GiveUpTheNextSpin();
        }
        if (order == Order::LateBeforeTheTap) {
            road.Deliver(LateAnswer);
        }
        const std::size_t balancesBefore = road.ShownBalances().size();
        road.Press(SlotsLobbyRoad::SpinButton);
        ASSERT_EQ(road.NextSpinRequest(), "slotBetting#20000,0,UC42");
        if (order == Order::LateBetweenRequestAndAnswer) {
            road.Deliver(LateAnswer);
        }
        road.Deliver(Then(OwnAnswer, {SlotsBalance(2639999)}));
        if (order == Order::SecondAnswerAfterTheOwn) {
            road.Deliver(LateAnswer);
        }
        road.EndsOnItsOwnLosingAnswer();
        // The charge (from the given-up spin's charged figure: the lobby played that spin), then the lobby's
        // balance: never the late win counted on top.
        const std::int64_t charged = order == Order::SecondAnswerAfterTheOwn ? 1820000 : 1640000;
        const std::vector<std::int64_t> shown = road.ShownBalances();
        EXPECT_EQ(std::vector<std::int64_t>(shown.begin() + static_cast<std::ptrdiff_t>(balancesBefore), shown.end()),
                  (std::vector<std::int64_t>{charged, 2639999}));
        EXPECT_TRUE(road.SpinRequestsDuring(7).empty()) << "the late free spin starts nothing";
        EXPECT_TRUE(road.Usable(SlotsLobbyRoad::SpinButton));
    }
}

// With no spin id on the wire, a late answer that comes after the next spin's own is not told apart from
// one that comes before it: the lobby answers in order, so the first answer after a given-up spin is taken
// for the late one. Whatever the machine shows is one whole answer: the reels rest on the cards of the
// lines drawn, one total is counted, and the balance ends on the lobby's.
TEST(SlotsLobbyPortRoad, AnAnswerOutOfOrderIsNeverMixedIntoAnother)
{
    SlotsLobbyRoad road;
    road.GiveUpTheNextSpin();
    road.Press(SlotsLobbyRoad::SpinButton);
    ASSERT_EQ(road.NextSpinRequest(), "slotBetting#20000,0,UC42");
    road.Deliver(OwnAnswer);
    road.Deliver(Then(LateAnswer, {SlotsBalance(2639999)}));
    const SlotsSeen seen = road.RunToTheSpinsEnd(0);
    EXPECT_EQ(road.Controller().selectedCards[0][0], seen.fourOfAKind ? "h5" : "h2")
        << "the reels rest on the cards of the lines drawn";
    road.Run(1);
    EXPECT_EQ(road.ShownBalances().back(), 2639999);
}

// A level-up with a spin's answer: at the spin's end the slot screen's own level-up popup shows and hides
// itself, the lobby's record is cleared once it was shown, and the spin cycle goes on: a manual tap spins
// again, an auto run goes on to its end.
TEST(SlotsLobbyPortRoad, ALevelUpWithASpinShowsItsPopupAndTheSpinsGoOn)
{
    const std::string levelUp = "LLUP#name:Player7,lvl:6@chips:7000,coins:3";
    const std::string popup = "PopupCanvas/LevelUpPopup";
    {
        SCOPED_TRACE("a manual spin");
        SlotsLobbyRoad road;
        road.Press(SlotsLobbyRoad::SpinButton);
        ASSERT_EQ(road.NextSpinRequest(), "slotBetting#20000,0,UC42");
        road.Deliver(Then({levelUp}, Then(OwnAnswer, {SlotsBalance(1820000)})));
        ASSERT_TRUE(road.RunUntil([&] { return road.Shown(popup); }, 30)) << "the level-up popup never showed";
        EXPECT_EQ(LobbyModel::Instance().GetPendingLevelUpData(), nullptr) << "shown here, not again in the lobby";
        EXPECT_FALSE(road.Usable(SlotsLobbyRoad::SpinButton));
        ASSERT_TRUE(road.RunUntil([&] { return !road.Shown(popup); }, 5)) << "the popup hides itself";
        road.TapOnceTheSpinButtonIsBack();
    }
    {
        SCOPED_TRACE("a level-up into a new league");
        SlotsLobbyRoad road;
        road.Press(SlotsLobbyRoad::SpinButton);
        ASSERT_EQ(road.NextSpinRequest(), "slotBetting#20000,0,UC42");
        road.Deliver(Then({"LLUP#name:Player7,lvl:11@chips:7000,coins:3@bonus:9000,x:1,league:2"},
                          Then(OwnAnswer, {SlotsBalance(1820000)})));
        ASSERT_TRUE(road.RunUntil([&] { return road.Shown(popup); }, 30));
        ASSERT_TRUE(road.RunUntil([&] { return road.Shown("PopupCanvas/LeagueUpPopup"); }, 5))
            << "the level-up chains into the league's popup";
        EXPECT_FALSE(road.Usable(SlotsLobbyRoad::SpinButton));
        ASSERT_TRUE(road.RunUntil([&] { return !road.Shown("PopupCanvas/LeagueUpPopup"); }, 5));
        road.TapOnceTheSpinButtonIsBack();
    }
    {
        SCOPED_TRACE("an auto run");
        SlotsLobbyRoad road;
        road.Press(SlotsLobbyRoad::SpinButton, 1.0);
        ASSERT_TRUE(road.View().isAutoSpin);
        bool popupShown = false;
        for (int spin = 1; spin <= 5; ++spin) {
            ASSERT_EQ(road.NextSpinRequest(), "slotBetting#20000," + std::to_string(spin) + ",UC42");
            const std::int64_t balance = 2000000 - 180000 * spin;
            road.Deliver(Then(spin == 2 ? std::vector<std::string>{levelUp} : std::vector<std::string>{},
                              Then(OwnAnswer, {SlotsBalance(balance)})));
            ASSERT_TRUE(road.RunUntil(
                [&] {
                    popupShown = popupShown || road.Shown(popup);
                    return road.Entered(State::EndSpin) >= spin;
                },
                40));
        }
        EXPECT_TRUE(popupShown);
        EXPECT_EQ(road.Label("Footer/Right/StopAutoSpin/AutoSpinCount"), "5/5");
        EXPECT_TRUE(road.SpinRequestsDuring(4).empty()) << "the run ends after its fifth spin";
        EXPECT_FALSE(road.View().isAutoSpin);
        EXPECT_TRUE(road.Usable(SlotsLobbyRoad::SpinButton));
    }
}

// A drop while the reels turn and RETRY: the sign-in's games list ends the spin; the WIN field shows what
// the lobby's balance grew by since the charge (never the stake as a negative win), and the machine
// vibrates once for the reconnection.
TEST(SlotsLobbyPortRoad, ADropMidSpinAndRetryShowsWhatTheBalanceGrewByAndVibratesOnce)
{
    struct Case {
        std::int64_t lobbyBalance;
        std::string win;
    };
    // The lobby played the spin and paid 10,000 more than it charged; or it never played it.
    for (const Case& c : {Case{1830000, "10K"}, Case{1820000, "0"}, Case{2000000, "180K"}}) {
        SCOPED_TRACE(c.lobbyBalance);
        SlotsLobbyRoad road;
        road.Press(SlotsLobbyRoad::SpinButton);
        ASSERT_EQ(road.NextSpinRequest(), "slotBetting#20000,0,UC42");
        const int vibrations = road.platform.vibrator.Count();
        road.lobby.CloseClient();
        // The disconnection dialog's RETRY, unless the client has retried by itself already.
        ASSERT_TRUE(road.RunUntil(
            [&] {
                if (road.TextShown("RETRY")) {
                    road.ClickLabel("RETRY");
                }
                return road.lobby.ClientCount() == 2;
            },
            20));
        road.SetSignInChips(c.lobbyBalance);
        ASSERT_TRUE(road.ServeSignInUntil([&] { return road.Entered(State::Reconnected) > 0; }, 30));
        road.Run(1);
        EXPECT_EQ(road.State(), State::EndSpin);
        EXPECT_EQ(road.Label(SlotsLobbyRoad::WinAmount), c.win);
        EXPECT_EQ(road.Controller().userChips, c.lobbyBalance);
        EXPECT_EQ(road.platform.vibrator.Count() - vibrations, 1);
        EXPECT_TRUE(road.Usable(SlotsLobbyRoad::SpinButton));
    }
}

// Odd lines from a lobby: a total below 0, a free spin at a stake the machine does not play, a reel time
// no reel of this machine turns.
TEST(SlotsLobbyPortRoad, OddAmountsFromTheLobbyAreBoundedOrDropped)
{
    struct Case {
        std::string name;
        std::vector<std::string> answer;
        std::string winShown;
        std::vector<std::string> freeSpins;
        std::string logged;
        std::int64_t lobbyBalance = 1820000;
    };
    const std::string cards = "SlotCards#1&h2,d2,s9,c4,h6@2&d3,s5,c7,h8,d10@3&s11,c12,h13,d1,s4~1,2,3.5,5,7";
    const std::string twoPair = "SlotCardsResult#1&TWO_PAIR&h2,d2@None";
    const std::vector<Case> cases = {
        {"negative total", {cards, twoPair, "SltWinAmt#-5000000"}, "0", {}, "Slots: the total -5000000 is below 0 and dropped"},
        {"free spin beyond every stake", {cards, twoPair, "SltWinAmt#0", "FreeSpin#1e30"}, "0", {},
         "Slots: a free spin with the stake 1e30 is dropped"},
        {"free spin above the league's stakes", {cards, twoPair, "SltWinAmt#0", "FreeSpin#150000"}, "0", {},
         "Slots: a free spin with the stake 150000 is dropped"},
        {"free spin at another of the league's stakes", {cards, twoPair, "SltWinAmt#0", "FreeSpin#50000"}, "0",
         {"slotBetting#50000,0,UC42,freeSpin"}, ""},
        {"reel time of a day", {"SlotCards#1&h2,d2,s9,c4,h6@2&d3,s5,c7,h8,d10@3&s11,c12,h13,d1,s4~1,2,3.5,5,100000",
                                twoPair, "SltWinAmt#40000"}, "40K", {}, ""},
        // The stake buttons follow the lobby's balance once it is matched, not the count's target: with
        // 100,000 chips 20,000 a line is the most the balance covers.
        {"a balance the lobby lowered", {cards, twoPair, "SltWinAmt#0"}, "0", {}, "", 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotsLobbyRoad road;
        road.Press(SlotsLobbyRoad::SpinButton);
        ASSERT_EQ(road.NextSpinRequest(), "slotBetting#20000,0,UC42");
        road.Deliver(Then(c.answer, {SlotsBalance(c.lobbyBalance)}));
        // The last reel of this machine rests within its own timing, whatever the lobby asked for.
        ASSERT_TRUE(road.RunUntil([&] { return road.Entered(State::Result) > 0; }, 8));
        road.RunToTheSpinsEnd(0);
        road.Run(1);
        EXPECT_EQ(road.Label(SlotsLobbyRoad::WinAmount), c.winShown);
        const std::vector<std::int64_t> shown = road.ShownBalances();
        EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](std::int64_t chips) { return chips >= 0; }));
        if (!c.logged.empty()) {
            EXPECT_TRUE(road.world.LogContains(c.logged));
        }
        EXPECT_EQ(road.SpinRequestsDuring(7), c.freeSpins);
        if (c.freeSpins.empty()) {
            // 1,820,000 covers a higher stake; 100,000 none.
            const bool higher = c.lobbyBalance == 1820000;
            EXPECT_EQ(road.Usable("Footer/Left/BetBG/IncreaseBet"), higher);
            EXPECT_EQ(road.Usable("Footer/Left/MaxBet"), higher);
        }
    }
}

} // namespace
