// The header bar's own rules on the real lobby scene: offline values and the reload, the sale icon, the
// footer icons whose screens come later, the rating prompt, the developer panel, and the label forms.
#include "HudTestWorld.h"

#include "core/GameData.h"
#include "core/PlayerPrefData.h"
#include "core/PopupWindow.h"
#include "core/ShopData.h"
#include "core/UIScreen.h"
#include "lobby/TimedBonus.h"

#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

// Checks the lobby header bar in two ways: the static rules of HudUI and TimedBonus are called
// directly with fixed values, and the lobby scene is driven by clicks and simulated time through
// HudTestWorld, whose first argument chooses online or offline play. The scene tests read results
// back as label texts, visibility and the user's balance. A test that needs an extra screen loads
// the scene, registers the screen and then steps; the others use OpenLobby. Preferences and sale
// data are set before the lobby opens, because the bar acts on them in its first frames.
std::string HudPath(const std::string& path) { return std::string(HudTestWorld::Hud) + path; }

TEST(HudLabelsTest, TimeLeftShowsWholeMinutesAndSeconds)
{
    // Minutes are not carried into hours, so 5400 seconds read "90:00". A fraction is cut, not
    // rounded (59.9 gives "00:59"), and a time below zero reads as "00:00" instead of showing a
    // minus sign.
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{330.0f, "05:30"}, {1440.0f, "24:00"}, {5400.0f, "90:00"}, {59.9f, "00:59"}, {0.0f, "00:00"},
                 {-1440.0f, "00:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TimedBonus::TimeLeftText(c.seconds), c.text) << c.seconds;
    }
}

TEST(HudRulesTest, SaleIconRule)
{
    // The third argument is the sale limit and the fourth the balance. The limit is inclusive:
    // 100,000 chips still show the icon and 100,001 hide it. Either flag being false hides it even
    // at 100 chips.
    EXPECT_TRUE(HudUI::IsSaleShown(true, true, 100000, 100000));
    EXPECT_FALSE(HudUI::IsSaleShown(true, true, 100000, 100001));
    EXPECT_FALSE(HudUI::IsSaleShown(false, true, 100000, 100));
    EXPECT_FALSE(HudUI::IsSaleShown(true, false, 100000, 100));
}

TEST(HudRulesTest, DeveloperAmountsAreCappedAndUnreadableTextIsZero)
{
    // Two different outcomes for large input: 20,000,000 is readable and gets capped at
    // 10,000,000, while 99,999,999,999 does not fit 32 bits and counts as unreadable, so it gives
    // 0 and not the cap.
    EXPECT_EQ(HudUI::DeveloperAmount("abc"), 0);
    EXPECT_EQ(HudUI::DeveloperAmount("20000000"), 10000000);
    EXPECT_EQ(HudUI::DeveloperAmount("1234"), 1234);
    EXPECT_EQ(HudUI::DeveloperAmount("-5"), 0);
    EXPECT_EQ(HudUI::DeveloperAmount("99999999999"), 0);
}

TEST(HudRulesTest, RatingPromptAfterAWinAndItsDays)
{
    // One reading of the clock serves the whole table, so the ages are exact: with a limit of 3
    // days, 2 days ago is too soon and 4 days ago is due again.
    const std::time_t now = std::time(nullptr);
    const std::string twoDaysAgo = HudUI::DateText(now - 2 * 24 * 3600);
    const std::string fourDaysAgo = HudUI::DateText(now - 4 * 24 * 3600);
    const struct {
        std::string shown;
        std::string win;
        bool due;
    } cases[] = {
        {"NA", "win", true},
        {"NA", "NA", false},
        {twoDaysAgo, "win", false},
        {fourDaysAgo, "win", true},
        // Another build's locale-dependent text reads as never shown.
        {"12/18/2026 5:06:08 PM", "win", true},
        {"0001-01-01T00:00:00", "win", true},
        {"2026-13-01T00:00:00", "win", true},
        // A value other than "win" passes the date test; ShowRateus then shows nothing.
        {"NA", "lost", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HudUI::IsRateUsDue(c.shown, c.win, now, 3), c.due) << c.shown << " " << c.win;
    }
    // The stored text must keep whole seconds through writing and reading. The "T" between date
    // and time is part of the form; with a space there, parsing yields no value.
    EXPECT_EQ(HudUI::ParseDate(HudUI::DateText(now)), now);
    EXPECT_FALSE(HudUI::ParseDate("2026-01-01 00:00:00"));
}

