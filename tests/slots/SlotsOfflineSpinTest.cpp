// Offline spins end to end: the controller, its simulator and the lobby interpreter with a driven clock and
// a dealer that deals chosen grids.

#include "slots/SlotsTestWorld.h"

#include "core/PlayerPrefData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using State = SlotsGameController::State;

// Matches whole entries only, so "Reel 0 h5,h2,d2" counts just when reel, cards and their order
// all agree.
int Count(const std::vector<std::string>& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

} // namespace

// Follows one winning spin from the tap to rest: the charge and the cards line come within the tap
// itself, the scored result within 0.6 s, and the payout only once the reels and line drawing are
// over.
TEST(SlotsOfflineSpin, OneSpinDealsScoresPaysAndKeepsTheChargeWritten)
{
    SlotsTestWorld w({.online = false, .chips = 500000});
    SlotsGameController& controller = w.Controller();
    ASSERT_EQ(controller.betAmount, 10000);
    // The deal fills the grid row by row, five cards each. Reel 0 therefore shows the first card
    // of every row, h5,h2,d2, and reel 4 the last, h9,h13,d13.
    DealInOrder(controller, {"h5", "d5", "s5", "c5", "h9", "h2", "d7", "s11", "c4", "h13", "d2", "s3", "c8", "h12", "d13"});

    controller.OnClickSpin();
    // The charge is on the player's record at once: leaving now would not make the spin free.
    EXPECT_EQ(w.User().Chips(), 410000);
    EXPECT_TRUE(w.world.LogContains("Deck count : 61"));
    EXPECT_TRUE(w.world.LogContains("<color=blue> Slot cards Responce :SlotCards#1&h5,d5,s5,c5,h9@2&h2,d7,s11,c4,h13"
                                    "@3&d2,s3,c8,h12,d13~1,2,3.5,5,7 </color>"));
    EXPECT_FALSE(w.world.LogContains("Free Spin Response"));

    w.world.Advance(0.6);
    // The cards of a scoring line are listed by suit letter, not as dealt: h5,d5,s5,c5,h9 becomes
    // c5,d5,h5,h9,s5. The comparison is on exact text, so a change of that order fails here.
    EXPECT_TRUE(w.world.LogContains(
        "<color=purple> Result Responce : SlotCardsResult#1&FOUR_OF_KIND&c5,d5,h5,h9,s5$2&INVALID&$3&INVALID&"
        "$4&INVALID&$5&INVALID&$6&THREE_OF_KIND&c5,d5,s5$7&INVALID&$8&ONE_PAIR&d5,h5$9&INVALID&@MegaWin </color>"));
    const std::vector<std::string>& calls = w.View().calls;
    EXPECT_EQ(Count(calls, "Reel 0 h5,h2,d2"), 1);
    EXPECT_EQ(Count(calls, "Reel 4 h9,h13,d13"), 1);

    w.world.Advance(30);
    EXPECT_EQ(w.StateChanges(), (std::vector<std::string>{"Enter>Enter", "Enter>StartSpin", "StartSpin>Spinning",
                                                          "Spinning>Result", "Result>PostResult", "PostResult>EndSpin"}));
    // Four of a kind (50) and three of a kind (5) at 10,000 a line.
    EXPECT_EQ(Count(calls, "Line FOUR_OF_KIND"), 1);
    EXPECT_EQ(Count(calls, "Line THREE_OF_KIND"), 1);
    EXPECT_EQ(Count(calls, "WinEffect MegaWin"), 1);
    EXPECT_EQ(controller.winAmount, 550000);
    EXPECT_EQ(controller.userChips, 960000);
    EXPECT_EQ(w.User().Chips(), 960000);
    EXPECT_EQ(PlayerPrefData::GetStringValue(PlayerPrefData::GameWinInfo), "win");
    EXPECT_TRUE(w.View().spinButtonsOn);
    EXPECT_FALSE(w.Model().slotCards) << "the spin's end clears the cards";
}

