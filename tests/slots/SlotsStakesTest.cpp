// The per-line stake within the league's limits, on a table of cases: the league row, the balance, an
// action, and the stake and flags it leaves.

#include "slots/SlotsTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Controller = SlotsGameController;

// A games-list Slots entry with the offline step ranges, league row 1 = `first` and row 7 = `last`.
std::string Entry(const std::string& first, const std::string& last)
{
    // A league row reads minimum~maximum~default for one line, and a step range reads
    // low~high~step. So 1000~300000~5000 enters at 5,000 a line when the balance covers it.
    std::string entry = "ASP_COUNTER:5,1:" + first;
    for (int league = 2; league <= 6; ++league) {
        entry += "," + std::to_string(league) + ":" + first;
    }
    return entry + ",7:" + last + ",SltLvl:2,r1:1000~10000~1000$r2:10000~100000~10000$r3:100000~300000~50000,"
                                  "TWO_PAIR:4,sltInvldSwitch:true";
}

// The action runs once, after the machine has been entered with `chips` and `league`; the fields
// after it are what must hold then.
struct StakeCase {
    const char* name;
    std::string row;
    std::int64_t chips;
    std::int32_t league;
    std::function<void(Controller&)> action;
    // Per line, not for the whole spin; it stays 0 when even the league's minimum is out of reach.
    std::int64_t stake;
    bool isMin;
    bool isMax;
    // True only for the dialog that leaves the machine, not for the one that offers a lower stake.
    bool lowBalance;
};

} // namespace

// The cap behind these numbers is the balance over nine lines. 50,000 / 9 is 5,555, which the
// 1,000 step brings down to 5,000; 500,000 / 9 is 55,555, which the 10,000 step brings down to
// 50,000.
TEST(SlotsStakes, StakeRulesOnATableOfCases)
{
    const std::string wide = "1000~300000~5000";
    auto none = [](Controller&) {};
    auto maxBet = [](Controller& c) { c.SetMaxBet(); };
    auto up = [](Controller& c) { c.IncrementBet(true); };
    auto down = [](Controller& c) { c.IncrementBet(false); };
    const std::vector<StakeCase> cases = {
        {"enters at the default with exactly 9 defaults", wide, 45000, 1, none, 5000, false, true, false},
        {"one chip less enters at the minimum", wide, 44999, 1, none, 1000, true, false, false},
        {"max is the league maximum when it is affordable", "10000~10000~10000", 95000, 1, maxBet, 10000, true, true,
         false},
        {"max rounds the cap down to its range's step", wide, 50000, 1, maxBet, 5000, false, true, false},
        {"max rounds within the second range", wide, 500000, 1, maxBet, 50000, false, true, false},
        {"max stops at an affordable league maximum", "1000~20000~5000", 500000, 1, maxBet, 20000, false, true, false},
        {"an unaffordable step up leaves the stake", wide, 50000, 1, up, 5000, false, true, false},
        {"at a range's top a step up takes the next range", wide, 500000, 1,
         [](Controller& c) {
             // 10,000 ends the first range and begins the second, so a step up uses the second
             // range's 10,000 and lands on 20,000.
             c.SetBetAmount(10000);
             c.IncrementBet(true);
         },
         20000, false, false, false},
        {"at a range's top a step down takes this range", wide, 500000, 1,
         [](Controller& c) {
             // From the same stake a step down uses the first range's 1,000 and lands on 9,000.
             c.SetBetAmount(10000);
             c.IncrementBet(false);
         },
         9000, false, false, false},
        {"a step down from an unaffordable stake is allowed", wide, 500000, 1,
         [](Controller& c) {
             // Lowered after entry, so the stake is still 5,000. The step gives 4,000 although its
             // 36,000 a spin is also more than the 20,000 held.
             c.userChips = 20000;
             c.IncrementBet(false);
         },
         4000, false, true, false},
        {"no step below the minimum", wide, 44999, 1, down, 1000, true, false, false},
        {"too few chips for the minimum: the dialog that leaves", "10000~10000~10000", 50000, 1, none, 0, false, false,
         true},
        {"a league above the rows plays the last row", wide, 500000, 9, none, 3000, true, false, false},
        {"a league below the rows plays the first row", wide, 500000, 0, none, 5000, false, false, false},
    };
    for (const StakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so no stake or call list carries over. Row 7 differs from the
        // others so that a league of 9 can be told apart by its 3,000.
        SlotsTestWorld w({.online = true, .chips = c.chips, .league = c.league,
                          .slotsEntry = Entry(c.row, "3000~20000~3000")});
        Controller& controller = w.Controller();
        c.action(controller);
        EXPECT_EQ(controller.betAmount, c.stake);
        EXPECT_EQ(controller.isMinBet, c.isMin);
        EXPECT_EQ(controller.isMaxBet, c.isMax);
        const auto& calls = w.View().calls;
        // Compared with the flag both ways, so a dialog that should not appear fails the case too.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "LowBalance leave") > 0, c.lowBalance);
    }
}

TEST(SlotsStakes, RefusedSpinOffersTheLowerStakeAndComesBackToTheButtons)
{
    SlotsTestWorld w({.online = true, .chips = 500000, .league = 1,
                      .slotsEntry = Entry("1000~300000~10000", "1000~300000~10000")});
    Controller& controller = w.Controller();
    ASSERT_EQ(controller.betAmount, 10000);
    // Taken away after entry so that the 10,000 stake stands: a spin needs 90,000, while the 1,000
    // minimum needs only 9,000, so a lower stake can be offered.
    controller.userChips = 50000;
    controller.OnClickSpin();
    const auto& calls = w.View().calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "LowBalance lower"), calls.end()) << "10,000 a line is 90,000";
    EXPECT_EQ(w.StateChanges().back(), "StartSpin>EndSpin");
    EXPECT_TRUE(w.View().spinButtonsOn);
    EXPECT_FALSE(w.lobby->NextLine(std::chrono::milliseconds(50))) << "nothing is sent for a refused spin";
}