// GoogleTest builds a new fixture for every test, so each offline test starts from its own
// HudTestWorld.
class HudOfflineTest : public ::testing::Test {
protected:
    HudTestWorld hud{false};
};

TEST_F(HudOfflineTest, TheHeaderShowsTheOfflineBalanceAndTheReload)
{
    hud.OpenLobby();
    EXPECT_EQ(hud.Label(HudPath("HudBG/PlayerIcon/Name")), "Guest");
    EXPECT_EQ(hud.Label(HudPath("HudBG/ChipsBG/Chips")), "500K");
    EXPECT_EQ(hud.Label(HudPath("HudBG/DeliverBonus/Text")), "Offline");
    EXPECT_FALSE(hud.Interactable(HudPath("HudBG/DeliverBonus")));
    EXPECT_FALSE(hud.Shown(HudPath("HudBG/ChipsBG/AddChips")));
    EXPECT_TRUE(hud.Shown(HudPath("HudBG/ChipsBG/ReloadChips")));
    EXPECT_FALSE(hud.Interactable(HudPath("HudBG/ChipsBG/ReloadChips"))) << "500,000 chips: nothing to reload";
    for (const char* icon : {"Footer/Layout/VideoAd", "Footer/Layout/Leaderboard", "Footer/Layout/League",
                             "Footer/Layout/AddFriend", "Footer/Layout/Facebook", "HudBG/HeaderLeague", "Footer/Sale"}) {
        EXPECT_FALSE(hud.Shown(HudPath(icon))) << icon;
    }
    EXPECT_TRUE(hud.Shown(HudPath("OfflineToolTip")));
    // The tooltip goes away by itself; 5.2 simulated seconds are enough to see it gone without a
    // click.
    hud.world.Advance(5.2);
    EXPECT_FALSE(hud.Shown(HudPath("OfflineToolTip")));

    // Below the offline balance the reload restores it.
    HudTestWorld::User().Chips(499999);
    // The balance was changed behind the bar's back, so the button has to be evaluated again
    // before the click. One chip below 500,000 is already enough to enable it.
    hud.Bar()->EnableReloadButton();
    ASSERT_TRUE(hud.Click(HudPath("HudBG/ChipsBG/ReloadChips")));
    EXPECT_EQ(HudTestWorld::User().Chips(), 500000);
    EXPECT_EQ(hud.Label(HudPath("HudBG/ChipsBG/Chips")), "500K");
    EXPECT_FALSE(hud.Interactable(HudPath("HudBG/ChipsBG/ReloadChips")));
}

TEST_F(HudOfflineTest, WithoutDeveloperToolsThereIsNoBalancePanel)
{
    hud.OpenLobby();
    EXPECT_FALSE(hud.Shown(HudPath("DeveloperTools")));
    // Calling the handler directly goes around the hidden button: the handler itself must refuse
    // when the developer tools are off.
    hud.Bar()->OnClick("SetChips");
    hud.world.Step();
    EXPECT_FALSE(hud.Shown(HudPath("SetChipsPanel")));
}

