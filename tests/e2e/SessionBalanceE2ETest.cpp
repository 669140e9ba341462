// End-to-end runs of the casino binary against a scripted lobby on the lobby port, on the roads where the
// balance outside the tables met two money lines at once: a pack bought while the reels turn, a pack bought
// during a spin that is then given up, a leave of the machine after a given-up spin, and two collects in
// flight before a drop. Each run checks the figure the screens show and what the next tap sends.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"
#include "support/TextCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr const char* Arguments =
    "--fixed-step 0.02 --seed 5 --set lobby.host=127.0.0.1 --set network=on --set store.result=success";
constexpr const char* Hud = "Canvas/SlotsGameView/HUD/";
constexpr const char* Collect = "click Canvas/Popups/BonusPopup/PopupBG/Collect\n";

bool Starts(const std::string& line, const std::string& prefix)
{
    return line.rfind(prefix, 0) == 0;
}

std::string Balance(std::int64_t chips)
{
    return "update#Coins:20,x:1,pc:" + std::to_string(chips) + ",inplay:0";
}

// The guest signs in with `chips`, the Slots entry (20,000 a line to start: 180,000 a spin) and a store of
// one pack, pack1 of 10,000 chips.
std::string StartUp(std::int64_t chips)
{
    std::string signIn = GuestSignInAnswer("0:30:0", "0:0:0");
    signIn.replace(signIn.find("chips:150000"), 12, "chips:" + std::to_string(chips));
    return signIn + "\nGamesData#sid:sess123456*" + SlotsGamesEntry() +
           "*sd@sname:SixDice,port:4524,address:127.0.0.1\nIAPProductIds#pack1\n"
           "CartData#Chips@pack1:10000:0:10000:0\nLRDAck#";
}

std::string ToTheMachine()
{
    return "waitlog \"Login to MainMenu\" 300\nwait 2\n"
           "click Canvas/Lobby/GameList/Content/WidgetThree/WidgetThree\n"
           "waitlog \"Slots State: Enter --> Enter\" 30\nwait 4\n";
}

// The shop over the machine, its first pack bought, the success dialog read and the shop closed.
std::string BuyThePackAtTheMachine()
{
    return std::string("click ") + Hud + "ChipsBG\nwait 0.3\n"
           "click StoreCanvas/ShopPopup/PopupBG/Content/ChipsScroll/View/Content/0/0\n"
           "waittext \"Purchase Success\" 10\nclicktext OK\nwait 0.3\n"
           "click StoreCanvas/ShopPopup/PopupBG/Close\nwait 0.3\n";
}

void SendAll(ScriptedServer& lobby, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        lobby.SendLine(line);
    }
}

// Plays the lobby's start-up and heartbeats (while `answersHeartbeat`) for a run; every other line goes to
// `serve`.
RunResult Serve(CasinoRun& casino, ScriptedServer& lobby, const std::string& startUp,
                const std::function<void(const std::string&)>& serve,
                const std::function<bool()>& answersHeartbeat = [] { return true; })
{
    while (!casino.Finished()) {
        const std::optional<std::string> line = lobby.NextLine(20ms);
        if (!line) {
            continue;
        }
        if (*line == "pulse#") {
            if (answersHeartbeat()) {
                lobby.AnswerHeartbeat();
            }
        } else if (Starts(*line, "lobbyInit#")) {
            lobby.SendLine("verUpgrade#NO");
        } else if (Starts(*line, "gstSignIn#")) {
            lobby.SendLine(startUp);
        } else {
            serve(*line);
        }
    }
    return casino.Wait();
}

std::string Tail(const std::string& output)
{
    return output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
}

