// An end-to-end run of the casino binary that buys chips from the low-balance dialog: the shop opens from
// "BUY CHIPS", the first pack is bought from the desktop store sandbox, reported to a scripted lobby and
// confirmed when the lobby acknowledges it.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedServer.h"
#include "support/StdRegex.h"
#include "support/TempDir.h"

#include "engine/services/Services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

using namespace std::chrono_literals;

int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

TEST(StoreEndToEndLobbyPort, ChipsBoughtFromTheLowBalanceDialogAreReportedAndConfirmedOnce)
{
    TempDir dir;
    // One Six Dice level that needs more than the guest's 150,000 chips.
    const std::string level = "GID:41,GC:Multiplayer,dspName:T41,ante:100000,bet1:200000,bet2:0,bet3:0,bet4:0,PL:5,"
                              "MAX_BT:500000,MPOT:400000,maxRounds:0,entryAmt:0.0,LVL:1,LG:Bronze";
    const std::string answers = GuestSignInAnswer() + "\n" +
        "GamesData#sid:sess123456*SixDice@" + level + "*sd@sname:SixDice,port:4524,address:127.0.0.1\n" +
        "IAPProductIds#chips_1,chips_2\n" +
        "CartData#Chips@chips_1:10000:0:12000:0,chips_2:50000:10:65000:0$BestBuy@chips_2:50000:150:125000:0\n" +
        "LRDAck#";
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    AnswerStartUp(lobby, answers);
    lobby.Reply("iapUpdate#.*", "iapUpdateAck#success:chips_1");

    const std::string stake = "Canvas/Lobby/GameList/Content/WidgetOne/WidgetOne/Stake";
    const std::string script = std::string() +
        "waitlog \"Login to MainMenu\" 300\n"
        "wait 2\n"
        "click " + stake + "\n"
        "wait 1\n"
        "click Canvas/Popups/StakePopup/PopupBG/Content/Stakes/0/Play\n"
        "waittext \"BUY CHIPS\" 5\n"
        "clicktext \"BUY CHIPS\"\n"
        "wait 1\n"
        "expect Canvas/Popups/ShopPopup active\n"
        "waittext \"INR 80.00\" 5\n"
        "click Canvas/Popups/ShopPopup/PopupBG/Content/ChipsScroll/View/Content/0/0\n"
        "waitlog \"[CorvaneIAP] - purchase of chips_1 confirmed\" 30\n"
        "waittext \"Purchase Success\" 5\n"
        "wait 1\n"
        "quit\n";
    CasinoRun casino(dir, script, "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1 --set network=on --set store.result=success");
    const RunResult result = casino.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string& out = result.output;

    EXPECT_EQ(Count(out, "Request URL is    : iapUpdate#"), 1) << out;
    EXPECT_EQ(Count(out, "Store sandbox: pending transaction of chips_1 confirmed"), 1) << out;
    EXPECT_EQ(out.find("sandbox-token-"), std::string::npos) << "a purchase token was logged";
    EXPECT_EQ(out.find("purchaseToken"), std::string::npos) << "a receipt was logged";
    // The stake popup chose Six Dice, so the announcement carries the (not yet joined) table id.
    bool announced = false;
    while (std::optional<std::string> line = lobby.NextLine(100ms)) {
        announced = announced || std::regex_match(*line, std::regex("iapInit#chips_1:UC42_[0-9]{14}:INR:80\\.00:shop:(NA|0)"));
    }
    EXPECT_TRUE(announced);
    // The confirmed transaction is closed in the store's file too.
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / eng::Services::StoreTransactionFileName));
}

} // namespace
