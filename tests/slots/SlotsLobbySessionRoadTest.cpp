// What the lobby owes the slot machine, and the balance it states, over a real connection to a scripted
// lobby that answers in order but late: give-ups in a row, a leave while a spin waits, a balance line while
// the machine rests, a drop just before a free spin or an auto run's next spin, level-ups at rest and over
// the shop. Each road ends on the lobby's balance.

#include "slots/SlotsLobbyRoad.h"

#include "support/LobbyLines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using State = SlotsGameController::State;

const std::vector<std::string> OwnAnswer = SlotsLosingAnswer();
// Four fives, a big win and a free spin: what a given-up spin's late answer brings.
const std::vector<std::string> LateAnswer = SlotsFourOfAKindAnswer();

// Give-ups in a row, each spin's answer arriving while the next one waits: every given-up spin owes one
// answer, so the spin after them shows its own cards and the balance ends on the lobby's.
TEST(SlotsLobbyPortSession, EveryGivenUpSpinOwesOneAnswerHoweverManyComeInARow)
{
    for (int giveUps : {2, 3}) {
        SCOPED_TRACE(giveUps);
        SlotsLobbyRoad road;
        road.GiveUpTheNextSpin();
        for (int spin = 2; spin <= giveUps; ++spin) {
            road.TapToSpin();
            // The answer before arrives while this spin waits.
            road.Deliver(Then(LateAnswer, {SlotsBalance(2000000 - 180000 * (spin - 1) + 999999)}));
            road.Run(10.5);
            ASSERT_TRUE(road.Usable(SlotsLobbyRoad::SpinButton));
        }
        road.TapToSpin();
        road.Deliver(Then(LateAnswer, {SlotsBalance(1500000)}));
        road.Deliver(Then(OwnAnswer, {SlotsBalance(1460000)}));
        road.EndsOnItsOwnLosingAnswer();
        EXPECT_EQ(road.ShownBalances().back(), 1460000);
        EXPECT_TRUE(road.SpinRequestsDuring(7).empty()) << "no late free spin starts";
    }
}

// A held auto run whose every answer comes after its spin was given up: no spin shows the answer of the
// spin before, the run makes its five spins and ends on the lobby's balance.
TEST(SlotsLobbyPortSession, AnAutoRunOfGivenUpSpinsShowsNoAnswerOfTheSpinBefore)
{
    SlotsLobbyRoad road;
    road.Press(SlotsLobbyRoad::SpinButton, 1.0);
    ASSERT_TRUE(road.View().isAutoSpin);
    bool fourOfAKind = false;
    for (int spin = 1; spin <= 5; ++spin) {
        ASSERT_EQ(road.NextSpinRequest(), "slotBetting#20000," + std::to_string(spin) + ",UC42");
        if (spin > 1) {
            road.Deliver(Then(LateAnswer, {SlotsBalance(2100000)}));
        }
        if (spin < 5) {
            ASSERT_TRUE(road.RunUntil(
                [&] {
                    fourOfAKind = fourOfAKind || road.TextShown("FOUR OF A KIND");
                    return road.world.LogCount("Slots: no result within 10 s; the spin is cancelled") >= spin;
                },
                12));
        }
    }
    road.Deliver(Then(OwnAnswer, {SlotsBalance(2100000)}));
    ASSERT_TRUE(road.RunUntil(
        [&] {
            fourOfAKind = fourOfAKind || road.TextShown("FOUR OF A KIND");
            return road.Entered(State::EndSpin) > 0;
        },
        40));
    road.Run(1);
    EXPECT_FALSE(fourOfAKind);
    EXPECT_TRUE(road.SpinRequestsDuring(4).empty()) << "the run ends after its fifth spin";
    EXPECT_FALSE(road.View().isAutoSpin);
    EXPECT_EQ(road.ShownBalances().back(), 2100000);
    EXPECT_EQ(road.Label(SlotsLobbyRoad::Chips), "2,100K");
}

// A spin left while it waits counts as given up, whenever its late answer comes: in the lobby, after the
// return before the tap, or between the next request and its own answer.
TEST(SlotsLobbyPortSession, ASpinLeftWhileItWaitsStillOwesItsAnswerAfterTheReturn)
{
    enum class When { InTheLobby, BeforeTheTap, AfterTheRequest };
    for (When when : {When::InTheLobby, When::BeforeTheTap, When::AfterTheRequest}) {
        SCOPED_TRACE(static_cast<int>(when));
        SlotsLobbyRoad road;
        road.TapToSpin();
        road.LeaveTheMachine();
        if (when == When::InTheLobby) {
            road.Deliver(Then(LateAnswer, {SlotsBalance(2820000)}));
        }
        road.OpenTheMachine();
        if (when == When::BeforeTheTap) {
            road.Deliver(Then(LateAnswer, {SlotsBalance(2820000)}));
        }
        road.TapToSpin();
        if (when == When::AfterTheRequest) {
            road.Deliver(Then(LateAnswer, {SlotsBalance(2820000)}));
        }
        road.Deliver(Then(OwnAnswer, {SlotsBalance(2640000)}));
        road.EndsOnItsOwnLosingAnswer();
        EXPECT_EQ(road.ShownBalances().back(), 2640000);
        EXPECT_TRUE(road.SpinRequestsDuring(7).empty()) << "the left spin's free spin starts nothing";
    }
}

