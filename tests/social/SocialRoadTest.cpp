/*
 * Plays the social features of the lobby from click to wire: a SocialRun clicks and types in the
 * real popups, and a scripted lobby receives the lines that result. The login tests go through
 * LinkFromPopup, which follows the old connection's exit and the new one's start before the
 * sign-in line is expected. The long test walks through the popups in turn within one run, so a
 * name set in the profile reappears in later lines. The last test draws the same popups offscreen
 * and saves pictures of them.
 */
#include "SocialWorld.h"

#include "core/GameData.h"
#include "core/PlayerPrefData.h"
#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"
#include "core/UserDetails.h"
#include "net/LobbyLeagueEntry.h"
#include "engine/ui/Button.h"
#include "social/FacebookManager.h"
#include "support/TempDir.h"

#include "engine/backend/sdl/SdlRenderBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Screens = ScreenManager::UIScreens;
using Outcome = eng::ServiceOutcome;
// Plain character pointers, so each use below wraps them in std::string before a path is added.
constexpr const char* Link = "Canvas/Popups/LinkAccountPopup";
constexpr const char* Profile = "Canvas/Popups/ProfilePopup/PopupBG/Content";
constexpr const char* Settings = "Canvas/Popups/SettingsPopup/BG";
constexpr const char* Rate = "Canvas/Popups/RateUsPopup/PopupBG/Content";
constexpr const char* Report = "Canvas/Popups/ReportIssuePopup/PopupBG/Content";
constexpr const char* Friend = "Canvas/Popups/AddFriendPopup/PopupBG/Content";

// Gives the live record of the game model by reference: what a test writes here is what a popup
// shown afterwards reads.
UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

class SocialRoadLobbyPort : public ::testing::Test {
protected:
    SocialRoadLobbyPort()
    {
        // Answers the heartbeat for as long as a test runs and sets aside lines no test here asks
        // about, which also keeps them out of the way of the pending count.
        lobby.Reply("pulse#", "pulse#");
        lobby.Ignore("pntoken#.*");
        lobby.Ignore("ftue#.*");
    }

    // Starts a player's Facebook login from the link popup: "exit#", then a new connection's start-up.
    void LinkFromPopup(SocialRun& run)
    {
        run.Show(Screens::LinkAccount);
        // Counted before the click, because ExpectExitAndNewStart needs the old number to
        // recognise the new connection.
        const std::size_t clients = lobby.ClientCount();
        run.Click(std::string(Link) + "/PopupBG/Content/FacebookLink");
        run.ExpectExitAndNewStart(clients);
        run.Run(0.2);
        // Answers the new connection's version question; the callers expect the sign-in line only
        // after this.
        run.Deliver("verUpgrade#NO");
    }

    ScriptedServer lobby{ScriptedServer::LobbyPort};
};

TEST_F(SocialRoadLobbyPort, AGuestLinksFacebookWithHisUserCodeAndLogsOutToAGuestAgain)
{
    SocialRun run(lobby);
    run.facebook->SetLoginOutcome(Outcome::Success);
    run.ToLobby();
    GameModelFactory::Instance().gameData.socialConvertionChips = 25000;
    run.Show(Screens::LinkAccount);
    // The 25000 chips set above are shown shortened, as 25K.
    EXPECT_EQ(run.TextAt(std::string(Link) + "/PopupBG/Content/GetFreeContainer/Text"),
              "Get <size=20><b>25K</b></size> FREE CHIPS");

    LinkFromPopup(run);
    const std::string signIn = lobby.ExpectMatch("socSignIn#FirstName:Sandbox,LastName:Player,.*");
    EXPECT_NE(signIn.find(",Fbid:100000000000001,"), std::string::npos) << signIn;
    // The space after UC42 ends the field, so a longer code that merely begins the same way would
    // not match.
    EXPECT_NE(signIn.find(",uCode:UC42 "), std::string::npos) << "the guest's code links the accounts: " << signIn;
    EXPECT_NE(signIn.find(",imageUrl:https://graph.facebook.com/100000000000001/picture?width=300,"), std::string::npos);
    EXPECT_EQ(PlayerPrefData::GetStringValue(PlayerPrefData::FBEmail), "sandbox.player@example.com");
    // The address has just been found in the stored settings, which is where it belongs; neither
    // it nor the access token may turn up in any log line.
    for (const std::string& line : run.world.LogLines()) {
        EXPECT_EQ(line.find("sandbox.player@example.com"), std::string::npos) << "personal data logged: " << line;
        EXPECT_EQ(line.find("sandbox-access-token"), std::string::npos) << "token logged: " << line;
    }

    // Logout from the settings: "exit#", the stored identity is gone and the guest signs in.
    run.Run(1);
    run.Show(Screens::Settings);
    EXPECT_EQ(run.TextAt(std::string(Settings) + "/Facebook/Text"), "LOGOUT");
    // Logging out also replaces the connection, so the clients are counted anew before the click.
    const std::size_t clients = lobby.ClientCount();
    run.Click(std::string(Settings) + "/Facebook");
    // "NA" is the stored form of no value. The checks come before the new start is awaited, so the
    // identity must be gone by the time that connection signs in.
    EXPECT_EQ(PlayerPrefData::GetStringValue(PlayerPrefData::FbId), "NA");
    EXPECT_EQ(PlayerPrefData::GetStringValue(PlayerPrefData::FbImageUrl), "NA");
    EXPECT_EQ(PlayerPrefData::GetStringValue(PlayerPrefData::FBEmail), "NA");
    EXPECT_FALSE(run.facebook->IsLoggedIn());
    run.ExpectExitAndNewStart(clients);
    run.Run(0.2);
    run.Deliver("verUpgrade#NO");
    // The guest comes back under the same user code, UC42, and so keeps his account.
    EXPECT_FALSE(lobby.ExpectMatch("gstSignIn#.*uCode:UC42,.*").empty());
}

