// The share buttons of the completed leaderboard, the leaderboard prize popup and the level-up and league-up
// popups, pressed in the real lobby scene signed in against a scripted lobby, with the desktop Facebook and
// share-sheet stand-ins: each sends its page through its target, logs its analytics event and, where it has
// one, its first-time-user line.
#include "SocialWorld.h"

#include "social/Social.h"
#include "support/TempDir.h"

#include "engine/platform/Platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Platform = Social::Platform;
using Type = Social::ShareType;

// Built from DefaultWebHost because this fixture sets no host of its own; the links expected below
// all start with it.
const std::string Site = std::string("https://") + Social::DefaultWebHost + "/VantrelCasino/";
const std::string Board = "Canvas/Popups/LeaderboardPopup/PopupBG/Content/";
const std::string Prize = "Canvas/Popups/LeaderboardResultPopup/PopupBG/Content/";
const std::string LevelUp = "Canvas/Popups/LevelUpPopup/Holder/";
const std::string LeagueUp = "Canvas/Popups/LeagueUpPopup/PopupBG/Content/";

// Two leagues: Bronze for levels 1 to 10, Silver for 11 to 20.
const char* LeagueTable = "LRDAck#i:1$h:1000@0$p:5$f:1$r:2000@0$lu:50000@0$lv:300@0$a:1$b:10,"
                          "i:2$h:2000@0$p:10$f:2$r:4000@0$lu:100000@0$lv:600@0$a:11$b:20";

// Each test drives a SocialRun against the scripted lobby. Press is the main step: it clears the
// log, clicks, collects the lobby's lines and returns what the share sheet received, while Logged,
// FacebookShared and Sent look at the other traces of the same click.
class ShareButtonsLobbyPort : public ::testing::Test {
protected:
    ShareButtonsLobbyPort()
    {
        lobby.Reply("pulse#", "pulse#");
        lobby.Ignore("pntoken#.*");
        lobby.AllowUnread();
        // The device's network as the application's "--set network=on" makes it: the loopback lobby counts.
        platform.reachability.SetForced(true);
        // The reset has to come before the pictures are stored, or it would drop them with the old
        // instance.
        Social::ResetInstance();
        // The web site's share pictures stand ready, as after the popups' own pre-loading.
        for (Type type : {Type::Leaderboard, Type::LevelUp, Type::LeagueUp}) {
            // Two by two pixels of four bytes each make the 16 bytes of rgba. With a picture
            // already in the map a share has no download to wait for.
            auto picture = std::make_shared<eng::Picture>();
            picture->width = 2;
            picture->height = 2;
            picture->rgba.assign(16, 0xC0);
            Social::Instance().images[Social::GetImageUrl(Platform::Others, type)] = picture;
        }
        run = std::make_unique<SocialRun>(lobby);
        // Names WhatsApp as an installed app and leaves every other setting at its fallback.
        run->share->Configure([](std::string_view key, std::string_view fallback) {
            return std::string(key == "share.installed" ? "com.whatsapp" : fallback);
        });
    }
    ~ShareButtonsLobbyPort() override
    {
        // The run goes first, while the lobby and the Social instance it works with still exist;
        // the reset then keeps the pictures out of the next test.
        run.reset();
        Social::ResetInstance();
    }

    // Presses a share button; returns what reached the share sheet ("" for none) and keeps the lobby's lines.
    std::string Press(const std::string& path)
    {
        // The sheet keeps its earlier requests, so a new one shows only as a larger count; a
        // Facebook share leaves the count as it was and gives "".
        const std::size_t before = run->share->Shared().size();
        // Log checks after a Press therefore see that press alone, and must come before the next
        // one.
        run->world.ClearLog();
        run->Click(path);
        run->Run(0.1);
        // Reads until 50 ms pass without a line. The lines are added to those of earlier presses,
        // so Sent can be asked once at the end of a series.
        while (std::optional<std::string> line = lobby.NextLine(50ms)) {
            sent.push_back(*line);
        }
        const auto& shared = run->share->Shared();
        if (shared.size() == before) {
            return "";
        }
        const eng::ShareSheet::Request& request = shared.back();
        EXPECT_EQ(request.subject, "Vantrel Casino");
        EXPECT_EQ(request.attachedFile.filename().string(), "shared img.png");
        // A request aimed at one app reads "<text> to com.whatsapp"; one for the open sheet is the
        // bare text.
        return request.text + (request.targetPackage.empty() ? "" : " to " + request.targetPackage);
    }
    bool Logged(const std::string& text) { return run->world.LogContains(text); }
    bool FacebookShared(const std::string& page)
    {
        return Logged("Facebook sandbox: would share link " + Site + page + " titled \"Vantrel Casino\"");
    }
    // Compares whole lines, case included; a part of a line does not count.
    bool Sent(const std::string& line) const
    {
        for (const std::string& each : sent) {
            if (each == line) {
                return true;
            }
        }
        return false;
    }

    // The order matters: the platform uses the folder, the scope refers to the platform, and the
    // run needs the lobby. Destruction goes the other way round.
    TempDir dir;
    eng::Platform platform{dir.Path(), "1.0", "com.vantrel.test"};
    eng::Platform::Scope platformScope{platform};
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    std::unique_ptr<SocialRun> run;
    std::vector<std::string> sent;
};

