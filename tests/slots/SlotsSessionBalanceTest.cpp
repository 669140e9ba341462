// One balance outside the tables, against a scripted lobby on the lobby port: a spin's charge, its own
// answer, its give-up and late answer, a purchase report with each order of its balance line and answer, a
// referral claim and its collect awaiting the lobby's answer or given back by a drop, a leave of the machine
// and a return, a pause, and a drop with RETRY, each in flight with the others. Every cell plays
// its steps on the real lobby and slot scenes and then checks the figure the machine, the shop over it and
// (after a leave) the lobby's header show, and whether a tap sends a spin.

#include "slots/SlotsLobbyRoad.h"

#include "core/MiscHelper.h"
#include "engine/ui/Text.h"
#include "net/SessionBalance.h"
#include "support/LobbyLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* LobbyHeader = "Canvas/Lobby/Hud/HudBG/ChipsBG/Chips";
constexpr const char* BonusCollect = "Canvas/Popups/BonusPopup/PopupBG/Collect";
constexpr const char* BonusAmount = "Canvas/Popups/BonusPopup/PopupBG/Content/BonusLayout/ChipsBG/Text";
// The referral bonus the sign-ins name, which the lobby's claim brings.
constexpr std::int64_t Referral = 500;
constexpr const char* ShopAmount = "StoreCanvas/ShopPopup/PopupBG/Content/CurrentBG/Amount";

// One thing the lobby or the player does.
struct Step {
    enum class Kind {
        Tap,           // a tap on the spin button: a spin of 180,000 goes out
        OwnAnswer,     // the spin's own losing answer
        Buy,           // pack1 bought: its report goes out
        Balance,       // the lobby's balance line naming `chips`
        PurchaseAnswer, // the purchase's answer: iapUpdateAck and IAPStatus for 10,000
        Wait,          // `chips` tenths of a second of game time
        GiveUp,        // the machine's 10 s for the answer run out
        LateAnswer,    // a given-up spin's answer (a big win, never paid)
        Leave,         // Back and Leave: the lobby's header shows `chips`
        Enter,         // the lobby's Slots tile
        EnterRefused,  // the lobby's Slots tile, which the figure does not open (below the machine's least spin)
        Drop,          // the lobby drops the connection; RETRY and a sign-in naming `chips`
        Pause,         // the application paused for `chips` tenths of a second, then resumed
        Claim,         // in the lobby, its referral claim: "CLMB#" goes out and the referral bonus's popup opens
        Collect,       // in the lobby, the bonus popup's Collect: "grabBonus#" goes out, the header shows `chips`
        CollectAnswer, // the lobby's answer to the oldest collect awaiting one, naming `chips`
    };
    Kind kind;
    std::int64_t chips = 0;
};

using K = Step::Kind;

struct Cell {
    const char* name;
    std::int64_t start;
    std::vector<Step> steps;
    // The figure every screen shows at the end.
    std::int64_t shown;
    // A tap then sends a spin of 180,000.
    bool spins;
};