TEST(HudDeveloperPanelTest, TheBalancePanelSetsTheOfflineBalance)
{
    HudTestWorld hud(false, {{"developer.tools", "on"}});
    hud.OpenLobby();
    ASSERT_TRUE(hud.Shown(HudPath("DeveloperTools")));
    ASSERT_TRUE(hud.Click(HudPath("DeveloperTools/SetChips")));
    ASSERT_TRUE(hud.Shown(HudPath("SetChipsPanel")));
    // The typed texts go through the same rules as DeveloperAmount: 20,000,000 is capped at
    // 10,000,000 chips, and "abc" sets the coins to 0.
    hud.Find(HudPath("SetChipsPanel/InputChips"))->GetComponent<eng::InputField>()->SetText("20000000");
    hud.Find(HudPath("SetChipsPanel/InputCoins"))->GetComponent<eng::InputField>()->SetText("abc");
    ASSERT_TRUE(hud.Click(HudPath("SetChipsPanel/SetChips")));
    EXPECT_EQ(HudTestWorld::User().Chips(), 10000000);
    EXPECT_EQ(HudTestWorld::User().Coins(), 0);
    // The short form stays in thousands even for millions: 10,000,000 becomes "10,000K", with the
    // comma grouping the thousands.
    EXPECT_EQ(hud.Label(HudPath("HudBG/ChipsBG/Chips")), "10,000K");
    ASSERT_TRUE(hud.Click(HudPath("SetChipsPanel/CloseSetChipsPanel")));
    EXPECT_FALSE(hud.Shown(HudPath("SetChipsPanel")));
}

class HudOnlineTest : public ::testing::Test {
protected:
    // A stand-in for a screen of a later issue, registered before the bar's first frame.
    void AddScreen(ScreenManager::UIScreens id, const std::string& name)
    {
        eng::Object& object = eng::Object::Create(name, hud.Find("Canvas/Popups"));
        // Starts inactive, so that seeing it shown later proves that the screen manager opened it.
        object.SetActive(false);
        UIScreen& screen = object.AddComponent<UIScreen>();
        screen.thisScreen = id;
        ScreenManager::Instance()->AddScreen(id, object);
    }

    HudTestWorld hud{true};
};

TEST_F(HudOnlineTest, FooterIconsOpenTheirScreensOnceTheyExist)
{
    ASSERT_TRUE(hud.world.LoadScene("Lobby"));
    AddScreen(ScreenManager::UIScreens::Leaderboard, "LeaderboardStandIn");
    hud.world.Step(3);
    ASSERT_TRUE(hud.Click(HudPath("Footer/Layout/Leaderboard")));
    EXPECT_TRUE(hud.Shown("Canvas/Popups/LeaderboardStandIn"));

    ASSERT_TRUE(hud.Click(HudPath("Footer/Layout/League")));
    EXPECT_TRUE(hud.Shown("Canvas/Popups/LeaguePopup"));
    ASSERT_TRUE(hud.Click(HudPath("HudBG/SettingButton")));
    EXPECT_TRUE(hud.Shown("Canvas/Popups/SettingsPopup"));
    ScreenManager::Instance()->GoBack();
    hud.world.Advance(0.5);
    // The free-chips icon opens the free-chips popup with the shared countdown.
    ASSERT_TRUE(hud.Click(HudPath("Footer/Layout/VideoAd")));
    EXPECT_TRUE(hud.Shown("Canvas/Popups/FreeChipsPopup"));
    hud.server.ExpectLine("VideoReward#NA");
}

TEST_F(HudOnlineTest, OnlyWebAddressesOfTheAdvertisementsAreTaken)
{
    GameData& data = GameModelFactory::Instance().gameData;
    LobbyModel::AdRotatorDetails local;
    local.logoURL = "file:///etc/passwd";
    local.redirectionURL = "https://ads.example/local";
    LobbyModel::AdRotatorDetails web;
    web.logoURL = "https://ads.example/logo.png";
    web.redirectionURL = "javascript:alert(1)";
    data.adRotatorDetails = {local, web};
    hud.OpenLobby();
    // The logo address decides. The first entry is passed over for its file address although its
    // redirection is a web address, so the second one, at index 1, is chosen.
    EXPECT_TRUE(data.enableAdrotator);
    EXPECT_EQ(data.inhouseAdIndex, 1);
    // The slot stays hidden until the logo has been downloaded.
    EXPECT_FALSE(hud.Shown(HudPath("NativeAd")));

    // With no usable entry left, opening the lobby again must also switch the rotator off, not
    // keep the earlier choice.
    data.adRotatorDetails = {local};
    hud.OpenLobby();
    EXPECT_FALSE(data.enableAdrotator);
}

