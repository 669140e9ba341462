/*
 * Leads one lobby through the leaderboard, league, level-up, welcome and prize popups and saves a
 * picture of each. The single test is one long sequence: it feeds the tables, opens a popup, takes
 * its picture and closes it with enough frames for it to be gone before the next one opens. User
 * data and the division flag are changed between popups, so the order of the steps matters. Snap
 * does the drawing and the only check on the pixels.
 */
#include "LeaderboardTestWorld.h"
#include "engine/RenderTestSupport.h"

#include "lobby/LevelUpUI.h"
#include "support/TempDir.h"

#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Screens = ScreenManager::UIScreens;

// Every popup of the leaderboards and leagues, filled as a player sees them, drawn offscreen. The pictures
// go where BOARDS_SNAPSHOTS points (a temporary folder otherwise); the test checks that each popup draws.
class LeaderboardSnapshotTest : public ::testing::Test {
protected:
    // Runs two frames first so that what was just set or answered is on the screen before it is
    // drawn. A failed ASSERT leaves this method only, and the sequence goes on with the next
    // popup.
    void Snap(const std::string& name)
    {
        lobby.world.Step(2);
        const char* dir = std::getenv("BOARDS_SNAPSHOTS");
        const std::filesystem::path file = std::filesystem::path(dir != nullptr ? dir : folder.Path().string()) / name;
        const eng::Picture picture = screen.Snap(file);
        ASSERT_GT(picture.width, 0);
        // The middle of the screen is the popup's panel, not the lobby behind the dimmer.
        const std::uint8_t* middle = PixelAt(picture, picture.width / 2, picture.height / 2);
        // The three colour channels together have to stay below 600, an average of 200 each, so a
        // bright middle fails.
        EXPECT_LT(middle[0] + middle[1] + middle[2], 3 * 200) << name;
    }

    TempDir folder;
    // Stands before the lobby, which is built on this screen's world and has to be destroyed
    // first.
    OffscreenWorld screen{{1920, 1080}};
    LeaderboardTestWorld lobby{screen.world, true};
};

