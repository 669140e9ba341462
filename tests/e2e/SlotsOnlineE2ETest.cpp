// An end-to-end run of the casino binary at the slot machine online: a scripted lobby signs the guest in
// with a games list that holds a Slots entry, the lobby's Slots tile opens the machine, the stake buttons
// step the stake, and every spin is answered by the lobby; the screen's balance follows the charge and the
// lobby's balance, and a stake above the chips brings the low-balance dialog, whose "OK" lowers the stake.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/ScriptedServer.h"
#include "support/StdRegex.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <algorithm>
#include <deque>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::string Balance(std::int64_t chips)
{
    return "update#Coins:20,x:1,pc:" + std::to_string(chips) + ",inplay:0";
}

// The lobby's answer to one spin: the grid, the scored lines, the win and the balance after it.
struct Answer {
    std::string stakeLine;
    std::string result;
    std::int64_t win;
    std::int64_t balance;
};

TEST(SlotsOnlineEndToEndLobbyPort, SpinsFollowTheLobbysAnswersAndTheLowBalanceDialogLowersTheStake)
{
    TempDir dir;
    std::string signIn = GuestSignInAnswer();
    signIn.replace(signIn.find("chips:150000"), 12, "chips:1500000");
    const std::string sixDice = "GID:41,GC:Multiplayer,dspName:T41,ante:1000,bet1:1000,bet2:0,bet3:0,bet4:0,PL:5,"
                                "MAX_BT:500000,MPOT:400000,maxRounds:0,entryAmt:0.0,LVL:1,LG:Bronze";
    const std::string games = "GamesData#sid:sess123456*SixDice@" + sixDice + "^" + SlotsGamesEntry() +
                              "*sd@sname:SixDice,port:4524,address:127.0.0.1";
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    lobby.AllowUnread();
    lobby.Reply("pulse#", "pulse#");
    lobby.Reply("lobbyInit#.*", "verUpgrade#NO");
    lobby.Reply("gstSignIn#.*", signIn + "\n" + games + "\nLRDAck#");

    const std::string hud = "Canvas/SlotsGameView/HUD/";
    const std::string spin = hud + "Footer/Right/SpinButton";
    const std::string script = std::string() +
        "waitlog \"Login to MainMenu\" 300\n"
        "wait 2\n"
        "click Canvas/Lobby/GameList/Content/WidgetThree/WidgetThree\n"
        "waitlog \"Slots State: Enter --> Enter\" 30\n"
        "wait 1\n"
        "waittext 180K 2\n"
        "click " + hud + "Footer/Left/BetBG/IncreaseBet\n"
        "waittext 270K 2\n"
        "click " + hud + "Footer/Left/MinBet\n"
        "waittext 90K 2\n"
        "click " + hud + "Footer/Left/MaxBet\n"
        "waittext 900K 2\n"
        // Online the chips entry opens the shop.
        "click " + hud + "ChipsBG\n"
        "wait 0.5\n"
        "expect StoreCanvas/ShopPopup active\n"
        "click StoreCanvas/ShopPopup/PopupBG/Close\n"
        "wait 0.5\n"
        "click " + spin + "\n"
        "waitlog \"--> EndSpin\" 60\n"
        "wait 2.5\n"
        "click " + spin + "\n"
        "waitlog \"--> EndSpin\" 60\n"
        "wait 2.5\n"
        // 100,000 chips for a stake of 900,000.
        "click " + spin + "\n"
        "waittext \"Please bet smaller amount due to insufficient balance\" 5\n"
        "waittext \"BUY CHIPS\" 1\n"
        "clicktext OK\n"
        "waittext 90K 2\n"
        "wait 0.5\n"
        "click " + spin + "\n"
        "waitlog \"--> EndSpin\" 60\n"
        "wait 2.5\n"
        "click " + hud + "Back\n"
        "wait 0.5\n"
        "clicktext Leave\n"
        "wait 4\n"
        "expect Canvas/Lobby active\n"
        "quit\n";
    CasinoRun casino(dir, script, "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1 --set network=on");

    const std::string cards = "SlotCards#1&h2,d2,s9,c4,h6@2&d3,s5,c7,h8,d10@3&s11,c12,h13,d1,s4~0.2,0.4,0.6,0.8,1";
    std::deque<Answer> answers = {
        {"slotBetting#100000,0,UC42", "SlotCardsResult#1&TWO_PAIR&h2,d2@None", 400000, 1000000},
        {"slotBetting#100000,0,UC42", "SlotCardsResult#@None", 0, 100000},
        {"slotBetting#10000,0,UC42", "SlotCardsResult#1&TWO_PAIR&h2,d2@None", 40000, 50000},
    };
    std::vector<std::string> stakes;
    while (!casino.Finished()) {
        const std::optional<std::string> line = lobby.NextLine(100ms);
        if (!line || line->rfind("slotBetting#", 0) != 0) {
            continue;
        }
        stakes.push_back(*line);
        if (answers.empty()) {
            continue;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        lobby.SendLine(cards);
        lobby.SendLine(answer.result);
        lobby.SendLine("SltWinAmt#" + std::to_string(answer.win));
        lobby.SendLine(Balance(answer.balance));
    }
    const RunResult result = casino.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(stakes, (std::vector<std::string>{"slotBetting#100000,0,UC42", "slotBetting#100000,0,UC42",
                                                "slotBetting#10000,0,UC42"}))
        << "the refused tap sends nothing";

    // The balance shown: the sign-in's, then for each spin the charge at once and the lobby's balance after
    // its lines; the refused tap and the lowered stake leave it alone.
    const std::vector<std::int64_t> expected = {1500000, 600000, 1000000, 100000, 10000, 50000};
    const std::vector<std::int64_t> shown = ShownSlotsBalances(result.output);
    EXPECT_EQ(shown, expected) << result.output;
    EXPECT_NE(result.output.find("Slots_screen_shop_tap"), std::string::npos);
}

} // namespace