// 345,000 chips, a spin of 180,000 answered at once, the pack bought while its reels turn; the lobby answers
// the report with its balance line first. The machine rests on the lobby's 175,000, which covers no spin.
TEST(SessionBalanceEndToEndLobbyPort, APackBoughtWhileTheReelsTurnCountsOnce)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    lobby.AllowUnread();
    const std::string spin = std::string(Hud) + "Footer/Right/SpinButton";
    const std::string script = ToTheMachine() + "click " + spin + "\nwait 0.5\n" + BuyThePackAtTheMachine() +
                               // The losing spin has ended by now.
                               "wait 6\n"
                               "click " + spin + "\nwait 3\nquit\n";
    CasinoRun casino(dir, script, Arguments);
    int spins = 0;
    const RunResult result = Serve(casino, lobby, StartUp(345000), [&](const std::string& line) {
        if (Starts(line, "slotBetting#")) {
            ++spins;
            SendAll(lobby, SlotsLosingAnswer());
        } else if (Starts(line, "iapUpdate#pack1:")) {
            SendAll(lobby, {Balance(175000), "iapUpdateAck#success:pack1", "IAPStatus#success:10000:pack1"});
        }
    });
    ASSERT_EQ(result.status, 0) << Tail(result.output);
    EXPECT_EQ(spins, 1) << "175,000 covers no spin of 180,000";
    const std::vector<std::int64_t> shown = ShownSlotsBalances(result.output);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 175000) << Tail(result.output);
    EXPECT_EQ(CountOf(result.output, "Slots balance: 185000"), 0);
}

// 370,000 chips, a spin left unanswered, the pack bought half a second in and answered at once: after the
// give-up the machine shows the lobby's 200,000 and the next tap sends a spin.
TEST(SessionBalanceEndToEndLobbyPort, APackBoughtDuringASpinThenGivenUpTakesItsChargeOnce)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    lobby.AllowUnread();
    const std::string spin = std::string(Hud) + "Footer/Right/SpinButton";
    const std::string script = ToTheMachine() + "click " + spin + "\nwait 0.5\n" + BuyThePackAtTheMachine() +
                               "waitlog \"Slots: no result within 10 s; the spin is cancelled\" 30\nwait 1\n"
                               "click " + spin + "\nwait 3\nquit\n";
    CasinoRun casino(dir, script, Arguments);
    int spins = 0;
    const RunResult result = Serve(casino, lobby, StartUp(370000), [&](const std::string& line) {
        if (Starts(line, "slotBetting#")) {
            ++spins;
        } else if (Starts(line, "iapUpdate#pack1:")) {
            SendAll(lobby, {Balance(200000), "iapUpdateAck#success:pack1", "IAPStatus#success:10000:pack1"});
        }
    });
    ASSERT_EQ(result.status, 0) << Tail(result.output);
    EXPECT_EQ(spins, 2) << "the tap after the give-up spins from the lobby's 200,000";
    const std::vector<std::int64_t> shown = ShownSlotsBalances(result.output);
    EXPECT_NE(std::find(shown.begin(), shown.end(), 200000), shown.end()) << Tail(result.output);
    EXPECT_EQ(CountOf(result.output, "Slots balance: 30000"), 0);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 20000) << "the second spin charged from 200,000";
}

// 200,000 chips, a spin left unanswered and given up, Leave, 4 s in the lobby, the machine again: the
// header and the machine show the lobby's 20,000 and a tap sends nothing.
TEST(SessionBalanceEndToEndLobbyPort, LeavingTheMachineKeepsAGivenUpStakeCharged)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    lobby.AllowUnread();
    const std::string spin = std::string(Hud) + "Footer/Right/SpinButton";
    const std::string script = ToTheMachine() + "click " + spin + "\n"
                               "waitlog \"Slots: no result within 10 s; the spin is cancelled\" 30\nwait 1\n"
                               "click " + Hud + "Back\nwait 0.5\nclicktext Leave\n"
                               "wait 3\nwait 4\n"
                               "waittext \"20K\" 5\n"
                               // 20,000 is below the machine's least spin: its tile opens nothing.
                               "click Canvas/Lobby/GameList/Content/WidgetThree/WidgetThree\n"
                               "wait 6\nwaittext \"20K\" 5\nquit\n";
    CasinoRun casino(dir, script, Arguments);
    int spins = 0;
    const RunResult result = Serve(casino, lobby, StartUp(200000), [&](const std::string& line) {
        if (Starts(line, "slotBetting#")) {
            ++spins;
        }
    });
    ASSERT_EQ(result.status, 0) << Tail(result.output);
    EXPECT_EQ(spins, 1) << "no second spin of 180,000 against the lobby's 20,000";
    EXPECT_EQ(ShownSlotsBalances(result.output), (std::vector<std::int64_t>{200000, 20000}));
    EXPECT_EQ(CountOf(result.output, "Slots State: Enter --> Enter"), 1) << "the machine does not open on 200,000";
}

