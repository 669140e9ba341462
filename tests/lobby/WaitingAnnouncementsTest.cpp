// Announcements that could not be shown where they arrived wait for the lobby, played against a scripted
// lobby on a real connection in the real lobby scene: a level-up and its league-up hidden without their
// close, or a league-up its level-up could not chain into offline, come back once the lobby is online; a video
// reward answered during the launch opens in the lobby.
#include "HudTestWorld.h"

#include "support/LobbyLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr const char* LevelUpPopup = "Canvas/Popups/LevelUpPopup/";
constexpr const char* LeagueUpPopup = "Canvas/Popups/LeagueUpPopup/";
constexpr const char* VideoRewardPopup = "Canvas/Popups/VideoRewardPopup/";
// Two leagues: Bronze 1-10, Silver 11-20.
constexpr const char* Leagues = "LRDAck#i:1$h:1000@0$p:5$f:1$r:1000@0$lu:50000@0$lv:300@0$a:1$b:10,"
                                "i:2$h:2000@0$p:10$f:2$r:2000@0$lu:100000@0$lv:600@0$a:11$b:20";
constexpr const char* ToSilver = "LLUP#DName:Player7,NextLvl:11@LvlChBns:11000,LvlCoBns:0@LgChBns:75000,LgCoBns:0,NxtLg:2";

class WaitingAnnouncementsTest : public ::testing::Test {
protected:
    void SignedIn()
    {
        hud.OpenLobby();
        HudTestWorld::User().Name("Player7");
        HudTestWorld::User().currentLeague = 1;
        hud.Answer(Leagues);
        hud.Answer(GuestSignInOwing("HB", 0, "0:30:0"));
        hud.world.Step(5);
    }
    // Signed in, the lobby announces level 11 and the Silver league with it.
    void OpenLevelUpToSilver()
    {
        SignedIn();
        hud.Answer(ToSilver);
        hud.world.Step(5);
        ASSERT_TRUE(hud.Shown(LevelUpPopup));
    }
    // The lobby is shown again online, as after a way back from offline play.
    void BackOnline()
    {
        hud.game->isOnline = true;
        LobbyModel::Instance().LobbyReady();
        hud.world.Step(5);
    }
    void Close(const std::string& popup, const std::string& button)
    {
        ASSERT_TRUE(hud.Click(popup + button)) << popup;
        hud.world.Advance(2.0);
    }

    HudTestWorld hud{true};
};

TEST_F(WaitingAnnouncementsTest, ALevelUpHiddenWithoutItsCloseComesBackWithItsLeagueUp)
{
    ASSERT_NO_FATAL_FAILURE(OpenLevelUpToSilver());
    // Gone with its scene, without its close, as the lobby is opened again for offline play.
    hud.game->isOnline = false;
    ASSERT_TRUE(hud.world.LoadScene("Lobby"));
    hud.world.Step(5);
    EXPECT_FALSE(hud.Shown(LevelUpPopup)) << "not while offline";

    BackOnline();
    ASSERT_TRUE(hud.Shown(LevelUpPopup));
    EXPECT_EQ(hud.Label(std::string(LevelUpPopup) + "Holder/LevelGlow/Lvl/Text"), "11");
    Close(LevelUpPopup, "Holder/Close");
    ASSERT_TRUE(hud.Shown(LeagueUpPopup)) << "the chain goes on";
    Close(LeagueUpPopup, "PopupBG/Close");
    EXPECT_FALSE(hud.Shown(LevelUpPopup));
    EXPECT_FALSE(hud.Shown(LeagueUpPopup));
}

TEST_F(WaitingAnnouncementsTest, ALeagueUpALevelUpClosedOfflineCouldNotChainIntoWaitsForTheLobbyOnline)
{
    ASSERT_NO_FATAL_FAILURE(OpenLevelUpToSilver());
    hud.game->isOnline = false;
    Close(LevelUpPopup, "Holder/Close");
    EXPECT_FALSE(hud.Shown(LeagueUpPopup)) << "nothing offline";

    BackOnline();
    ASSERT_TRUE(hud.Shown(LeagueUpPopup));
    EXPECT_EQ(hud.Label(std::string(LeagueUpPopup) + "PopupBG/Content/League"),
              "Welcome to <color=#F7D607>\"SILVER\"</color> League");
    Close(LeagueUpPopup, "PopupBG/Close");
    EXPECT_FALSE(hud.Shown(LeagueUpPopup));
}

TEST_F(WaitingAnnouncementsTest, AVideoRewardAnsweredBeforeTheLobbyOpensThere)
{
    // The answer comes before the lobby scene is loaded (the launch).
    hud.Answer("WatchVidAck#success@x@2000");
    hud.world.Step(3);
    SignedIn();
    hud.world.Step(60);
    ASSERT_TRUE(hud.Shown(VideoRewardPopup));
    EXPECT_EQ(hud.Label(std::string(VideoRewardPopup) + "PopupBG/Content/Chip/Value"), "2K");
}

} // namespace
