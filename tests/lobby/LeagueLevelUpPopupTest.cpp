/*
 * Checks the league popup's two pages and the chain from level-up to league-up to the closing
 * event, along with the auto-hide timers and the welcome bonus. Most tests begin with
 * OpenWithLeagues, since the popups take names, level ranges and bonuses from the league table the
 * server sends. A level-up is started either by the server's line or by calling SetLevelUpData
 * directly. Leagues are numbered from one in the server's lines and in currentLeague, but from
 * zero in the calls to the popups.
 */
#include "LeaderboardTestWorld.h"

#include "core/TimerPool.h"
#include "lobby/LeagueUI.h"
#include "lobby/LevelUpUI.h"

#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Screens = ScreenManager::UIScreens;

// Seven leagues: league n covers levels 10n-9 to 10n; Gold gives no purchase bonus.
std::string LeagueTable()
{
    // League 2, for example, comes out as
    // "i:2$h:2000@0$p:10$f:2$r:4000@0$lu:100000@0$lv:600@0$a:11$b:20". Amounts grow in step with
    // n, so a label taken from the wrong league shows a wrong value.
    std::string line = "LRDAck#";
    for (int n = 1; n <= 7; ++n) {
        const std::string purchase = n == 3 ? "0" : std::to_string(5 * n);
        // The std::string around "i:" makes the whole chain join strings; two plain literals
        // cannot be added.
        line += (n > 1 ? "," : "") + std::string("i:") + std::to_string(n) + "$h:" + std::to_string(1000 * n) +
                "@0$p:" + purchase + "$f:" + std::to_string(n) + "$r:" + std::to_string(2000 * n) + "@0$lu:" +
                std::to_string(50000 * n) + "@0$lv:" + std::to_string(300 * n) + "@0$a:" + std::to_string(10 * n - 9) +
                "$b:" + std::to_string(10 * n);
    }
    return line;
}

const std::string League = "Canvas/Popups/LeaguePopup/";
const std::string Summary = League + LeagueUI::SummaryPath + "/";
const std::string Detail = League + LeagueUI::DetailPath + "/";
const std::string LevelUp = "Canvas/Popups/LevelUpPopup/";
const std::string LeagueUp = "Canvas/Popups/LeagueUpPopup/";
const std::string Welcome = "Canvas/Popups/WelcomeBonusPopup/";

class LeagueLevelUpPopupTest : public ::testing::Test {
protected:
    // Has to run before a test relies on league names or bonuses. The size check stops this
    // method, not the test, when the table did not arrive whole.
    void OpenWithLeagues()
    {
        lobby.OpenLobby();
        lobby.Answer(LeagueTable());
        ASSERT_EQ(lobby.Data().leagueData.size(), 7u);
    }
    // Gives the state as a word, so a failed comparison prints "shown" or "closed" instead of true
    // or false.
    std::string Closed(const std::string& popup) { return lobby.Shown(popup) ? "shown" : "closed"; }

    HeadlessWorld world{[] {
        HeadlessWorld::Options options;
        options.fixedStep = 0.02;
        return options;
    }()};
    LeaderboardTestWorld lobby{world, true};
};

