// What the lobby's screens say about the player's league, on the real lobby scene against a scripted lobby:
// the free-chips popup's referral chips, the shop's league line and the header badge follow the league table,
// and a league the table lacks brings back the scene's own line or keeps the last badge. The leaderboard's
// own row stays hidden until an answer fills it.
#include "HudTestWorld.h"
#include "LeaderboardTestWorld.h"

#include "core/WaitingLine.h"

#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Screens = ScreenManager::UIScreens;

// Three leagues; Bronze's referral is "rr:1000@5", Silver's 2,000.
constexpr const char* Leagues = "LRDAck#i:1$h:1000@0$p:5$f:1$rr:1000@5$lu:50000@0$lv:300@0$a:1$b:10,"
                                "i:2$h:2000@0$p:10$f:2$r:2000@0$lu:100000@0$lv:600@0$a:11$b:20,"
                                "i:3$h:3000@0$p:15$f:3$r:3000@0$lu:150000@0$lv:900@0$a:21$b:30";
constexpr const char* ReferralChips = "Canvas/Popups/FreeChipsPopup/PopupBG/Content/ReferFriends/Amount";
constexpr const char* ShopLine = "Canvas/Popups/ShopPopup/PopupBG/Content/LeagueImage/Text";

class LeagueLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hud.OpenLobby();
        hud.Answer(Leagues);
    }
    // Opens a popup for the player in `league`, and closes it again after reading.
    std::string ShownIn(Screens screen, int league, const std::string& path)
    {
        HudTestWorld::User().currentLeague = league;
        ScreenManager::Instance()->ShowUIScreen(screen);
        hud.world.Step(20);
        const std::string text = hud.Label(path);
        ScreenManager::Instance()->GoBack();
        hud.world.Step(40);
        return text;
    }

    HudTestWorld hud{true};
};

TEST_F(LeagueLinesTest, FreeChipsOffersTheLeaguesReferralChips)
{
    const std::string sceneLine = hud.Label(ReferralChips);
    EXPECT_EQ(ShownIn(Screens::FreeChips, 1, ReferralChips), "1K");
    EXPECT_EQ(ShownIn(Screens::FreeChips, 2, ReferralChips), "2K");
    EXPECT_EQ(ShownIn(Screens::FreeChips, 9, ReferralChips), sceneLine) << "outside the table";
}

TEST_F(LeagueLinesTest, TheShopsLeagueLineComesBackToTheScenesLineOutsideTheTable)
{
    const std::string sceneLine = hud.Label(ShopLine);
    EXPECT_EQ(ShownIn(Screens::Shop, 2, ShopLine), "SILVER league bonus 10% extra");
    EXPECT_EQ(ShownIn(Screens::Shop, 9, ShopLine), sceneLine);
    EXPECT_EQ(ShownIn(Screens::Shop, 3, ShopLine), "GOLD league bonus 15% extra");
}

TEST_F(LeagueLinesTest, ALeagueOutsideTheTableKeepsTheLastBadge)
{
    const auto badge = [&] {
        return hud.Find(std::string(HudTestWorld::Hud) + "HudBG/HeaderLeague/Image")->GetComponent<eng::Text>()->GetColor();
    };
    hud.Answer("playerInfo#lv:12,nl:13,lg:2,nlg:3,xp:30,rxp:70,lxp:120,lgx:0,mn:11,mx:20,rlx:0");
    EXPECT_EQ(badge(), HudUI::LeagueBadgeColor(2));
    for (const char* league : {"9", "0", "-3"}) {
        hud.Answer(std::string("playerInfo#lv:95,nl:96,lg:") + league + ",nlg:10,xp:30,rxp:70,lxp:120,lgx:0,mn:91,mx:100,rlx:0");
        EXPECT_EQ(badge(), HudUI::LeagueBadgeColor(2)) << league;
    }
    hud.Answer("playerInfo#lv:22,nl:23,lg:3,nlg:4,xp:30,rxp:70,lxp:120,lgx:0,mn:21,mx:30,rlx:0");
    EXPECT_EQ(badge(), HudUI::LeagueBadgeColor(3));
}

TEST(LeaderboardOwnRowTest, HiddenWhileTheBoardLoadsOrFailedShownOnceAnAnswerFillsIt)
{
    HeadlessWorld world{[] {
        HeadlessWorld::Options options;
        options.fixedStep = 0.02;
        return options;
    }()};
    LeaderboardTestWorld lobby{world, true};
    const std::string own = std::string(LeaderboardTestWorld::Board) + "DataLive/UserData";
    lobby.Data().isAmateurEnabled = false;
    lobby.OpenLobby();
    lobby.Show(Screens::Leaderboard);
    EXPECT_EQ(lobby.Request(), "LBoard#Tester");
    EXPECT_FALSE(lobby.Shown(own)) << "loading";
    lobby.world.Advance(WaitingLine::PatienceSeconds + 0.5);
    EXPECT_FALSE(lobby.Shown(own)) << "did not load";

    lobby.Answer("LBoardA#DLB@1:Gus:x:5:100:x:x:4^9:Tester:x:4:77:x:x:2%a*1:00:00*10");
    ASSERT_TRUE(lobby.Shown(own));
    EXPECT_EQ(lobby.Label(own + "/Player/Name"), "You");
}

} // namespace
