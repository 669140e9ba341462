// End-to-end run of the casino binary through the leagues, the leaderboards and a level-up: the scripted
// lobby answers the boards, and pushes a level-up into a new league while the leaderboard is open.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

constexpr const char* Board = "Canvas/Popups/LeaderboardPopup/PopupBG/Content/";

// Builds the lobby's league answer as one line: seven comma-separated entries whose a and b fields
// run in tens, from 10n-9 to 10n. Entry 1 gives 1 and 10, entry 7 gives 61 and 70, and the
// script's wait for "61-70" rests on that last pair.
std::string Leagues()
{
    std::string line = "LRDAck#";
    for (int n = 1; n <= 7; ++n) {
        // The comma goes in front of every entry but the first, so "i:1" follows the "#" directly.
        // std::string("i:") is needed there because two character pointers cannot be added.
        line += (n > 1 ? "," : "") + std::string("i:") + std::to_string(n) + "$h:1000@0$p:10$f:5$r:2000@0$lu:50000@0$lv:300@0$a:" +
                std::to_string(10 * n - 9) + "$b:" + std::to_string(10 * n);
    }
    return line;
}

class LeaderboardEndToEndLobbyPort : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(LeaderboardEndToEndLobbyPort, LeaguesBoardsAndALevelUpIntoANewLeague)
{
    ScriptedServer lobby(ScriptedServer::LobbyPort);
    AnswerStartUp(lobby, GuestSignInAnswer("5:0:0", "0:0:0"));
    lobby.Reply("LRData#.*", Leagues());
    lobby.Reply("VR#.*", "VRA#1:100000,2:50000");
    lobby.Reply("AVR#.*", "VARA#1:5000");
    // The board starts its countdown at 49:00:00, and the script looks for "48:59:5": 48:59:59
    // down to 48:59:50 all hold that text, so the exact second at which the popup is read does not
    // matter.
    lobby.Reply("ALBoard#.*", "LBoardA#ALB@1:LuckyLuna:x:3:15000:x:x:4^9:Player7:x:1:100:x:x:1%a*49:00:00*2500");
    lobby.Reply("LBoard#.*", "LBoardA#DLB@1:GlobalGus:x:2:99000:x:x:30^120:Player7:x:1:100:x:x:1%a*49:00:00*0");
    lobby.Reply("PLBoard#.*", "LBoardA#YLB@1:Nina:x:8:240000:x:x:22:100000^130:Player7:x:1:90:x:x:1:0%a");
    const std::string script = std::string() +
        "waitlog \"Login to MainMenu\" 300\n"
        "waittext 150K 5\n"
        "click Canvas/Lobby/Hud/Footer/Layout/League\n"
        "waittext 61-70 5\n"
        "swipe \"Canvas/Popups/LeaguePopup/PopupBG/Content/Horizontal Scroll Snap\" left\n"
        "waitlog \"League popup page 2\" 5\n"
        "click Canvas/Popups/LeaguePopup/PopupBG/Close\n"
        "wait 1\n"
        "expect Canvas/Popups/LeaguePopup inactive\n"
        "click Canvas/Lobby/Hud/Footer/Layout/Leaderboard\n"
        "waittext LuckyLuna 10\n"
        "waittext 48:59:5 2\n"
        "toggle " + Board + "Tabs/Global on\n"
        "waittext GlobalGus 10\n"
        "click \"" + Board + "LiveToggle/Slider/Handle Slide Area/Handle\"\n"
        "waittext Nina 10\n"
        "expect " + Board + "DataLive inactive\n"
        "toggle " + Board + "Tabs/Amateur on\n"
        "waittext AmyAmateur 10\n"
        "waitlog \"stream  :LLUP\" 10\n"
        "wait 1\n"
        "expect Canvas/Popups/LevelUpPopup active\n"
        "waittext 12K 2\n"
        "click Canvas/Popups/LevelUpPopup/Holder/Close\n"
        "wait 1\n"
        "expect Canvas/Popups/LevelUpPopup inactive\n"
        "expect Canvas/Popups/LeagueUpPopup active\n"
        "waittext SILVER 2\n"
        "click Canvas/Popups/LeagueUpPopup/PopupBG/Close\n"
        "wait 1\n"
        "expect Canvas/Popups/LeagueUpPopup inactive\n"
        "waittext 150K 2\n"
        "quit\n";
    CasinoRun casino(dir, script, "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1");
    // The completed Amateur board is answered from here, followed by the level-up the server pushes.
    while (!casino.Finished()) {
        // The short timeout lets the loop notice a run that ended early. PALBoard has no prepared
        // reply above because its answer must be followed at once by the pushed level-up.
        const std::optional<std::string> line = lobby.NextLine(std::chrono::milliseconds(100));
        if (line && line->starts_with("PALBoard#")) {
            lobby.SendLine("LBoardA#YALB@1:AmyAmateur:x:4:5000:x:x:3:5000^2:Player7:x:1:90:x:x:1:2500%a");
            // LvlChBns:12000 is the 12K the script waits for on the level-up popup. The league
            // popup is looked for only after that one is closed, and the 150K after both.
            lobby.SendLine("LLUP#DName:Player7,NextLvl:11@LvlChBns:12000,LvlCoBns:0@LgChBns:50000,LgCoBns:0,NxtLg:2");
            break;
        }
    }
    const RunResult result = casino.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    // The answer sent in the loop depends only on the command word; this checks that the request
    // named the player too.
    EXPECT_NE(result.output.find("Request URL is    : PALBoard#Player7"), std::string::npos);
}

} // namespace
