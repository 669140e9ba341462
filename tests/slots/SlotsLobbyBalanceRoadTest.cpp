// The balance the slot machine shows and stakes from, against a scripted lobby on the lobby port: a spin's
// charge, its give-up, its late answer, the lobby's balance line and a purchase answer, in each order
// against each other. Each cell checks the figure on the screen, whether the spin button takes a tap, and
// what goes out on the wire.

#include "slots/SlotsLobbyRoad.h"

#include "core/MiscHelper.h"
#include "engine/ui/Text.h"
#include "support/LobbyLines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using State = SlotsGameController::State;

// One step the lobby or the player takes.
enum class Step {
    GiveUp,        // a tap whose spin (180,000) the lobby leaves unanswered for 10 s
    LateAnswer,    // that spin's answer, after the give-up
    Balance,       // the lobby's balance line, naming `balance`
    Purchase,      // the lobby's purchase answer for 10,000 chips
};

struct Cell {
    const char* name;
    std::int64_t start;
    std::vector<Step> steps;
    // The figure the balance lines name.
    std::int64_t balance;
    // The figure on the screen after the steps.
    std::int64_t shown;
    // A tap then sends a spin at 20,000 a line.
    bool spins;
};

const Cell Cells[] = {
    {"AGivenUpSpinStaysCharged", 2000000, {Step::GiveUp}, 0, 1820000, true},
    {"ItsLateAnswerNamesNoBalance", 2000000, {Step::GiveUp, Step::LateAnswer}, 0, 1820000, true},
    {"ALaterBalanceLineSaysOtherwise", 2000000, {Step::GiveUp, Step::Balance}, 1830000, 1830000, true},
    {"TheBalanceLineRepeated", 2000000, {Step::GiveUp, Step::Balance, Step::Balance}, 1830000, 1830000, true},
    {"TheLateAnswerThenTheBalanceLine", 2000000, {Step::GiveUp, Step::LateAnswer, Step::Balance}, 2819999, 2819999,
     true},
    {"OneSpinsChipsGivenUpLeaveNoSecondSpin", 200000, {Step::GiveUp}, 0, 20000, false},
    {"APurchaseWithItsBalanceLineFirst", 2000000, {Step::Balance, Step::Purchase}, 2010000, 2010000, true},
    {"APurchaseWithItsAnswerFirst", 2000000, {Step::Purchase, Step::Balance}, 2010000, 2010000, true},
    {"APurchaseAnswerAloneShowsAtOnce", 2000000, {Step::Purchase}, 0, 2010000, true},
    {"APurchaseWithItsBalanceLineRepeated", 2000000, {Step::Balance, Step::Purchase, Step::Balance}, 2010000,
     2010000, true},
    {"APurchaseAfterAGivenUpSpinBalanceFirst", 2000000, {Step::GiveUp, Step::Balance, Step::Purchase}, 1830000,
     1830000, true},
    {"APurchaseAfterAGivenUpSpinAnswerFirst", 2000000, {Step::GiveUp, Step::Purchase, Step::Balance}, 1830000,
     1830000, true},
    {"APurchaseAnswerAfterAGivenUpSpin", 2000000, {Step::GiveUp, Step::Purchase}, 0, 1830000, true},
};

class SlotsLobbyPortBalance : public ::testing::TestWithParam<Cell> {};

TEST_P(SlotsLobbyPortBalance, TheMachineShowsAndStakesWhatTheLobbyHoldsLessWhatIsOutstanding)
{
    const Cell& cell = GetParam();
    SlotsLobbyRoad road(cell.start);
    for (Step step : cell.steps) {
        switch (step) {
        case Step::GiveUp: ASSERT_NO_FATAL_FAILURE(road.GiveUpTheNextSpin()); break;
        case Step::LateAnswer: road.Deliver(SlotsFourOfAKindAnswer()); break;
        case Step::Balance: road.Deliver({SlotsBalance(cell.balance)}); break;
        case Step::Purchase: road.Deliver({"IAPStatus#success:10000:pack1"}); break;
        }
        road.Run(0.5);
    }
    road.Run(1);
    EXPECT_EQ(road.Controller().userChips, cell.shown);
    EXPECT_EQ(road.Label(SlotsLobbyRoad::Chips), MiscHelper::ToKiloFormat(cell.shown));
    EXPECT_TRUE(road.Usable(SlotsLobbyRoad::SpinButton));

    road.TapSpinsFrom(cell.shown, cell.spins);
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, SlotsLobbyPortBalance, ::testing::ValuesIn(Cells),
                         [](const ::testing::TestParamInfo<Cell>& named) { return std::string(named.param.name); });