TEST(SlotsOfflineSpin, ThreeScattersEarnOneUnchargedSpinAfterTheBanner)
{
    SlotsTestWorld w({.online = false, .chips = 500000});
    SlotsGameController& controller = w.Controller();
    // Thirty cards for two spins: the first fifteen hold three scatters in the top row, the next
    // fifteen put three thirteens in their place and keep the rest of the grid.
    DealInOrder(controller, {"sc", "sc", "sc", "h2", "d9", "h4", "d6", "s8", "c10", "h12", "d1", "s3", "c5", "h7", "d11",
                             // the free spin
                             "c13", "s13", "h13", "h2", "d9", "h4", "d6", "s8", "c10", "h12", "d1", "s3", "c5", "h7", "d11"});
    controller.OnClickSpin();
    EXPECT_EQ(w.world.LogCount("<color=brown> Free Spin Response :FreeSpin#10000 </color>"), 1);
    EXPECT_TRUE(w.Model().freeSpin);

    // A losing first spin with the red-line switch on draws nine red pair lines, once.
    w.world.Advance(0.6 + 7 + 9 * 2.2 + 1);
    // A reference to the live list, so the counts further down include calls recorded after later
    // advances.
    const std::vector<std::string>& calls = w.View().calls;
    EXPECT_EQ(Count(calls, "Marker Red"), 1);
    EXPECT_EQ(Count(calls, "Line ONE_PAIR"), 9);
    EXPECT_EQ(PlayerPrefData::GetIntValue(PlayerPrefData::IsInvalidSlotsSwitchEnabled), 1);
    EXPECT_EQ(Count(calls, "WinEffect FreeSpins"), 1);
    EXPECT_EQ(Count(calls, "StartSpin"), 1) << "the free spin waits for the banner and 2 s";

    w.world.Advance(3.5 + 2);
    EXPECT_EQ(Count(calls, "StartSpin"), 2);
    EXPECT_EQ(w.User().Chips(), 410000) << "a free spin is not charged";
    // The grant is used up when the free spin starts, so a later spin is charged again.
    EXPECT_FALSE(w.Model().freeSpin);

    w.world.Advance(20);
    EXPECT_EQ(Count(calls, "Line THREE_OF_KIND"), 1);
    EXPECT_EQ(Count(calls, "Line ONE_PAIR"), 9) << "red lines show on one losing spin only";
    // Three of a kind pays 5 x 10,000 on top of the uncharged 410,000.
    EXPECT_EQ(controller.userChips, 460000);
    EXPECT_EQ(Count(calls, "StartSpin"), 2) << "no spin after the free spin without auto-spin";
    EXPECT_EQ(controller.GetGameState(), State::EndSpin);
}

TEST(SlotsOfflineSpin, ReloadAfterTooFewChipsBringsTheButtonsBack)
{
    SlotsTestWorld w({.online = false, .chips = 50000});
    SlotsGameController& controller = w.Controller();
    EXPECT_EQ(Count(w.View().calls, "LowBalance leave"), 1) << "the league minimum (90,000 a spin) is out of reach";
    controller.OnClickSpin();
    // A spin the balance can't cover goes straight to its end without entering Spinning, and the
    // 50,000 chips stay untouched.
    EXPECT_EQ(w.StateChanges().back(), "StartSpin>EndSpin");
    EXPECT_EQ(controller.userChips, 50000);

    // Switched off by hand, so that finding them on after the reload proves the reload did it.
    w.View().spinButtonsOn = false;
    w.User().SetOfflineUserData(true);
    w.world.Step();
    EXPECT_EQ(controller.userChips, 500000);
    EXPECT_TRUE(w.View().spinButtonsOn);
    controller.OnClickSpin();
    EXPECT_EQ(w.StateChanges().back(), "StartSpin>Spinning");
}

// Leaving offline keeps every chip: the charge, and the win of a spin that is dealt but not yet paid
// (four and three of a kind, 550,000), written to the player's record and the stored balance.
TEST(SlotsOfflineSpin, LeavingAtAnyMomentOfASpinKeepsItsChargeAndItsWin)
{
    struct Moment {
        const char* name;
        std::function<void(SlotsTestWorld&)> reach;
    };
    // Result and PostResult are reached by stepping frame by frame, with 3,000 frames as the limit
    // so that a stuck spin fails instead of looping forever. The inner lambda copies the state
    // because it outlives this call. A failed ASSERT_EQ leaves only that lambda, not the test
    // body.
    const auto until = [](State state) {
        return [state](SlotsTestWorld& w) {
            for (int frame = 0; frame < 3000 && w.Controller().GetGameState() != state; ++frame) {
                w.world.Step();
            }
            ASSERT_EQ(w.Controller().GetGameState(), state);
        };
    };
    const std::vector<Moment> moments = {
        {"before the simulator's result", [](SlotsTestWorld& w) { w.world.Advance(0.1); }},
        {"while the reels turn", [](SlotsTestWorld& w) { w.world.Advance(3); }},
        {"while the lines are drawn", until(State::Result)},
        {"while the win is counted", until(State::PostResult)},
        {"at rest", [](SlotsTestWorld& w) { w.world.Advance(30); }},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        SlotsTestWorld w({.online = false, .chips = 500000});
        SlotsGameController& controller = w.Controller();
        DealInOrder(controller, {"h5", "d5", "s5", "c5", "h9", "h2", "d7", "s11", "c4", "h13", "d2", "s3", "c8", "h12", "d13"});
        controller.OnClickSpin();
        moment.reach(w);
        controller.OnClickLeave();
        // The state left differs with the moment, so only the part from '>' on is compared:
        // "Spinning>Exit" and "EndSpin>Exit" both give ">Exit".
        EXPECT_EQ(w.StateChanges().back().substr(w.StateChanges().back().find('>')), ">Exit");
        // 500,000 - 90,000 + 550,000 at every moment, even 0.1 s into the spin, so leaving has to
        // settle a win that was not yet counted on screen.
        EXPECT_EQ(w.User().Chips(), 960000);
        // The fallback of -1 can't be mistaken for a balance, so a value that was never stored
        // fails the check.
        EXPECT_EQ(PlayerPrefData::GetInt64Value(PlayerPrefData::chips, -1), 960000);
        EXPECT_EQ(w.game->GetGameState(), GameManager::GameState::MainMenu);
        EXPECT_FALSE(w.Model().slotCards) << "leaving clears the spin";
        w.world.Advance(6);
        EXPECT_EQ(w.User().Chips(), 960000) << "nothing left running pays it twice";
    }
}
