// Runs of the casino binary where the lobby's catalogue changes while the shop is open: the shop shows
// exactly the packs of the last catalogue, then and after it is closed and opened again.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShopCatalogueE2ELobbyPort, APackANewerCatalogueDroppedLeavesTheOpenShopAndStaysAwayAfterAReopen)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    AnswerStartUp(lobby, GuestSignInAnswer() +
                             "\nIAPProductIds#chips_1,chips_2\nCartData#Chips@chips_1:10000:0:12000:0,"
                             "chips_2:50000:10:65000:15\nLRDAck#");
    const std::string rows = "Canvas/Popups/ShopPopup/PopupBG/Content/ChipsScroll/View/Content/";
    const std::string script = std::string() +
        "waitlog \"Login to MainMenu\" 300\n"
        "wait 2\n"
        "click Canvas/Lobby/Hud/HudBG/ChipsBG/AddChips\n"
        "waittext \"50K + League Bonus = 65K\" 5\n"
        // The lobby's newer catalogue, a few heartbeats after the sign-in, holds one chip pack.
        "waitlog \"stream  :CartData#Chips@chips_1:10000:0:12000:0$Coins\" 60\n"
        "wait 1\n"
        "expect " + rows + "0 active\n"
        "expect " + rows + "1 inactive\n"
        "snapshot " + (dir / "shop-one-pack.png").string() + "\n"
        "click Canvas/Popups/ShopPopup/PopupBG/Close\n"
        "wait 1\n"
        "click Canvas/Lobby/Hud/HudBG/ChipsBG/AddChips\n"
        "wait 1\n"
        "expect " + rows + "1 inactive\n"
        "waittext \"10K + League Bonus = 12K\" 1\n"
        // The player goes on: the pack shown buys.
        "click " + rows + "0/0\n"
        "waitlog \"Purchased item, CorvaneIAP_ID : chips_1\" 10\n"
        "quit\n";
    CasinoRun casino(dir, script,
                     "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1 --set network=on --set store.result=success");
    // Four heartbeats (12 s of the client's game time) after the sign-in the shop is open.
    const bool sent = SendHeartbeatsAfter(casino, lobby, "LRData#", 4,
                                          "CartData#Chips@chips_1:10000:0:12000:0$Coins@coins_1:50:0:60:0");
    const RunResult result = casino.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(sent);
}

} // namespace