// Every outcome of a player's login that gives no profile still ends with a new connection and a sign-in.
TEST_F(SocialRoadLobbyPort, ACancelledFailedOrProfilelessLoginSignsInAgain)
{
    struct Case {
        Outcome login;
        Outcome graph;
        const char* expectedSignIn;
    };
    // Login and profile are separate answers. A cancelled or failed login falls back to the guest
    // sign-in, but when only the profile fails the Facebook id is known, and the sign-in stays
    // social with NA for the name.
    for (const Case& c : {Case{Outcome::Cancel, Outcome::Success, "gstSignIn#.*"},
                          Case{Outcome::Fail, Outcome::Success, "gstSignIn#.*"},
                          Case{Outcome::Success, Outcome::Fail, "socSignIn#FirstName:NA,.*,Fbid:100000000000001,.*uCode:UC42 "}}) {
        SCOPED_TRACE(std::string(eng::ServiceOutcomeName(c.login)) + " / " + std::string(eng::ServiceOutcomeName(c.graph)));
        // A new run for each case on the one lobby of the fixture.
        SocialRun run(lobby);
        run.facebook->SetLoginOutcome(c.login);
        run.facebook->SetGraphOutcome(c.graph);
        run.ToLobby();
        LinkFromPopup(run);
        EXPECT_FALSE(lobby.ExpectMatch(c.expectedSignIn).empty());
        // The old client has to be gone before the next case connects, or its lines and its count
        // would mix with the new ones.
        lobby.CloseClient();
        lobby.WaitClientClosed();
    }
}

