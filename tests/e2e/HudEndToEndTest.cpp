// End-to-end runs of the casino binary through the header bar: online, a short bonus time waited out,
// collected and credited; offline, the header's values and the reload.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* Hud = "Canvas/Lobby/Hud/";

class HudEndToEndLobbyPort : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(HudEndToEndLobbyPort, OnlineABonusWaitedOutIsCollectedIntoTheBalance)
{
    // The lobby answers every request by itself: sign-in, league table, the bonus and its acknowledgement.
    ScriptedServer lobby(ScriptedServer::LobbyPort);
    // A bonus due in four seconds.
    AnswerStartUp(lobby, GuestSignInAnswer("0:0:4", "0:0:0"));
    lobby.Reply("LRData#.*", "LRDAck#");
    lobby.Reply("deliverBns#", "DeliverBns#success@150000@20@25000@0@0:30:0");
    lobby.Reply("grabBonus#", "grabBonusAck#c:175000,x:0,co:20");
    const std::string script = std::string() +
        "waitlog \"Login to MainMenu\" 300\n"
        "waittext 150K 5\n"
        "waittext \"BONUS IN\" 5\n"
        "waittext COLLECT 10\n"
        "click " + Hud + "HudBG/DeliverBonus\n"
        "waitlog \"stream  :DeliverBns\" 10\n"
        "wait 1\n"
        "expect Canvas/Popups/BonusPopup active\n"
        "waittext 25K 2\n"
        "click Canvas/Popups/BonusPopup/PopupBG/Collect\n"
        "waitlog \"stream  :grabBonusAck\" 10\n"
        "wait 3\n"
        "expect Canvas/Popups/BonusPopup inactive\n"
        "waittext 175K 2\n"
        "waittext \"BONUS IN\" 2\n"
        "quit\n";
    CasinoRun casino(dir, script, "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1");
    const RunResult result = casino.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("Request URL is    : deliverBns#"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Request URL is    : grabBonus#"), std::string::npos) << result.output;
}

TEST_F(HudEndToEndLobbyPort, OfflineTheHeaderShowsTheOfflineBalanceAndReloadsIt)
{
    const std::string script = std::string() +
        "waitlog \"to MainMenu\" 60\n"
        "wait 1\n"
        "waittext Guest 2\n"
        "waittext 500K 2\n"
        "waittext Offline 2\n"
        "expect " + Hud + "HudBG/ChipsBG/ReloadChips active\n"
        "expect " + Hud + "HudBG/ChipsBG/AddChips inactive\n"
        "expect " + Hud + "Footer/Layout/Leaderboard inactive\n"
        // The developer panel lowers the balance; the reload restores the offline balance.
        "click " + Hud + "DeveloperTools/SetChips\n"
        "type " + Hud + "SetChipsPanel/InputChips 1200\n"
        "click " + Hud + "SetChipsPanel/SetChips\n"
        "waittext 1,200 2\n"
        "click " + Hud + "SetChipsPanel/CloseSetChipsPanel\n"
        "click " + Hud + "HudBG/ChipsBG/ReloadChips\n"
        "waittext \"Chips have been reloaded\" 2\n"
        "waittext 500K 2\n"
        "quit\n";
    CasinoRun casino(dir, script, "--fixed-step 0.02 --seed 3 --set network=off --set developer.tools=on");
    const RunResult result = casino.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
}

} // namespace