const Cell Cells[] = {
    // A pack bought while the reels turn: its balance line first, then its answer.
    {"APackBoughtWhileTheReelsTurnCountsOnce", 345000,
     {{K::Tap}, {K::OwnAnswer}, {K::Wait, 5}, {K::Buy}, {K::Balance, 175000}, {K::PurchaseAnswer}}, 175000, false},
    {"APackBoughtWhileTheReelsTurnCountsOnceWithMoreChips", 2000000,
     {{K::Tap}, {K::OwnAnswer}, {K::Wait, 5}, {K::Buy}, {K::Balance, 1830000}, {K::PurchaseAnswer}}, 1830000, true},
    {"APackBoughtWhileTheReelsTurnAnsweredFirst", 345000,
     {{K::Tap}, {K::OwnAnswer}, {K::Wait, 5}, {K::Buy}, {K::PurchaseAnswer}, {K::Balance, 175000}}, 175000, false},
    // The spin's balance line counts the pack bought before it; the pack's answer comes 4 s later.
    {"APackAnsweredLateAfterTheSpinsBalanceLine", 2000000,
     {{K::Tap}, {K::Wait, 5}, {K::Buy}, {K::OwnAnswer}, {K::Balance, 1830000}, {K::Wait, 40}, {K::PurchaseAnswer}},
     1830000, true},
    // Bought in the lobby, answered at the machine, in both orders.
    {"APackBoughtInTheLobbyAnsweredAtTheMachine", 2000000,
     {{K::Leave, 2000000}, {K::Buy}, {K::Enter}, {K::Balance, 2010000}, {K::PurchaseAnswer}}, 2010000, true},
    {"APackBoughtInTheLobbyAnsweredFirstAtTheMachine", 2000000,
     {{K::Leave, 2000000}, {K::Buy}, {K::Enter}, {K::PurchaseAnswer}, {K::Balance, 2010000}}, 2010000, true},
    // A pack answered at once during a spin that is then given up: the charge is taken once.
    {"APackDuringASpinThenGivenUpTakesTheChargeOnce", 370000,
     {{K::Tap}, {K::Wait, 5}, {K::Buy}, {K::Balance, 200000}, {K::PurchaseAnswer}, {K::GiveUp}}, 200000, true},
    {"APackDuringASpinThenGivenUpAnsweredFirst", 370000,
     {{K::Tap}, {K::Wait, 5}, {K::Buy}, {K::PurchaseAnswer}, {K::Balance, 200000}, {K::GiveUp}}, 200000, true},
    {"APackDuringASpinGivenUpAndItsLateAnswer", 370000,
     {{K::Tap}, {K::Wait, 5}, {K::Buy}, {K::Balance, 200000}, {K::PurchaseAnswer}, {K::GiveUp}, {K::LateAnswer}},
     200000, true},
    // A given-up spin stays charged through a leave and a return, on the header too.
    {"ALeaveKeepsAGivenUpSpinCharged", 200000,
     {{K::Tap}, {K::GiveUp}, {K::Leave, 20000}, {K::Wait, 40}, {K::EnterRefused}}, 20000, false},
    {"ALeaveKeepsAGivenUpSpinChargedUntilABalanceLine", 2000000,
     {{K::Tap}, {K::GiveUp}, {K::Leave, 1820000}, {K::Balance, 1830000}, {K::Enter}}, 1830000, true},
    {"ALeaveKeepsAGivenUpSpinChargedPastItsLateAnswer", 200000,
     {{K::Tap}, {K::GiveUp}, {K::Leave, 20000}, {K::LateAnswer}, {K::EnterRefused}}, 20000, false},
    // A purchase answered at the machine before its balance line is kept through a leave.
    {"ALeaveKeepsAPurchaseAnsweredAtTheMachine", 2000000,
     {{K::Buy}, {K::PurchaseAnswer}, {K::Leave, 2010000}, {K::Balance, 2010000}, {K::Enter}}, 2010000, true},
    // A pause keeps what is outstanding.
    {"APauseKeepsAGivenUpSpinCharged", 2000000, {{K::Tap}, {K::GiveUp}, {K::Pause, 50}}, 1820000, true},
    {"APauseBetweenAPacksBalanceLineAndItsAnswer", 2000000,
     {{K::Tap}, {K::Wait, 5}, {K::Buy}, {K::Balance, 1830000}, {K::Pause, 50}, {K::PurchaseAnswer}, {K::OwnAnswer}},
     1830000, true},
    // A drop and RETRY: the sign-in is the lobby's whole view.
    {"ADropAfterAGivenUpSpinTakesTheSignInsFigure", 2000000,
     {{K::Tap}, {K::GiveUp}, {K::Drop, 1820000}}, 1820000, true},
    {"ADropWithAPurchaseUnansweredTakesTheSignInsFigure", 2000000, {{K::Buy}, {K::Drop, 2010000}}, 2010000, true},

    // A collect awaiting its answer crossing a spin, in each order of their answers and balance lines.
    {"ACollectAnsweredBeforeASpinsAnswer", 2000000,
     {{K::Leave, 2000000}, {K::Claim}, {K::Collect, 2000500}, {K::Enter}, {K::Tap}, {K::CollectAnswer, 2000500},
      {K::OwnAnswer}, {K::Balance, 1820500}},
     1820500, true},
    {"ACollectAnsweredAfterASpinsAnswer", 2000000,
     {{K::Leave, 2000000}, {K::Claim}, {K::Collect, 2000500}, {K::Enter}, {K::Tap}, {K::OwnAnswer},
      {K::CollectAnswer, 1820500}, {K::Balance, 1820500}},
     1820500, true},
    {"ACollectAnsweredAfterASpinsBalanceLine", 2000000,
     {{K::Leave, 2000000}, {K::Claim}, {K::Collect, 2000500}, {K::Enter}, {K::Tap}, {K::OwnAnswer},
      {K::Balance, 1820500}, {K::CollectAnswer, 1820500}},
     1820500, true},
    {"ACollectAnsweredAfterAGivenUpSpin", 200000,
     {{K::Leave, 200000}, {K::Claim}, {K::Collect, 200500}, {K::Enter}, {K::Tap}, {K::GiveUp},
      {K::CollectAnswer, 20500}},
     20500, false},
    {"ACollectAnsweredWhileASpinWaitsThenGivenUp", 2000000,
     {{K::Leave, 2000000}, {K::Claim}, {K::Collect, 2000500}, {K::Enter}, {K::Tap}, {K::CollectAnswer, 2000500},
      {K::GiveUp}, {K::LateAnswer}},
     1820500, true},
    {"ADropDuringASpinGivesBackACollectAwaitingItsAnswer", 2000000,
     {{K::Leave, 2000000}, {K::Claim}, {K::Collect, 2000500}, {K::Enter}, {K::Tap}, {K::Drop, 1820000},
      {K::Leave, 1820000}, {K::Collect, 1820500}, {K::CollectAnswer, 1820500}, {K::Enter}},
     1820500, true},
    // A collect awaiting its answer crossing a purchase report, in each order.
    {"ACollectAnsweredBeforeAPurchase", 2000000,
     {{K::Leave, 2000000}, {K::Claim}, {K::Collect, 2000500}, {K::Enter}, {K::Buy}, {K::CollectAnswer, 2000500},
      {K::Balance, 2010500}, {K::PurchaseAnswer}},
     2010500, true},
    {"ACollectAnsweredAfterAPurchasesBalanceLine", 2000000,
     {{K::Leave, 2000000}, {K::Claim}, {K::Collect, 2000500}, {K::Enter}, {K::Buy}, {K::Balance, 2010500},
      {K::CollectAnswer, 2010500}, {K::PurchaseAnswer}},
     2010500, true},
    {"ACollectAnsweredAfterAPurchasesAnswer", 2000000,
     {{K::Leave, 2000000}, {K::Claim}, {K::Collect, 2000500}, {K::Enter}, {K::Buy}, {K::PurchaseAnswer},
      {K::CollectAnswer, 2010500}, {K::Balance, 2010500}},
     2010500, true},
    {"ACollectSentAfterAPurchaseReport", 2000000,
     {{K::Leave, 2000000}, {K::Buy}, {K::Claim}, {K::Collect, 2000500}, {K::CollectAnswer, 2010500}, {K::Enter},
      {K::Balance, 2010500}, {K::PurchaseAnswer}},
     2010500, true},
    // A referral claim on its own.
    {"AReferralClaimCountsOnce", 2000000,
     {{K::Leave, 2000000}, {K::Claim}, {K::Collect, 2000500}, {K::CollectAnswer, 2000500}, {K::Balance, 2000500},
      {K::Enter}},
     2000500, true},
    // A collect awaiting its answer through a leave and a return, and a pause.
    {"ALeaveKeepsACollectAwaitingItsAnswer", 2000000,
     {{K::Leave, 2000000}, {K::Claim}, {K::Collect, 2000500}, {K::Enter}, {K::Leave, 2000500}, {K::Enter},
      {K::CollectAnswer, 2000500}},
     2000500, true},
    {"APauseKeepsACollectAwaitingItsAnswer", 2000000,
     {{K::Leave, 2000000}, {K::Claim}, {K::Collect, 2000500}, {K::Enter}, {K::Pause, 50}, {K::CollectAnswer, 2000500}},
     2000500, true},
    // A collect given back by a drop and RETRY, then collected again on the resumed session.
    {"ADropGivesBackACollectInTheLobby", 2000000,
     {{K::Leave, 2000000}, {K::Claim}, {K::Collect, 2000500}, {K::Drop, 2000000}, {K::Collect, 2000500},
      {K::CollectAnswer, 2000500}},
     2000500, false},
    {"ADropGivesBackACollectAtTheMachine", 2000000,
     {{K::Leave, 2000000}, {K::Claim}, {K::Collect, 2000500}, {K::Enter}, {K::Drop, 2000000}, {K::Leave, 2000000},
      {K::Collect, 2000500}, {K::CollectAnswer, 2000500}, {K::Enter}},
     2000500, true},
    {"ADropWithACollectAndAPurchaseInFlight", 2000000,
     {{K::Leave, 2000000}, {K::Claim}, {K::Collect, 2000500}, {K::Enter}, {K::Buy}, {K::Drop, 2010000},
      {K::Leave, 2010000}, {K::Collect, 2010500}, {K::CollectAnswer, 2010500}, {K::Enter}},
     2010500, true},
    {"AGivenBackCollectAnsweredLateOnTheResumedSessionAfterASpin", 2000000,
     {{K::Leave, 2000000}, {K::Claim}, {K::Collect, 2000500}, {K::Drop, 2000000}, {K::Collect, 2000500}, {K::Enter},
      {K::Tap}, {K::OwnAnswer}, {K::CollectAnswer, 1820500}, {K::Balance, 1820500}},
     1820500, true},
    {"AGivenBackCollectAnsweredLateOnTheResumedSessionAfterAPurchase", 2000000,
     {{K::Leave, 2000000}, {K::Claim}, {K::Collect, 2000500}, {K::Drop, 2000000}, {K::Collect, 2000500}, {K::Enter},
      {K::Buy}, {K::Balance, 2010500}, {K::PurchaseAnswer}, {K::CollectAnswer, 2010500}},
     2010500, true},
    {"AGivenBackCollectAnsweredLateThroughAPause", 2000000,
     {{K::Leave, 2000000}, {K::Claim}, {K::Collect, 2000500}, {K::Drop, 2000000}, {K::Collect, 2000500}, {K::Enter},
      {K::Pause, 50}, {K::CollectAnswer, 2000500}},
     2000500, true},
};