TEST_F(SocialRoadLobbyPort, ProfileSettingsRatingReportAndReferralSendTheirLines)
{
    SocialRun run(lobby);
    run.ToLobby();
    User().refCode = "OWNCODE";
    // The entry's id 1 matches currentLeague below, and the profile shows that league as BRONZE.
    GameModelFactory::Instance().gameData.leagueData = {LobbyLeagueEntry::Parse("i:1$h:1000@1$p:10$f:5$r:25000@2$lu:50000@5$lv:1000@1$a:1$b:10")};
    User().currentLeague = 1;

    // Profile: a refused name sends nothing; a new avatar and name go out once on closing.
    run.Show(Screens::Profile);
    const int avatar = User().AvatarID();
    EXPECT_EQ(run.TextAt(std::string(Profile) + "/LeagueIcon/Text"), "BRONZE");
    // Digits alone are no name, and the colon of the next try would split the picChange line,
    // where it divides avatar and name.
    run.Type(std::string(Profile) + "/PlayerName", "12345");
    EXPECT_TRUE(run.At(std::string(Profile) + "/NameError").ActiveSelf());
    run.Type(std::string(Profile) + "/PlayerName", "Bad:Name");
    EXPECT_TRUE(run.At(std::string(Profile) + "/NameError").ActiveSelf());
    run.Type(std::string(Profile) + "/PlayerName", "Lucky Dan");
    EXPECT_FALSE(run.At(std::string(Profile) + "/NameError").ActiveSelf());
    // Picks an avatar that differs from the present one, 4 for a player who has 3 and 3 for
    // everyone else, so that there is a change to send.
    const int other = avatar == 3 ? 4 : 3;
    run.Click(std::string(Profile) + "/PlayerIconContainer/ChangePic");
    run.Click(std::string(Profile) + "/ProfilePicContainer/Scroll View/Viewport/Content/" + std::to_string(other));
    run.Click(std::string(Profile) + "/Okay");
    // Avatar and name travel together in a single line, sent by Okay and not by the separate
    // edits.
    EXPECT_EQ(lobby.ExpectLine("picChange#" + std::to_string(other) + ":Lucky Dan"), "picChange#" + std::to_string(other) + ":Lucky Dan");
    run.Run(1);
    ScreenManager::Instance()->BackButtonHandler();
    run.Run(0.5);
    // Leaving by the back key is a second way to close the popup and must not repeat the line.
    EXPECT_EQ(lobby.PendingLines(), 0u) << "the back key after Okay sends nothing again";

    // Settings: switches flip the stored values at once.
    PlayerPrefData::SetIntValue(PlayerPrefData::Sound, 2);
    run.Show(Screens::Settings);
    EXPECT_EQ(run.TextAt(std::string(Settings) + "/Sound/Text"), "SOUND ON");
    EXPECT_EQ(run.TextAt(std::string(Settings) + "/Facebook/Text"), "LOGIN");
    run.Click(std::string(Settings) + "/Sound");
    run.Click(std::string(Settings) + "/Music");
    // The fallback is 1, so a value that was never stored would fail here and not pass as switched
    // off.
    EXPECT_EQ(PlayerPrefData::GetIntValue(PlayerPrefData::Sound, 1), 0);
    EXPECT_EQ(PlayerPrefData::GetIntValue(PlayerPrefData::Music, 1), 0);
    EXPECT_EQ(run.TextAt(std::string(Settings) + "/Music/Text"), "MUSIC OFF");
    EXPECT_TRUE(run.At(std::string(Settings) + "/Music/Off").ActiveSelf());

    // Rating: two then four stars; a rating goes out and the store page opens.
    ScreenManager::Instance()->GoBack();
    run.Run(0.5);
    run.Show(Screens::RateUs);
    // Two stars offer the report button in place of the rating; the tap on four afterwards takes
    // that back and fills the stars up to the fourth only.
    run.Click(std::string(Rate) + "/Stars/2");
    EXPECT_TRUE(run.At(std::string(Rate) + "/Report").ActiveSelf());
    EXPECT_FALSE(run.At(std::string(Rate) + "/RateUs").ActiveSelf());
    run.Click(std::string(Rate) + "/Stars/4");
    EXPECT_FALSE(run.At(std::string(Rate) + "/Report").ActiveSelf());
    EXPECT_TRUE(run.At(std::string(Rate) + "/Stars/4/Filled").ActiveSelf());
    EXPECT_FALSE(run.At(std::string(Rate) + "/Stars/5/Filled").ActiveSelf());
    run.Click(std::string(Rate) + "/RateUs");
    // The line starts with the name given in the profile step and ends with the number of stars.
    EXPECT_FALSE(lobby.ExpectMatch("rateUs#Lucky Dan:NA:NA:NA:NA:4").empty());

    // Issue report: nothing without an issue; the comment loses its separators and line breaks.
    run.Run(1);
    // The list is filled before the popup is shown, and the clicks below pick from it by number.
    GameModelFactory::Instance().gameData.rateUsIssues = {"Game is slow", "Chips missing", "Other"};
    run.Show(Screens::ReportIssue);
    run.Click(std::string(Report) + "/Submit");
    EXPECT_EQ(run.TextAt(std::string(Report) + "/Panels/Report/Text"), "Please select atleast one option to report!");
    // The second choice replaces the first: the expected line carries 2 and no trace of 1.
    run.Click(std::string(Report) + "/Panels/Report/IssueContainer/1");
    run.Click(std::string(Report) + "/Panels/Report/IssueContainer/2");
    // The colon becomes a space and the line break vanishes, so the text arrives as "lost
    // chipsreportIssue#x" and its second half cannot pass for a line of its own. The # may stay
    // inside a comment.
    run.Type(std::string(Report) + "/Panels/Report/DescriptionField", "lost:chips\nreportIssue#x");
    run.Click(std::string(Report) + "/Submit");
    EXPECT_FALSE(lobby.ExpectMatch("reportIssue#Lucky Dan:[^:]*:2:NA:lost chipsreportIssue#x").empty());

    // Referral: empty and own codes are refused; a friend's code goes out cleaned.
    run.Run(1);
    run.Show(Screens::AddFriend);
    EXPECT_EQ(run.TextAt(std::string(Friend) + "/Copy/Code"), "OWNCODE");
    EXPECT_EQ(run.TextAt(std::string(Friend) + "/Header2BG/Text"), "GET UP TO <b>25K</b> FOR FREE !!");
    // Tries the empty field first and the player's own code next.
    run.Click(std::string(Friend) + "/Redeem/Redeem");
    run.Type(std::string(Friend) + "/Redeem/FriendCode", "OWNCODE");
    run.Click(std::string(Friend) + "/Redeem/Redeem");
    run.Type(std::string(Friend) + "/Redeem/FriendCode", "FRIEND\r\n7");
    run.Click(std::string(Friend) + "/Redeem/Redeem");
    EXPECT_EQ(lobby.ExpectLine("ReferralCode#FRIEND7"), "ReferralCode#FRIEND7");
    // The line's separators cannot reach the wire inside a code.
    run.Type(std::string(Friend) + "/Redeem/FriendCode", "FR:IE#ND,8");
    run.Click(std::string(Friend) + "/Redeem/Redeem");
    EXPECT_EQ(lobby.ExpectLine("ReferralCode#FRIEND8"), "ReferralCode#FRIEND8");
    const auto& dialogs = PopupQueueManager::Existing()->Dialogs();
    // Two tries were refused above, so at least two dialogs are expected.
    ASSERT_GE(dialogs.size(), 2u);
}

} // namespace