TEST_F(ShareButtonsLobbyPort, TheLeaderboardAndItsPrizePopupShareTheLeaderboardPage)
{
    run->ToLobby();
    run->Deliver(LeagueTable);
    // The sign-in's leaderboard prize (rank 3) opens the prize popup.
    run->Run(2);
    ASSERT_TRUE(run->At("Canvas/Popups/LeaderboardResultPopup").ActiveInHierarchy());
    // WhatsApp and the plain share button send the same link with the player's code UC42; only the
    // target package differs.
    EXPECT_EQ(Press(Prize + "WhatsApp"), Site + "lbshare.php?req_type=RE&val=UC42 to com.whatsapp");
    EXPECT_EQ(Press(Prize + "Share"), Site + "lbshare.php?req_type=RE&val=UC42");
    EXPECT_EQ(Press(Prize + "FBShare"), "") << "Facebook shares through its own dialog";
    // Unlike the two links above, this one carries the rank as param and not the player's code.
    EXPECT_TRUE(FacebookShared("lbshare.php?param=3")) << "the Facebook page shows the kept rank";
    run->Click(Prize + "Back");
    run->Run(1);

    run->Show(ScreenManager::UIScreens::Leaderboard);
    // Moves the board from live to completed, whose share button the next line requires.
    run->Click(Board + "LiveToggle/Slider/Handle Slide Area/Handle");
    ASSERT_TRUE(run->At(Board + "DataCompleted/Share").ActiveInHierarchy()) << "the completed board offers a share";
    EXPECT_EQ(Press(Board + "DataCompleted/Share"), Site + "lbshare.php?req_type=RE&val=UC42");
    EXPECT_TRUE(Logged("Analytics sandbox: event Completed_ALB_popup_share_click"));
    // The Global tab shares the same link, so the event name, GLB in place of ALB, is what tells
    // the two tabs apart.
    run->Click(Board + "Tabs/Global");
    EXPECT_EQ(Press(Board + "DataCompleted/Share"), Site + "lbshare.php?req_type=RE&val=UC42");
    EXPECT_TRUE(Logged("Analytics sandbox: event Completed_GLB_popup_share_click"));
}

TEST_F(ShareButtonsLobbyPort, TheLevelUpAndLeagueUpPopupsShareTheirOrdinalToFacebook)
{
    run->ToLobby();
    run->Deliver(LeagueTable);
    run->Run(2);
    // The sign-in's leaderboard prize goes first.
    run->Click(Prize + "Back");
    run->Run(1);
    // One line brings both popups: level 12 lies in Silver, which starts at 11 in LeagueTable, and
    // NxtLg:2 names that league.
    run->Deliver("LLUP#DName:Player7,NextLvl:12@LvlChBns:10000,LvlCoBns:0@LgChBns:100000,LgCoBns:0,NxtLg:2");
    run->Run(0.5);
    ASSERT_TRUE(run->At("Canvas/Popups/LevelUpPopup").ActiveInHierarchy());

    EXPECT_EQ(Press(LevelUp + "FBShare"), "");
    // The level 12 of the message becomes "12th": a rule that looked at the last digit alone would
    // take the ending of 2.
    EXPECT_TRUE(FacebookShared("levelup.php?param=12th")) << "never \"12nd\"";
    EXPECT_TRUE(Logged("Analytics sandbox: event Level_up_popup_FB_tap"));
    EXPECT_EQ(Press(LevelUp + "WhatsApp"), Site + "levelup.php?req_type=RE&val=UC42 to com.whatsapp");
    EXPECT_TRUE(Logged("Analytics sandbox: event Level_up_popup_WA_tap"));
    EXPECT_EQ(Press(LevelUp + "Share"), Site + "levelup.php?req_type=RE&val=UC42");
    EXPECT_TRUE(Logged("Analytics sandbox: event Level_up_popup_more_tap"));
    // All three lines are looked up after the last press, since sent has kept them. The match is
    // exact, so the names here must stay letter for letter as the game sends them.
    EXPECT_TRUE(Sent("FTUE#Lobby_Levelup_popup_FB_click"));
    EXPECT_TRUE(Sent("FTUE#Lobby_levelup_popup_WA_click"));
    EXPECT_TRUE(Sent("FTUE#Lobby_Leveup_popup_more_click"));

    // The league-up popup waits behind this one and appears only once it is closed; no further
    // line from the lobby is needed.
    run->Click(LevelUp + "Close");
    run->Run(0.5);
    ASSERT_TRUE(run->At("Canvas/Popups/LeagueUpPopup").ActiveInHierarchy());
    EXPECT_EQ(Press(LeagueUp + "FBShare"), "");
    // League 2 takes "2nd", the ending that level 12 must not have.
    EXPECT_TRUE(FacebookShared("leagueup.php?param=2nd"));
    EXPECT_TRUE(Logged("Analytics sandbox: event League_up_popup_FB_tap"));
    EXPECT_EQ(Press(LeagueUp + "WhatsApp"), Site + "leagueup.php?req_type=RE&val=UC42 to com.whatsapp");
    EXPECT_TRUE(Logged("Analytics sandbox: event League_up_popup_WA_tap"));
    EXPECT_EQ(Press(LeagueUp + "Share"), Site + "leagueup.php?req_type=RE&val=UC42");
    EXPECT_TRUE(Logged("Analytics sandbox: event League_up_popup_more_tap"));
}

} // namespace