// The guest sign-in owing the daily bonus of 700, with 500 for a claimed referral and 5,000 chips.
std::string OwingSignIn()
{
    std::string line = GuestSignInOwing("DFB", 700, "0:30:0");
    line.replace(line.find("chips:150000"), 12, "chips:5000");
    return WithRefereeChips(line, 500);
}

// 5,000 chips, the daily bonus (700) and the referral bonus (500) collected one after the other; the lobby
// answers the first collect and then goes silent until the heartbeat gives the connection up. The header
// keeps the second credit while it is in flight, and after RETRY shows the lobby's 5,700 while the 500 given
// back waits on screen; collected again, it ends on 6,200.
TEST(SessionBalanceEndToEndLobbyPort, TwoCollectsInFlightThenADropKeepTheHeaderOnTheLobbysFigure)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    lobby.AllowUnread();
    const std::string script = std::string() +
        "waitlog \"Bonus Type: Daily\" 300\n"
        "waitlog \"Request URL is    : CLMB#\" 30\n"
        "wait 1\nwaittext \"700\" 5\n" + Collect +
        "waitlog \"Bonus Type: Referral\" 30\n"
        "wait 1\nwaittext \"500\" 5\n" + Collect +
        "waitlog \"grabBonusAck#pc:5700\" 10\nwait 2\n"
        "waittext \"6,200\" 3\n"
        "waittext \"RETRY\" 60\n"
        "wait 1\nclicktext RETRY\n"
        "wait 2\nwaittext \"500\" 60\n"
        "waittext \"5,700\" 3\n" + Collect + "waitlog \"grabBonusAck#pc:6200\" 10\nwait 2\n"
        "waittext \"6,200\" 3\nquit\n";
    const std::filesystem::path log = dir / "live.log";
    CasinoRun casino(dir, script, std::string(Arguments) + " --log " + log.string());
    const std::string games =
        "\nGamesData#sid:sess123456*" + SlotsGamesEntry() + "*sd@sname:SixDice,port:4524,address:127.0.0.1\nLRDAck#";
    bool claimed = false;
    bool silent = false;
    int grabs = 0;
    std::vector<std::string> held;
    while (!casino.Finished()) {
        const std::optional<std::string> next = lobby.NextLine(20ms);
        const std::string line = next.value_or("");
        if (line == "pulse#") {
            if (!silent) {
                lobby.AnswerHeartbeat();
            }
            continue;
        }
        if (Starts(line, "lobbyInit#")) {
            silent = false;
            lobby.SendLine("verUpgrade#NO");
            // A resumed session is answered with the games list: the lobby still holds 5,700.
            if (line.find(",sid:") != std::string::npos) {
                lobby.SendLine(games.substr(1));
            }
        } else if (Starts(line, "gstSignIn#")) {
            lobby.SendLine(OwingSignIn() + games);
        } else if (Starts(line, "CLMB#")) {
            lobby.SendLine("ClaimBonusAck#");
        } else if (line == "grabBonus#" && !silent) {
            ++grabs;
            if (grabs == 2) {
                // The first collect's answer, once both are in flight; then nothing more on this connection.
                lobby.SendLine("grabBonusAck#pc:5700,bonus:700,Coins:20");
                silent = true;
            } else if (grabs == 3) {
                lobby.SendLine("grabBonusAck#pc:6200,bonus:500,Coins:20");
            }
        }
        if (!claimed && FileText(log).find("Bonus Type: Daily") != std::string::npos) {
            // The referral is offered once the daily popup is up.
            claimed = true;
            lobby.SendLine("ClaimYourRefferedBonus#");
        }
    }
    const RunResult result = casino.Wait();
    ASSERT_EQ(result.status, 0) << Tail(result.output);
    EXPECT_EQ(grabs, 3) << "two collects, the second given back and collected again";
    EXPECT_EQ(CountOf(result.output, "The lobby never answered grabBonus: its reward is given back"), 1);
}

} // namespace