namespace {

// The popups as a player sees them, written where SOCIAL_SNAPSHOTS points (a temporary folder otherwise).
TEST_F(SocialRoadLobbyPort, PopupSnapshots)
{
    SocialRun run(lobby);
    std::string error;
    auto backend = eng::SdlRenderBackend::CreateOffscreen({1920, 1080}, error);
    ASSERT_TRUE(backend) << error;
    // Keeps a plain pointer for the snapshots, since the move below hands ownership to the
    // application and leaves backend empty.
    eng::SdlRenderBackend* screen = backend.get();
    // Set before the lobby is entered, so that the scene is drawn by this renderer from the start.
    run.world.App().SetRenderBackend(std::move(backend));
    run.ToLobby();
    User().refCode = "VC7Q2K";
    User().currentLevel = 7;
    User().nextLevel = 8;
    // The amounts fit each other: 1400 earned and 600 still required make the 2000 of the level.
    User().currentXp = 1400;
    User().requiredXp = 600;
    User().levelUpXp = 2000;
    GameModelFactory::Instance().gameData.socialConvertionChips = 50000;
    GameModelFactory::Instance().gameData.leagueData = {LobbyLeagueEntry::Parse("i:1$h:1000@1$p:10$f:5$r:25000@2$lu:50000@5$lv:1000@1$a:1$b:10")};
    User().currentLeague = 1;
    GameModelFactory::Instance().gameData.rateUsIssues = {"Game is slow", "Chips missing", "Cannot join a table",
                                                           "Other"};
    TempDir fallback;
    const char* dir = std::getenv("SOCIAL_SNAPSHOTS");
    const std::filesystem::path folder = dir != nullptr ? std::filesystem::path(dir) : fallback.Path();
    struct Shot {
        Screens screen;
        const char* file;
    };
    for (const Shot& shot : {Shot{Screens::Settings, "settings.png"}, Shot{Screens::LinkAccount, "link.png"},
                             Shot{Screens::Profile, "profile.png"}, Shot{Screens::RateUs, "rate.png"},
                             Shot{Screens::ReportIssue, "report.png"}, Shot{Screens::AddFriend, "referral.png"}}) {
        run.Show(shot.screen);
        // Three of the screens are put into a state worth seeing before the picture: the open
        // avatar choice here, which gets 1.2 seconds to appear, then a rating and a chosen issue.
        if (shot.screen == Screens::Profile) {
            run.Click(std::string(Profile) + "/PlayerIconContainer/ChangePic");
            run.Run(1.2);
        }
        if (shot.screen == Screens::RateUs) {
            run.Click(std::string(Rate) + "/Stars/4");
        }
        if (shot.screen == Screens::ReportIssue) {
            run.Click(std::string(Report) + "/Panels/Report/IssueContainer/2");
        }
        run.Run(0.3);
        // Passes when the picture could be written; its content is for the eye and is not
        // compared.
        EXPECT_TRUE(screen->Snapshot(folder / shot.file)) << shot.file;
        // Each popup is closed and given 0.6 seconds to leave, so that it does not show in the
        // next picture.
        ScreenManager::Instance()->GoBack();
        run.Run(0.6);
    }
}

} // namespace