TEST_F(LeaderboardSnapshotTest, BoardsLeaguesAndRewardPopups)
{
    lobby.Data().isAmateurEnabled = true;
    lobby.OpenLobby();
    // The league table and both prize tables are delivered before any popup opens, so the popups
    // further down find their data already there.
    lobby.Answer("LRDAck#i:1$h:1000@0$p:0$f:1$r:2000@0$lu:50000@0$lv:300@0$a:1$b:10,"
                 "i:2$h:2000@0$p:10$f:2$r:4000@0$lu:100000@0$lv:600@0$a:11$b:20,"
                 "i:3$h:3000@0$p:15$f:3$r:6000@0$lu:150000@0$lv:900@0$a:21$b:30,"
                 "i:4$h:4000@0$p:20$f:4$r:8000@0$lu:200000@0$lv:1200@0$a:31$b:40,"
                 "i:5$h:5000@0$p:25$f:5$r:10000@0$lu:250000@0$lv:1500@0$a:41$b:50,"
                 "i:6$h:6000@0$p:30$f:6$r:12000@0$lu:300000@0$lv:1800@0$a:51$b:60,"
                 "i:7$h:7000@0$p:40$f:7$r:14000@0$lu:350000@0$lv:2100@0$a:61$b:70");
    // A prize may be given for a span of ranks as well as for a single one: "4-10:100000" is one
    // entry for seven ranks.
    lobby.Answer("VRA#1:1000000,2:500000,3:250000,4-10:100000,11-50:25000");
    lobby.Answer("VARA#1:100000,2:50000,3:25000,4-20:5000");
    lobby.Show(Screens::Leaderboard);
    lobby.Answer("LBoardA#ALB@1:LuckyLuna:x:7:1520000:x:x:18,2:DiceKing:x:3:980000:x:x:15,3:Rolling Rita:x:9:720500:x:x:12,"
                 "4:Ace:x:2:310000:x:x:9,5:Marco:x:11:120000:x:x:7,6:Zed:x:5:90000:x:x:6,7:Bea:x:4:45000:x:x:5^"
                 "12:Tester:x:6:30500:x:x:4%a*49:12:30*25000~x");
    Snap("leaderboard_live.png");
    ASSERT_TRUE(lobby.Click(std::string(LeaderboardTestWorld::Board) + "DataLiveReward/Rewards"));
    Snap("leaderboard_prizes.png");
    ASSERT_TRUE(lobby.Click(std::string(LeaderboardTestWorld::Board) + "RewardsPopup/RewardClose"));
    ASSERT_TRUE(lobby.Click(std::string(LeaderboardTestWorld::Board) + "LiveToggle/Slider/Handle Slide Area/Handle"));
    // The kind has to fit what is open now: the handle was just switched to the completed period
    // on the Amateur tab, which is YALB.
    lobby.Answer("LBoardA#YALB@1:Nina:x:8:2400000:x:x:22:100000,2:Omar:x:1:1900000:x:x:19:50000,"
                 "3:Pia:x:10:1500000:x:x:17:25000,4:Quin:x:12:800000:x:x:11:5000^15:Tester:x:6:20000:x:x:4:0%a");
    Snap("leaderboard_completed.png");
    ScreenManager::Instance()->GoBack();
    lobby.world.Step(30);

    // Without the Amateur division the other tabs close up; a long name stays clear of the level.
    lobby.Data().isAmateurEnabled = false;
    // The popup was closed and is opened anew, as the tabs have to be laid out for the changed
    // flag; the first board is now the Global one, DLB.
    lobby.Show(Screens::Leaderboard);
    lobby.Answer("LBoardA#DLB@1:Maximilian Wolfgang Amadeus:x:7:1520000:x:x:18,2:DiceKing:x:3:980000:x:x:15^"
                 "12:Tester:x:6:30500:x:x:4%a*49:12:30*25000~x");
    Snap("leaderboard_global_only.png");
    ScreenManager::Instance()->GoBack();
    lobby.world.Step(30);

    // Set before the popup opens, so that the second league's card is marked in both pictures.
    lobby.User().currentLeague = 2;
    lobby.Show(Screens::League);
    Snap("league_summary.png");
    // Pages count from zero, so this is the second one; the sixty frames give the scrolling time
    // to come to rest before the picture.
    lobby.Find("Canvas/Popups/LeaguePopup/PopupBG/Content/Horizontal Scroll Snap")->GetComponent<eng::ScrollRect>()->GoToPage(1);
    lobby.world.Step(60);
    Snap("league_detail.png");
    ScreenManager::Instance()->GoBack();
    lobby.world.Step(30);

    lobby.User().currentLevel = 11;
    // The league is an index from zero, so 1 is the second league, with 100000 chips for reaching
    // it. The last argument turns the auto-hide off; otherwise the popup could close by itself.
    LevelUpUI::Existing(Screens::LevelUp)->SetLevelUpData(12000, 0, 1, 100000, false);
    lobby.Show(Screens::LevelUp);
    Snap("level_up.png");
    // Closing the level-up opens the league-up, because a new league was given above; the next
    // picture needs no Show of its own.
    ASSERT_TRUE(lobby.Click("Canvas/Popups/LevelUpPopup/Holder/Close"));
    lobby.world.Step(30);
    Snap("league_up.png");
    ASSERT_TRUE(lobby.Click("Canvas/Popups/LeagueUpPopup/PopupBG/Close"));
    lobby.world.Step(30);

    // Adding a bonus only queues it; ShowPendingBonus opens the popup. The league is set in
    // between because the welcome text names it.
    LobbyModel::Instance().AddPendingBonus(LobbyModel::BonusData(LobbyModel::BonusType::Welcome, 50000, 0));
    lobby.User().currentLeague = 1;
    LobbyModel::Instance().ShowPendingBonus();
    lobby.world.Step(20);
    Snap("welcome_bonus.png");
    // Start ends the welcome bonus, and the frames after it let the popup go, so that the prize
    // queued next can open.
    ASSERT_TRUE(lobby.Click("Canvas/Popups/WelcomeBonusPopup/PopupBG/Content/Start"));
    lobby.world.Step(40);

    LobbyModel::Instance().AddPendingBonus(LobbyModel::BonusData(LobbyModel::BonusType::Leaderboard, 250000, 20, 3));
    LobbyModel::Instance().ShowPendingBonus();
    lobby.world.Step(20);
    Snap("leaderboard_result.png");
}

} // namespace
