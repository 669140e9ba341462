// An end-to-end run of the casino binary: a guest links Facebook through the desktop stand-in, sees the
// header and the profile change, picks another avatar and switches the music off; the next run signs the
// Facebook identity in again and finds the music still off.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Reads until 100 ms pass without a line, so it marks the end of the input only once the client
// has exited; during a run it would stop at the first pause. The keep-alive "pulse#" lines are
// left out, as their number depends on timing.
std::vector<std::string> Drain(ScriptedServer& lobby)
{
    std::vector<std::string> lines;
    while (std::optional<std::string> line = lobby.NextLine(100ms)) {
        if (*line != "pulse#") {
            lines.push_back(*line);
        }
    }
    return lines;
}

// True when a line starts with the prefix: rfind with position 0 can match at the start alone. It
// tells nothing about order or how often the line came.
bool Has(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

TEST(SocialEndToEndLobbyPort, AGuestLinksFacebookAndTheNextRunKeepsTheIdentityAndTheMusicSwitch)
{
    // Both runs get this one folder, which is how the linked identity and the music switch reach
    // the second run.
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    AnswerStartUp(lobby, GuestSignInAnswer() + "\nLRDAck#");
    // Answers the link in the first run and the sign-in that opens the second.
    lobby.Reply("socSignIn#.*", FacebookSignInAnswer() + "\nLRDAck#");
    const std::string hud = "Canvas/Lobby/Hud/";
    const std::string profile = "Canvas/Popups/ProfilePopup/PopupBG/Content/";
    const std::string options = "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1 --set network=on "
                                "--set facebook.result=success --set graph.host=127.0.0.1:9";

    // The wait for "Sandbox" holds the script until the answered link has changed the name on
    // screen; the profile steps after it belong to the Facebook player.
    const std::string first = std::string() +
        "waitlog \"Login to MainMenu\" 300\n"
        "waittext \"Player7\" 10\n"
        "wait 2\n"
        "click " + hud + "Footer/Layout/Facebook\n"
        "wait 1\n"
        "click Canvas/Popups/LinkAccountPopup/PopupBG/Content/FacebookLink\n"
        "waitlog \"Request URL is    : socSignIn#\" 60\n"
        "waittext \"Sandbox\" 30\n"
        "wait 3\n"
        "click " + hud + "HudBG/PlayerIcon/PlayerProfileButton\n"
        "wait 1\n"
        "waittext \"LOGOUT\" 5\n"
        "click " + profile + "PlayerIconContainer/ChangePic\n"
        "wait 0.5\n"
        "click \"" + profile + "ProfilePicContainer/Scroll View/Viewport/Content/4\"\n"
        "click " + profile + "Okay\n"
        "wait 1\n"
        "click " + hud + "HudBG/SettingButton\n"
        "wait 1\n"
        "click Canvas/Popups/SettingsPopup/BG/Music\n"
        "waittext \"MUSIC OFF\" 5\n"
        "quit\n";
    // The answered sign-in lines show in the client's log (its personal fields masked there).
    {
        // The block ends this run before the second starts on the same folder.
        CasinoRun casino(dir, first, options);
        const RunResult result = casino.Wait();
        ASSERT_EQ(result.status, 0) << result.output;
        EXPECT_NE(result.output.find("Request URL is    : gstSignIn#"), std::string::npos);
        EXPECT_NE(result.output.find("Request URL is    : socSignIn#FirstName:***,LastName:***,"), std::string::npos);
        // The log is searched for the values themselves, so a leak on a line other than the
        // sign-in request is found too.
        EXPECT_EQ(result.output.find("sandbox-access-token"), std::string::npos) << "the access token was logged";
        EXPECT_EQ(result.output.find("sandbox.player@example.com"), std::string::npos) << "the e-mail was logged";
    }
    // The first client has exited, so these are its lines alone.
    const std::vector<std::string> firstLines = Drain(lobby);
    EXPECT_TRUE(Has(firstLines, "exit#"));
    EXPECT_TRUE(Has(firstLines, "picChange#0:Sandbox")) << "the avatar becomes the Facebook picture";
    // The entry clicked in the picture list is named 4, and the same 4 goes out in the request.
    EXPECT_TRUE(Has(firstLines, "picChange#4:Sandbox"));

    // Nothing is clicked to sign in here: the name has to come from the identity kept in the
    // folder.
    const std::string second = std::string() +
        "waitlog \"Login to MainMenu\" 300\n"
        "waittext \"Sandbox\" 10\n"
        "wait 2\n"
        "click " + hud + "HudBG/SettingButton\n"
        "wait 1\n"
        "waittext \"MUSIC OFF\" 5\n"
        "waittext \"LOGOUT\" 5\n"
        "quit\n";
    CasinoRun casino(dir, second, options);
    const RunResult result = casino.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("Request URL is    : socSignIn#FirstName:***,"), std::string::npos);
    // The output belongs to the second run alone, so the first run's guest sign-in cannot match
    // here.
    EXPECT_EQ(result.output.find("Request URL is    : gstSignIn#"), std::string::npos)
        << "the linked player signs in with Facebook";
}

} // namespace
