/*
 * Checks the level bar of the profile popup, and in one test its coin amount, against the player's
 * record. Each test writes the record through LobbyTestWorld::User() before it calls Open, which
 * loads the lobby, shows the popup and gives it time to settle; only then are the labels read by
 * their path in the scene.
 */
#include "lobby/LobbyTestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string Bar = "Canvas/Popups/ProfilePopup/PopupBG/Content/XPBar/";

// The profile popup's level line, offline (no profile answer, so the record holds its defaults) and with
// the server's level record: what it shows is what is known.
class ProfileLevelTest : public ::testing::Test {
protected:
    void Open()
    {
        ASSERT_TRUE(lobby.world.LoadScene("Lobby"));
        lobby.world.Step(3);
        ScreenManager::Instance()->ShowUIScreen(ScreenManager::UIScreens::Profile);
        lobby.world.Advance(1.5);
    }

    LobbyTestWorld lobby{HeadlessWorld::Options{}, false};
};

TEST_F(ProfileLevelTest, WithoutTheServersLevelRecordTheNextLevelFollowsTheCurrentAndNoXpIsClaimed)
{
    LobbyTestWorld::User().currentLevel = 1;
    Open();
    // Only the current level is set, so the 2 is the current level plus one, while both XP texts
    // stay empty instead of showing a zero.
    EXPECT_EQ(lobby.Label(Bar + "PreXp/Text"), "1");
    EXPECT_EQ(lobby.Label(Bar + "NxtXp/Text"), "2");
    EXPECT_EQ(lobby.Label(Bar + "DesText"), "");
    EXPECT_EQ(lobby.Label(Bar + "Handle Slide Area/Handle/Text"), "");
}

TEST_F(ProfileLevelTest, TheServersLevelRecordIsShownAsItCame)
{
    UserDetails& user = LobbyTestWorld::User();
    user.currentLevel = 4;
    user.nextLevel = 5;
    user.currentXp = 300;
    user.requiredXp = 1200;
    user.levelUpXp = 1500;
    Open();
    EXPECT_EQ(lobby.Label(Bar + "PreXp/Text"), "4");
    EXPECT_EQ(lobby.Label(Bar + "NxtXp/Text"), "5");
    // The amount agrees with the rest of the record: 1500 to level up less the 300 already earned
    // leaves 1200.
    EXPECT_EQ(lobby.Label(Bar + "DesText"), "1,200 XP required for level 5");
    EXPECT_EQ(lobby.Label(Bar + "Handle Slide Area/Handle/Text"), "300");
}

// Amounts a server may send that the slider's float or a plain number would show wrongly.
TEST_F(ProfileLevelTest, LargeXpReadsExactlyWithSeparatorsAndNegativeCountsReadAsNone)
{
    struct Case {
        std::int32_t xp;
        std::int32_t levelUpXp;
        std::int64_t coins;
        std::int32_t level;
        std::string handle;
        std::string coinsText;
        std::string levelText;
    };
    // A float has 24 bits of precision, so 20,000,001 would read 20,000,000 and 2,147,483,000
    // would read 2,147,483,008. The second case also sends -1 coins and level -3, and both must
    // read 0.
    for (const Case& c : {Case{20000001, 30000000, 420, 7, "20,000,001", "420", "7"},
                          Case{2147483000, 2147483647, -1, -3, "2,147,483,000", "0", "0"}}) {
        SCOPED_TRACE(c.handle);
        UserDetails& user = LobbyTestWorld::User();
        user.currentXp = c.xp;
        user.levelUpXp = c.levelUpXp;
        user.requiredXp = 1000;
        user.Coins(c.coins);
        user.currentLevel = c.level;
        user.nextLevel = 0;
        Open();
        EXPECT_EQ(lobby.Label(Bar + "Handle Slide Area/Handle/Text"), c.handle);
        EXPECT_EQ(lobby.Label("Canvas/Popups/ProfilePopup/PopupBG/Content/CoinsBG/Text"), c.coinsText);
        EXPECT_EQ(lobby.Label(Bar + "PreXp/Text"), c.levelText);
        // Closes the popup and lets it go before the next case loads the lobby again.
        ScreenManager::Instance()->GoBack();
        lobby.world.Advance(0.5);
    }
}

} // namespace
