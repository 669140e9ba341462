#include "tables/FirstLaunchEvents.h"
#include "tables/SixDiceTestWorld.h"

#include "core/FirebaseManager.h"
#include "core/FtueManager.h"
#include "engine/services/DesktopAnalytics.h"
#include "net/LobbyServerRequest.h"
#include "support/ScriptedServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GameState = MiniGameManager::GameState;

// An offline Six Dice table in its betting window, with an analytics channel that has answered ready and
// a lobby connection to a scripted lobby server on a first launch, so first-time-user events go out as
// "FTUE#" lines.
class SixDiceEventsTest : public ::testing::Test {
protected:
    SixDiceEventsTest()
    {
        // Each round's start turns the first chip on again, which reports it.
        lobby.Ignore("FTUE#Sixdice_click_bet_1");
        ConnectFirstLaunchEvents(*t.game, analytics, lobby);
        EXPECT_TRUE(t.EnterOffline());
        EXPECT_TRUE(t.PumpUntil([this] { return t.State() == GameState::BettingTime; }, std::chrono::seconds(30)));
        eventsBefore = analytics.Events().size();
    }
    ~SixDiceEventsTest() override { lobby.AllowUnread(); }

    // The analytics events logged since the betting window opened.
    std::vector<std::string> NewEvents() const
    {
        std::vector<std::string> names;
        for (std::size_t i = eventsBefore; i < analytics.Events().size(); ++i) {
            names.push_back(analytics.Events()[i].name);
        }
        return names;
    }

    eng::DesktopAnalytics analytics;
    ScriptedServer lobby;
    SixDiceTestWorld t{0.05};
    std::size_t eventsBefore = 0;
};

} // namespace

TEST_F(SixDiceEventsTest, ChipsStakesAndTableButtonsAreReported)
{
    ASSERT_TRUE(t.Click("Table/BetChips/20000"));
    EXPECT_EQ(lobby.ExpectLine("FTUE#Sixdice_click_bet_2"), "FTUE#Sixdice_click_bet_2");
    ASSERT_TRUE(t.Click("Table/Numbers/4"));
    EXPECT_EQ(lobby.ExpectLine("FTUE#Sixdice_num_4"), "FTUE#Sixdice_num_4");
    ASSERT_TRUE(t.Click("Buttons/HotDiceBtn"));
    EXPECT_EQ(lobby.ExpectLine("FTUE#Sixdice_hotnum_btn_click"), "FTUE#Sixdice_hotnum_btn_click");
    ASSERT_TRUE(t.Click("Table/ClearBet"));
    EXPECT_EQ(lobby.ExpectLine("FTUE#Sixdice_clearbet_btn_click"), "FTUE#Sixdice_clearbet_btn_click");
    EXPECT_EQ(NewEvents(), (std::vector<std::string>{"SixDice_game_bet2_tap", "SixDice_bet2_place4",
                                                     "SixDice_hot_numbers_icon", "SixDice_clear_bet_button"}));

    // Once betting has closed, clearing does nothing and reports nothing; leaving is reported.
    ASSERT_TRUE(t.PumpUntil([this] { return t.State() == GameState::DiceRoll; }, std::chrono::seconds(30)));
    const std::size_t beforeClose = analytics.Events().size();
    t.View()->OnClick("ClearBet");
    EXPECT_EQ(analytics.Events().size(), beforeClose);
    ASSERT_TRUE(t.Click("Buttons/Back"));
    EXPECT_EQ(lobby.ExpectLine("FTUE#Sixdice_back_btn_click"), "FTUE#Sixdice_back_btn_click");
    ASSERT_GE(analytics.Events().size(), beforeClose + 1);
    EXPECT_EQ(analytics.Events().back().name, "SixDice_back_button");
    EXPECT_FALSE(lobby.NextLine(std::chrono::milliseconds(100)).has_value());
}

TEST_F(SixDiceEventsTest, EachChipAndNumberHasItsOwnEvent)
{
    struct Case {
        const char* chip;
        int number;
        const char* tap;
        const char* place;
    };
    const Case cases[] = {
        {"10000", 1, "SixDice_game_bet1_tap", "SixDice_bet1_place1"},
        {"50000", 6, "SixDice_game_bet3_tap", "SixDice_bet3_place6"},
        {"20000", 3, "SixDice_game_bet2_tap", "SixDice_bet2_place3"},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        const std::string chip = c.chip;
        // The first chip is already on at the window's start; turn another on first so it turns on again.
        if (chip == "10000") {
            ASSERT_TRUE(t.Click("Table/BetChips/20000"));
            EXPECT_EQ(lobby.ExpectLine("FTUE#Sixdice_click_bet_2"), "FTUE#Sixdice_click_bet_2");
            expected.push_back("SixDice_game_bet2_tap");
        }
        ASSERT_TRUE(t.Click("Table/BetChips/" + chip));
        if (chip != "10000") {
            const std::string line = "FTUE#Sixdice_click_bet_" + std::string(chip == "20000" ? "2" : "3");
            EXPECT_EQ(lobby.ExpectLine(line), line);
        }
        ASSERT_TRUE(t.Click("Table/Numbers/" + std::to_string(c.number)));
        const std::string number = "FTUE#Sixdice_num_" + std::to_string(c.number);
        EXPECT_EQ(lobby.ExpectLine(number), number);
        expected.push_back(c.tap);
        expected.push_back(c.place);
    }
    EXPECT_EQ(NewEvents(), expected);
}
