// A second sign-in in one run of the casino binary shows the bonus its answer owes, against a scripted lobby
// on the lobby port: back ONLINE after going OFFLINE, and back ONLINE after a drop and PLAY OFFLINE (where the
// first bonus popup was open when the connection went). Each owed bonus is asked for and credited once.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"
#include "support/TextCount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr const char* Collect = "click Canvas/Popups/BonusPopup/PopupBG/Collect\n";
constexpr const char* Online = "toggle Canvas/Lobby/Hud/Footer/OnlineToggle on\n";

TEST(SecondSignInEndToEndLobbyPort, TheSecondSignInsBonusIsShownAndCreditedOnce)
{
    struct Road {
        const char* name;
        // Between the first bonus popup and the second sign-in.
        std::string between;
        // The lobby drops the connection while the first bonus popup is open.
        bool drop;
        // Daily bonuses asked for: the first is collected on the OFFLINE road only.
        int grabs;
    };
    const Road roads[] = {
        {"OFFLINE then ONLINE",
         std::string(Collect) + "wait 3\ntoggle Canvas/Lobby/Hud/Footer/OnlineToggle off\nwait 3\n" + Online, false, 2},
        {"drop, PLAY OFFLINE, then ONLINE",
         "waittext \"Disconnected from server\" 60\nclicktext \"PLAY OFFLINE\"\nwait 3\n" + std::string(Online), true, 1},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        TempDir dir;
        ScriptedServer lobby{ScriptedServer::LobbyPort};
        lobby.AllowUnread();
        const std::filesystem::path log = dir / "live.log";
        const std::string script = "waitlog \"Bonus Type: Daily\" 300\n"
                                   "waittext \"700\" 10\n" +
                                   road.between +
                                   "waittext \"900\" 300\n"
                                   "wait 1\n" + Collect + "wait 3\nquit\n";
        CasinoRun casino(dir, script, "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1 --set network=on --log " +
                                          log.string());
        const std::string games = "\n" + GamesData(ScriptedServer::LobbyPort + 1, Level(41, 1000, 1000, 0, 0)) + "\nLRDAck#";
        int signIns = 0;
        int grabs = 0;
        bool dropped = false;
        while (!casino.Finished()) {
            if (road.drop && !dropped && FileText(log).find("Bonus Type: Daily") != std::string::npos) {
                lobby.CloseClient();
                dropped = true;
            }
            const std::optional<std::string> line = lobby.NextLine(20ms);
            if (!line) {
                continue;
            }
            if (*line == "pulse#") {
                lobby.AnswerHeartbeat();
            } else if (line->rfind("lobbyInit#", 0) == 0) {
                lobby.SendLine("verUpgrade#NO");
            } else if (line->rfind("gstSignIn#", 0) == 0) {
                ++signIns;
                lobby.SendLine(GuestSignInOwing("DFB", signIns == 1 ? 700 : 900) + games);
            } else if (*line == "grabBonus#") {
                ++grabs;
            }
        }
        const RunResult result = casino.Wait();
        ASSERT_EQ(result.status, 0) << result.output.substr(result.output.size() > 4000 ? result.output.size() - 4000 : 0);
        EXPECT_EQ(signIns, 2);
        EXPECT_GE(CountOf(result.output, "Bonus Type: Daily"), 2) << "each sign-in's bonus is shown";
        // Each collect credits its popup's bonus and asks for it: once per bonus collected.
        EXPECT_EQ(grabs, road.grabs);
    }
}

} // namespace