TEST_F(LeagueLevelUpPopupTest, TheLeagueTableFillsBothPagesAndMarksThePlayersLeague)
{
    OpenWithLeagues();
    // Counted from one, so 2 is Silver, the second card; it is set before the popup opens.
    lobby.User().currentLeague = 2;
    lobby.Show(Screens::League);
    EXPECT_EQ(lobby.Label(Summary + "Bronze/Title"), "BRONZE");
    EXPECT_EQ(lobby.Label(Summary + "Champion/Level"), "61-70");
    EXPECT_EQ(lobby.Sprite(Summary + "Gold/Badge"), "Art/Leagues/gold");
    EXPECT_EQ(lobby.Label(Detail + "Silver/Badge/Text"), "SILVER");
    // Each value comes from the league's own entry: Silver's h of 2000 is "2K" and its p of 10 is
    // "10%", Gold's p of 0 becomes a dash, Diamond's lu is 5 * 50000 and Master's r is 6 * 2000.
    EXPECT_EQ(lobby.Label(Detail + "Silver/Daily"), "2K");
    EXPECT_EQ(lobby.Label(Detail + "Silver/Purchase"), "10%\nmore");
    EXPECT_EQ(lobby.Label(Detail + "Gold/Purchase"), "-");
    EXPECT_EQ(lobby.Label(Detail + "Diamond/LeagueUp"), "250K");
    EXPECT_EQ(lobby.Label(Detail + "Master/Referral"), "12K");
    EXPECT_TRUE(lobby.Find(Detail + "Silver")->GetComponent<eng::Image>()->Enabled()) << "the player's league";
    EXPECT_FALSE(lobby.Find(Detail + "Bronze")->GetComponent<eng::Image>()->Enabled());

    auto* pages = lobby.Find(League + LeagueUI::SnapPath)->GetComponent<eng::ScrollRect>();
    EXPECT_EQ(pages->PageCount(), 2);
    // The second page, as pages count from zero. The number is read after sixty frames, when the
    // scrolling has ended.
    pages->GoToPage(1);
    lobby.world.Step(60);
    EXPECT_EQ(pages->CurrentPage(), 1);
    ASSERT_TRUE(lobby.Click(League + "PopupBG/Close"));
    lobby.world.Step(30);
    EXPECT_EQ(Closed(League), "closed");
}

// Every card the table reaches shows its level range on its pill; a card beyond the table shows no empty one.
TEST_F(LeagueLevelUpPopupTest, ALeagueCardWithoutALevelRangeShowsNoEmptyPill)
{
    lobby.OpenLobby();
    // The table stops after two of the seven leagues. Silver runs to level 25 here instead of 20,
    // so the range on the card has to come from the table and cannot be worked out from the
    // league's number.
    lobby.Answer("LRDAck#i:1$h:1000@0$p:5$f:1$r:2000@0$lu:50000@0$lv:300@0$a:1$b:10,"
                 "i:2$h:2000@0$p:10$f:2$r:4000@0$lu:100000@0$lv:600@0$a:11$b:25");
    lobby.Show(Screens::League);
    for (const char* card : {"Bronze", "Silver"}) {
        EXPECT_TRUE(lobby.Shown(Summary + card + "/LevelBG")) << card;
    }
    EXPECT_EQ(lobby.Label(Summary + "Silver/Level"), "11-25");
    for (const char* card : {"Gold", "Platinum", "Diamond", "Master", "Champion"}) {
        EXPECT_FALSE(lobby.Shown(Summary + card + "/LevelBG")) << card;
        EXPECT_FALSE(lobby.Shown(Summary + card + "/Caption")) << card;
    }
}