// A hold after a given-up spin starts an auto run like any other: its STOP shows with the run's count, the
// first of its spins goes out, and STOP ends it.
TEST(SlotsLobbyPortAfterAGiveUp, AHoldStartsAnAutoRunWithItsStopAndCount)
{
    SlotsLobbyRoad road;
    ASSERT_NO_FATAL_FAILURE(road.GiveUpTheNextSpin());
    road.Press(SlotsLobbyRoad::SpinButton, 1.0);
    ASSERT_TRUE(road.View().isAutoSpin);
    EXPECT_EQ(road.NextSpinRequest(), "slotBetting#20000,1,UC42");
    EXPECT_TRUE(road.Shown(std::string(SlotsLobbyRoad::Hud) + "Footer/Right/StopAutoSpin"));
    EXPECT_FALSE(road.Shown(std::string(SlotsLobbyRoad::Hud) + SlotsLobbyRoad::SpinButton));
    EXPECT_EQ(road.Label("Footer/Right/StopAutoSpin/AutoSpinCount"), "1/5");
    ASSERT_TRUE(road.Click(std::string(SlotsLobbyRoad::Hud) + "Footer/Right/StopAutoSpin"));
    // The given-up spin's late answer first, then the run's own.
    road.Deliver(Then(SlotsFourOfAKindAnswer(), Then(SlotsLosingAnswer(), {SlotsBalance(2639999)})));
    road.RunToTheSpinsEnd(0);
    EXPECT_TRUE(road.SpinRequestsDuring(4).empty()) << "the stopped run spins no more";
    EXPECT_TRUE(road.Usable(SlotsLobbyRoad::SpinButton));
}

// A level-up that comes while a spin waits, which is then given up, shows at rest, as a level-up at rest
// does, not at the next spin's end.
TEST(SlotsLobbyPortAfterAGiveUp, ALevelUpDuringTheGivenUpSpinShowsAtRest)
{
    const std::string popup = "PopupCanvas/LevelUpPopup";
    SlotsLobbyRoad road;
    road.TapToSpin();
    road.Deliver({"LLUP#name:Player7,lvl:6@chips:7000,coins:3"});
    EXPECT_FALSE(road.Shown(popup)) << "the spin waits for its answer";
    ASSERT_TRUE(road.RunUntil([&] { return road.Shown(popup); }, 12)) << "the given-up spin leaves the machine at rest";
    EXPECT_TRUE(road.SpinRequestsDuring(1).empty());
}

// The shop opened over a spin shows the balance the machine shows, as it changes: the charge, the paid
// win, the lobby's balance line after it, a given-up spin's charge and a purchase.
TEST(SlotsLobbyPortUnderTheShop, TheShopShowsTheMachinesBalanceAsItChanges)
{
    const std::string amount = "StoreCanvas/ShopPopup/PopupBG/Content/CurrentBG/Amount";
    SlotsLobbyRoad road;
    const auto shopMatchesTheMachine = [&](const char* when) {
        road.Run(0.5);
        const eng::Object* label = road.world.Find(amount);
        const auto* text = label != nullptr ? label->GetComponent<eng::Text>() : nullptr;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), MiscHelper::ToKiloFormat(road.Controller().userChips)) << when;
    };
    road.TapToSpin();
    ASSERT_TRUE(road.Click(std::string(SlotsLobbyRoad::Hud) + "ChipsBG"));
    road.Run(0.5);
    ASSERT_TRUE(road.Shown("StoreCanvas/ShopPopup"));
    shopMatchesTheMachine("during the charged spin");
    std::vector<std::string> win = SlotsFourOfAKindAnswer();
    win.pop_back(); // no free spin after it
    road.Deliver(Then(win, {SlotsBalance(2819999)}));
    road.RunToTheSpinsEnd(0);
    road.Run(2);
    EXPECT_EQ(road.Controller().userChips, 2819999);
    shopMatchesTheMachine("after the spin paid");
    road.Deliver({"IAPStatus#success:10000:pack1"});
    shopMatchesTheMachine("after a purchase answer");
    EXPECT_EQ(road.Controller().userChips, 2829999);
    road.Deliver({SlotsBalance(2829999)});
    shopMatchesTheMachine("after the purchase's balance line");
    EXPECT_EQ(road.Controller().userChips, 2829999);
}

} // namespace
