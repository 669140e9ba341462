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
    EXPECT_EQ(lobby.Label(Bar + "DesText"), "1,200 XP required for level 5");
    EXPECT_EQ(lobby.Label(Bar + "Handle Slide Area/Handle/Text"), "300");
}

} // namespace