TEST_F(LeagueLevelUpPopupTest, ALevelUpWithANewLeagueChainsIntoTheLeagueUpPopup)
{
    OpenWithLeagues();
    // The listener writes to this local counter through a reference, so it is removed at the end
    // of the test, before the counter is gone.
    int closed = 0;
    CustomEventManager::Instance().AddListener(CustomEventManager::CustomEvents::OnLevelUpClosed,
                                               CustomEventManager::Listener(this, "closed", [&](const auto&) { ++closed; }));
    // The league in this line counts from one: NxtLg:2 leads to Silver. The line also brings 3
    // coins for the level, yet the coins panel stays hidden.
    lobby.Answer("LLUP#DName:Tester,NextLvl:11@LvlChBns:12000,LvlCoBns:3@LgChBns:75000,LgCoBns:0,NxtLg:2");
    lobby.world.Step(5);
    ASSERT_EQ(Closed(LevelUp), "shown");
    EXPECT_EQ(lobby.Label(LevelUp + "Holder/LevelGlow/Lvl/Text"), "11");
    EXPECT_EQ(lobby.Label(LevelUp + "Holder/OnlyChipsBG/Text"), "12K");
    EXPECT_EQ(lobby.Sprite(LevelUp + "Holder/OnlyChipsBG/Chips"), "Art/Chips/12K") << "the chip beside the amount shows it";
    EXPECT_FALSE(lobby.Shown(LevelUp + "Holder/CoinsBG"));

    ASSERT_TRUE(lobby.Click(LevelUp + "Holder/Close"));
    lobby.world.Step(30);
    ASSERT_EQ(Closed(LeagueUp), "shown");
    EXPECT_EQ(Closed(LevelUp), "closed");
    // The event is held back while the chain runs and is sent once, when the last popup of it
    // closes; code waiting for it does not run between the two popups.
    EXPECT_EQ(closed, 0) << "the level-up closes into the league-up";
    const std::string content = LeagueUp + "PopupBG/Content/";
    EXPECT_EQ(lobby.Label(content + "League"), "Welcome to <color=#F7D607>\"SILVER\"</color> League");
    EXPECT_EQ(lobby.Label(content + "LeagueGlow/LevelBG/LevelText"), "LEVEL 11-20");
    // The chips are those of the server's line, 75000, not the 100000 the table lists for league
    // 2. The three bonuses below do come from the table: 600, 10 percent and 4000.
    EXPECT_EQ(lobby.Label(content + "ChipsBG/Value"), "75K");
    EXPECT_EQ(lobby.Label(content + "Bonus/LevelUp/Value"), "600");
    EXPECT_EQ(lobby.Label(content + "Bonus/Purchase/Value"), "10%");
    EXPECT_EQ(lobby.Label(content + "Bonus/Referral/Value"), "4K");

    ASSERT_TRUE(lobby.Click(LeagueUp + "PopupBG/Close"));
    lobby.world.Step(30);
    EXPECT_EQ(Closed(LeagueUp), "closed") << "a league-up never chains to itself";
    EXPECT_EQ(closed, 1);
    CustomEventManager::Instance().RemoveListener(CustomEventManager::CustomEvents::OnLevelUpClosed);
}

TEST_F(LeagueLevelUpPopupTest, AutoHideClosesTheChainAndOfflineStopsAfterTheLevelUp)
{
    OpenWithLeagues();
    LevelUpUI* levelUp = LevelUpUI::Existing(Screens::LevelUp);
    ASSERT_NE(levelUp, nullptr);
    lobby.Show(Screens::LevelUp);
    // Index 2 is the third league, Gold, and the last argument starts the auto-hide. The popup is
    // already open here; the data may be set before or after Show.
    levelUp->SetLevelUpData(500, 0, 2, 90000, true);
    // Long enough for the level-up to time out and the league-up to open, but too short for the
    // league-up's own timer to run out as well.
    lobby.world.Advance(4.3);
    EXPECT_EQ(Closed(LevelUp), "closed");
    ASSERT_EQ(Closed(LeagueUp), "shown") << "online, the level-up chains when its timer ends";
    EXPECT_EQ(lobby.Label(LeagueUp + "PopupBG/Content/League"), "Welcome to <color=#F7D607>\"GOLD\"</color> League");
    lobby.world.Advance(4.5);
    EXPECT_EQ(Closed(LeagueUp), "closed") << "the league-up auto-hides too";

    lobby.game->isOnline = false;
    lobby.Show(Screens::LevelUp);
    // A new league is given here too, so it is the lost connection alone that keeps the league-up
    // from opening.
    levelUp->SetLevelUpData(500, 0, 3, 90000, false);
    ASSERT_TRUE(lobby.Click(LevelUp + "Holder/Close"));
    lobby.world.Step(30);
    EXPECT_EQ(Closed(LevelUp), "closed");
    EXPECT_EQ(Closed(LeagueUp), "closed") << "offline the chain stops after the level-up";

    LevelUpUI* leagueUp = LevelUpUI::Existing(Screens::LeagueUp);
    // Fills the texts with the second league although the popup is closed. The table holds indexes
    // 0 to 6, so 7 and -1 lie just outside either end and have to leave those texts as they are.
    leagueUp->SetLeagueUpData(1, 5, false);
    const std::string before = lobby.Label(LeagueUp + "PopupBG/Content/League");
    leagueUp->SetLeagueUpData(7, 5, false);
    leagueUp->SetLeagueUpData(-1, 5, false);
    EXPECT_EQ(lobby.Label(LeagueUp + "PopupBG/Content/League"), before) << "a league outside the table fills nothing";
}