class SlotsLobbyPortSessionBalance : public ::testing::TestWithParam<Cell> {};

std::string TextAt(SlotsLobbyRoad& road, const std::string& path)
{
    const eng::Object* object = road.world.Find(path);
    const auto* text = object != nullptr ? object->GetComponent<eng::Text>() : nullptr;
    return text != nullptr ? text->GetText() : "<none>";
}

// Plays one step on the road.
void Play(SlotsLobbyRoad& road, const Step& step)
{
    switch (step.kind) {
    case K::Tap: road.TapToSpin(); break;
    case K::OwnAnswer: road.Deliver(SlotsLosingAnswer()); break;
    case K::Buy: road.BuyAPack(); break;
    case K::Balance: road.Deliver({SlotsBalance(step.chips)}); break;
    case K::PurchaseAnswer:
        road.Deliver({"iapUpdateAck#success:pack1", "IAPStatus#success:10000:pack1"});
        road.Run(0.5);
        EXPECT_TRUE(road.TextShown("Purchase Success"));
        EXPECT_TRUE(road.ClickLabel("OK"));
        break;
    case K::Wait: road.Run(static_cast<double>(step.chips) / 10.0); break;
    case K::GiveUp:
        ASSERT_TRUE(road.RunUntil(
            [&] { return road.world.LogCount("Slots: no result within 10 s; the spin is cancelled") > 0; }, 12));
        road.Run(1);
        break;
    case K::LateAnswer: road.Deliver(SlotsFourOfAKindAnswer()); break;
    case K::Leave:
        ASSERT_NO_FATAL_FAILURE(road.LeaveTheMachine());
        EXPECT_EQ(TextAt(road, LobbyHeader), MiscHelper::ToKiloFormat(step.chips)) << "the lobby's header";
        break;
    case K::Enter: ASSERT_NO_FATAL_FAILURE(road.OpenTheMachine()); break;
    case K::EnterRefused:
        ASSERT_TRUE(road.Click("Canvas/Lobby/GameList/Content/WidgetThree/WidgetThree"));
        road.Run(5);
        EXPECT_EQ(road.world.Find("Canvas/SlotsGameView"), nullptr) << "no machine for chips the lobby does not hold";
        EXPECT_TRUE(road.SpinRequestsDuring(0.1).empty());
        break;
    case K::Pause:
        road.world.App().SetPaused(true);
        road.Run(static_cast<double>(step.chips) / 10.0);
        road.world.App().SetPaused(false);
        break;
    case K::Drop:
        road.SetSignInChips(step.chips);
        ASSERT_NO_FATAL_FAILURE(road.DropAndSignInAgain());
        break;
    case K::Claim:
        road.Deliver({"ClaimYourRefferedBonus#"});
        EXPECT_EQ(road.NextLineStarting("CLMB#"), "CLMB#UC42");
        ASSERT_TRUE(road.RunUntil([&] { return road.Shown(BonusCollect); }, 5));
        EXPECT_EQ(TextAt(road, BonusAmount), std::to_string(Referral));
        break;
    case K::Collect:
        ASSERT_TRUE(road.RunUntil([&] { return road.Shown(BonusCollect); }, 10)) << "the bonus popup";
        road.Run(1);
        ASSERT_TRUE(road.Click(BonusCollect));
        EXPECT_EQ(road.NextLineStarting("grabBonus#"), "grabBonus#");
        road.Run(2);
        EXPECT_EQ(SessionBalance::Figure(), step.chips);
        EXPECT_EQ(TextAt(road, LobbyHeader), MiscHelper::ToKiloFormat(step.chips)) << "the lobby's header";
        break;
    case K::CollectAnswer: road.Deliver({"grabBonusAck#pc:" + std::to_string(step.chips) + ",bonus:0,Coins:20"}); break;
    }
}