// A balance line after a spin ended or was given up: the balance and the stake buttons take it at once, and
// the next spin is charged from it.
TEST(SlotsLobbyPortSession, ABalanceLineAtRestIsShownAtOnceAndChargedFrom)
{
    enum class After { AnEndedSpin, AGivenUpSpin };
    for (After after : {After::AnEndedSpin, After::AGivenUpSpin}) {
        SCOPED_TRACE(static_cast<int>(after));
        // 200,000 chips: one spin at 20,000 a line leaves 20,000, too little for another.
        SlotsLobbyRoad road(200000);
        if (after == After::AnEndedSpin) {
            road.TapToSpin();
            road.Deliver(Then(OwnAnswer, {SlotsBalance(20000)}));
            road.RunToTheSpinsEnd(0);
        } else {
            road.GiveUpTheNextSpin();
        }
        road.Run(1);
        // The lobby's balance after the charge: the screen shows it at rest.
        road.Deliver({SlotsBalance(20000)});
        ASSERT_EQ(road.ShownBalances().back(), 20000);
        EXPECT_FALSE(road.Usable("Footer/Left/MaxBet"));
        road.Deliver({SlotsBalance(1010000)});
        EXPECT_EQ(road.ShownBalances().back(), 1010000);
        EXPECT_EQ(road.Label(SlotsLobbyRoad::Chips), "1,010K");
        EXPECT_TRUE(road.Usable("Footer/Left/MaxBet")) << "the stake buttons follow the balance";
        road.TapToSpin();
        EXPECT_FALSE(road.TextShown("BUY CHIPS"));
        EXPECT_EQ(road.ShownBalances().back(), 830000) << "charged from the lobby's balance";
    }
}

// A drop in the 2 s between a spin's end and the free spin or auto spin it leads to: nothing goes into the
// closed connection, and the resumed session starts what was due.
TEST(SlotsLobbyPortSession, ADropBeforeTheNextSpinKeepsTheFreeSpinAndTheAutoRunForTheResumedSession)
{
    {
        SCOPED_TRACE("a free spin");
        SlotsLobbyRoad road;
        road.TapToSpin();
        road.Deliver(Then(LateAnswer, {SlotsBalance(2819999)}));
        road.RunToTheSpinsEnd(0);
        road.SetSignInChips(2819999);
        road.DropAndSignInAgain();
        EXPECT_EQ(road.NextSpinRequest(), "slotBetting#20000,0,UC42,freeSpin");
        road.Deliver(Then(OwnAnswer, {SlotsBalance(2819999)}));
        road.RunToTheSpinsEnd(road.Entered(State::EndSpin));
        road.Run(1);
        EXPECT_EQ(road.ShownBalances().back(), 2819999);
        EXPECT_TRUE(road.Usable(SlotsLobbyRoad::SpinButton));
    }
    {
        SCOPED_TRACE("an auto run");
        SlotsLobbyRoad road;
        road.Press(SlotsLobbyRoad::SpinButton, 1.0);
        ASSERT_TRUE(road.View().isAutoSpin);
        std::vector<std::string> requests;
        for (int spin = 1; spin <= 5; ++spin) {
            requests.push_back(road.NextSpinRequest());
            const std::int64_t balance = 2000000 - 180000 * spin;
            road.Deliver(Then(OwnAnswer, {SlotsBalance(balance)}));
            road.RunToTheSpinsEnd(road.Entered(State::EndSpin));
            if (spin == 2) {
                road.SetSignInChips(balance);
                road.DropAndSignInAgain();
            }
        }
        EXPECT_EQ(requests, (std::vector<std::string>{"slotBetting#20000,1,UC42", "slotBetting#20000,2,UC42",
                                                      "slotBetting#20000,3,UC42", "slotBetting#20000,4,UC42",
                                                      "slotBetting#20000,5,UC42"}));
        EXPECT_TRUE(road.SpinRequestsDuring(4).empty()) << "the run ends after its fifth spin";
        EXPECT_EQ(road.ShownBalances().back(), 1100000);
    }
}