TEST_F(LeagueLevelUpPopupTest, AnAutoHideTimerIsReleasedWhenThePlayerClosesFirst)
{
    OpenWithLeagues();
    LevelUpUI* levelUp = LevelUpUI::Existing(Screens::LevelUp);
    // The number of timers already handed out once the lobby is open. The checks below compare
    // against it, so timers the lobby itself uses do not disturb them.
    const std::size_t free = TimerPool::Instance().HandedOutCount(TimerPool::TimerType::ScenePool);
    lobby.Show(Screens::LevelUp);
    // A league of -1 means no new league, so closing ends here and no league-up with a timer of
    // its own follows.
    levelUp->SetLevelUpData(500, 0, -1, -1, true);
    EXPECT_EQ(TimerPool::Instance().HandedOutCount(TimerPool::TimerType::ScenePool), free + 1);
    ASSERT_TRUE(lobby.Click(LevelUp + "Holder/Close"));
    // No frame runs between the click and this check: the timer has to go back at the click
    // itself, not when the popup has finished closing.
    EXPECT_EQ(TimerPool::Instance().HandedOutCount(TimerPool::TimerType::ScenePool), free);
    // Runs past the time at which the auto-hide would have fired, to show that nothing happens to
    // the closed popup.
    lobby.world.Advance(5);
    EXPECT_EQ(Closed(LevelUp), "closed");
}

TEST_F(LeagueLevelUpPopupTest, TheWelcomeBonusOfANewPlayerCreditsItsChipsOnce)
{
    OpenWithLeagues();
    lobby.User().Chips(100);
    lobby.User().Coins(1);
    lobby.User().currentLeague = 1;
    // The bonus carries 25000 chips and 40 coins. Only the chips reach the balance, 100 + 25000 =
    // 25100, and the coins stay at 1.
    LobbyModel::Instance().AddPendingBonus(LobbyModel::BonusData(LobbyModel::BonusType::Welcome, 25000, 40));
    LobbyModel::Instance().ShowPendingBonus();
    lobby.world.Step(20);
    ASSERT_EQ(Closed(Welcome), "shown");
    const std::string content = Welcome + "PopupBG/Content/";
    EXPECT_EQ(lobby.Label(content + "League"), "Welcome to <color=#F7D607>\"BRONZE\"</color> League");
    EXPECT_EQ(lobby.Label(content + "ChipsBG/Value"), "25K");
    EXPECT_EQ(lobby.Sprite(content + "ChipsBG/Chips"), "Art/Chips/25K") << "the chip beside the amount shows it";
    ASSERT_TRUE(lobby.Click(content + "Start"));
    // Start has already taken the bonus, so this click on the other button must not credit it
    // again; whether the click lands at all is left open.
    lobby.Click(Welcome + "PopupBG/Close");
    lobby.world.Step(40);
    EXPECT_EQ(Closed(Welcome), "closed");
    EXPECT_EQ(lobby.User().Chips(), 25100);
    EXPECT_EQ(lobby.User().Coins(), 1) << "the welcome coins are not added";
    EXPECT_EQ(lobby.User().bonusCoins, 0);
    EXPECT_FALSE(LobbyModel::Instance().currentBonus.has_value());
}

} // namespace