TEST_P(SlotsLobbyPortSessionBalance, EveryScreenShowsAndStakesTheSessionsOneFigure)
{
    const Cell& cell = GetParam();
    const bool claims =
        std::any_of(cell.steps.begin(), cell.steps.end(), [](const Step& step) { return step.kind == K::Claim; });
    SlotsLobbyRoad road(cell.start, claims ? Referral : 0);
    for (const Step& step : cell.steps) {
        ASSERT_NO_FATAL_FAILURE(Play(road, step));
        road.Run(0.3);
    }
    if (road.world.Find("Canvas/SlotsGameView") == nullptr) {
        // Still in the lobby: its header shows the figure.
        road.Run(1);
        EXPECT_EQ(SessionBalance::Figure(), cell.shown);
        EXPECT_EQ(TextAt(road, LobbyHeader), MiscHelper::ToKiloFormat(cell.shown));
        EXPECT_FALSE(cell.spins);
        return;
    }
    // The spin, if one still turns, runs to its end first.
    ASSERT_TRUE(road.RunUntil([&] { return road.Controller().AtRest(); }, 30));
    road.Run(2);
    EXPECT_EQ(SessionBalance::Figure(), cell.shown);
    EXPECT_EQ(road.Controller().userChips, cell.shown);
    EXPECT_EQ(road.Label(SlotsLobbyRoad::Chips), MiscHelper::ToKiloFormat(cell.shown));
    ASSERT_TRUE(road.Click(std::string(SlotsLobbyRoad::Hud) + "ChipsBG"));
    road.Run(0.5);
    EXPECT_EQ(TextAt(road, ShopAmount), MiscHelper::ToKiloFormat(cell.shown)) << "the shop over the machine";
    ASSERT_TRUE(road.Click("StoreCanvas/ShopPopup/PopupBG/Close"));
    road.Run(1);

    road.TapSpinsFrom(cell.shown, cell.spins);
}

INSTANTIATE_TEST_SUITE_P(EveryLineInFlight, SlotsLobbyPortSessionBalance, ::testing::ValuesIn(Cells),
                         [](const ::testing::TestParamInfo<Cell>& named) { return std::string(named.param.name); });

} // namespace