// A given-up free spin whose late answer grants another: the lobby granted it, so the next tap goes out as
// the free one and is not charged.
TEST(SlotsLobbyPortSession, AFreeSpinGrantedToAGivenUpFreeSpinStaysPending)
{
    SlotsLobbyRoad road;
    road.TapToSpin();
    road.Deliver(Then(LateAnswer, {SlotsBalance(2819999)}));
    road.RunToTheSpinsEnd(0);
    road.GiveUpTheNextSpin("slotBetting#20000,0,UC42,freeSpin");
    road.Deliver(Then(LateAnswer, {SlotsBalance(3819998)}));
    EXPECT_FALSE(road.TextShown("FOUR OF A KIND"));
    road.TapOnceTheSpinButtonIsBack("slotBetting#20000,0,UC42,freeSpin");
    EXPECT_EQ(road.ShownBalances().back(), 3819998) << "a free spin is not charged";
    road.Deliver(Then(OwnAnswer, {SlotsBalance(3819998)}));
    road.RunToTheSpinsEnd(road.Entered(State::EndSpin));
    road.Run(1);
    EXPECT_EQ(road.ShownBalances().back(), 3819998);
}

// A level-up while the machine rests opens at once, the machine's level badge shows the new level as soon
// as the level-up arrives, and a level-up waits for a popup the player opened (the paytable at rest, the
// shop during a spin) instead of closing it.
TEST(SlotsLobbyPortSession, ALevelUpOpensAtRestUpdatesTheBadgeAndWaitsForThePlayersPopup)
{
    const std::string levelUp = "LLUP#name:Player7,lvl:6@chips:7000,coins:3";
    const std::string popup = "PopupCanvas/LevelUpPopup";
    const std::string badge = "LevelBG/LevelBG/Lvlno";
    {
        SCOPED_TRACE("at rest");
        SlotsLobbyRoad road;
        road.Deliver({levelUp});
        EXPECT_EQ(road.Label(badge), "6");
        ASSERT_TRUE(road.RunUntil([&] { return road.Shown(popup); }, 1)) << "the level-up waits for a spin";
        ASSERT_TRUE(road.RunUntil([&] { return !road.Shown(popup); }, 5)) << "the popup hides itself";
        road.TapOnceTheSpinButtonIsBack();
    }
    {
        SCOPED_TRACE("at rest over the paytable");
        SlotsLobbyRoad road;
        const std::string paytable = "PopupCanvas/SlotsGameInfo";
        ASSERT_TRUE(road.Click(std::string(SlotsLobbyRoad::Hud) + "Info"));
        road.Run(0.5);
        ASSERT_TRUE(road.Shown(paytable));
        road.Deliver({levelUp});
        road.Run(1);
        EXPECT_TRUE(road.Shown(paytable)) << "the level-up leaves the paytable open";
        EXPECT_FALSE(road.Shown(popup));
        ASSERT_TRUE(road.Click(paytable + "/PopupBG/Close"));
        ASSERT_TRUE(road.RunUntil([&] { return road.Shown(popup); }, 2)) << "the level-up opens once it closed";
        ASSERT_TRUE(road.RunUntil([&] { return !road.Shown(popup); }, 5));
        road.TapOnceTheSpinButtonIsBack();
    }
    {
        SCOPED_TRACE("over the shop");
        SlotsLobbyRoad road;
        road.TapToSpin();
        ASSERT_TRUE(road.Click(std::string(SlotsLobbyRoad::Hud) + "ChipsBG"));
        road.Run(0.5);
        ASSERT_TRUE(road.Shown("StoreCanvas/ShopPopup"));
        road.Deliver(Then({levelUp}, Then(OwnAnswer, {SlotsBalance(1820000)})));
        EXPECT_EQ(road.Label(badge), "6");
        road.RunToTheSpinsEnd(0);
        road.Run(3);
        EXPECT_TRUE(road.Shown("StoreCanvas/ShopPopup")) << "the level-up leaves the shop open";
        EXPECT_FALSE(road.Shown(popup));
        ASSERT_TRUE(road.Click("StoreCanvas/ShopPopup/PopupBG/Close"));
        ASSERT_TRUE(road.RunUntil([&] { return road.Shown(popup); }, 2)) << "the level-up opens once the shop closed";
        ASSERT_TRUE(road.RunUntil([&] { return !road.Shown(popup); }, 5));
        road.Run(0.5);
        ASSERT_TRUE(road.Usable(SlotsLobbyRoad::SpinButton));
        EXPECT_EQ(road.ShownBalances().back(), 1820000);
    }
}

} // namespace