TEST_F(HudOnlineTest, SwitchingOffPlaysOfflineAndTheBonusButtonReadsOffline)
{
    hud.OpenLobby();
    auto* toggle = hud.Find(HudPath("Footer/OnlineToggle"))->GetComponent<eng::Toggle>();
    ASSERT_TRUE(toggle->IsOn());
    ASSERT_TRUE(toggle->Press());
    hud.world.Step(3);
    EXPECT_FALSE(hud.game->isOnline);
    EXPECT_TRUE(hud.game->isUserOptedOffline);
    // The log line is required only when a firebaseManager exists; without one, this check passes
    // by its second half.
    EXPECT_TRUE(hud.world.LogContains("Lobby_online_to_offline") || !hud.game->firebaseManager);
    EXPECT_FALSE(hud.Shown(HudPath("Footer/OnlineToggle/Knob")));
    EXPECT_TRUE(hud.Shown(HudPath("Footer/OnlineToggle/OffKnob"))) << "off, the switch still shows a knob";
    EXPECT_EQ(hud.Label(HudPath("HudBG/DeliverBonus/Text")), "Offline");
    EXPECT_TRUE(hud.Shown(HudPath("HudBG/ChipsBG/ReloadChips")));
    for (const PopupWindow* dialog : PopupQueueManager::Instance()->Dialogs()) {
        EXPECT_NE(dialog->title, "NETWORK") << "the player chose offline play";
    }
}

TEST_F(HudOnlineTest, TheSaleIconFollowsTheLimit)
{
    GameData& data = GameModelFactory::Instance().gameData;
    data.saleData = ShopData("chips_sale:100000:10:110000");
    data.saleLimit = 100000;
    HudTestWorld::User().Chips(100000);
    hud.OpenLobby();
    EXPECT_TRUE(hud.Shown(HudPath("Footer/Sale")));
    HudTestWorld::User().Chips(100001);
    // Setting the balance on the user does not count as a refresh here; the icon is checked after
    // the bar has been told to update.
    hud.Bar()->UpdateHudDetails();
    EXPECT_FALSE(hud.Shown(HudPath("Footer/Sale")));
}

TEST_F(HudOnlineTest, TheRatingPromptAfterAWinOnceInItsDays)
{
    PlayerPrefData::SetStringValue(HudUI::WinInfoKey, "win");
    ASSERT_TRUE(hud.world.LoadScene("Lobby"));
    AddScreen(ScreenManager::UIScreens::RateUs, "RateUsStandIn");
    hud.world.Step(3);
    EXPECT_TRUE(hud.Shown("Canvas/Popups/RateUsStandIn"));
    // Showing the prompt uses up the win: the key goes back to "NA" and the time of showing is
    // stored, which starts the waiting days.
    EXPECT_EQ(PlayerPrefData::GetStringValue(HudUI::WinInfoKey), "NA");
    const std::string shownAt = PlayerPrefData::GetStringValue(HudUI::RateUsShownKey);
    EXPECT_TRUE(HudUI::ParseDate(shownAt).has_value()) << shownAt;

    // Another win within the days: no prompt at the next lobby start.
    PlayerPrefData::SetStringValue(HudUI::WinInfoKey, "win");
    ASSERT_TRUE(hud.world.LoadScene("Lobby"));
    AddScreen(ScreenManager::UIScreens::RateUs, "RateUsStandIn");
    hud.world.Step(3);
    EXPECT_FALSE(hud.Shown("Canvas/Popups/RateUsStandIn"));
    // A win that brings no prompt is not used up. It stays stored, so a later lobby start can
    // still act on it.
    EXPECT_EQ(PlayerPrefData::GetStringValue(HudUI::WinInfoKey), "win");
}

} // namespace
