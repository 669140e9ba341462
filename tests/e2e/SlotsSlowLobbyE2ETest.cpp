// End-to-end runs of the casino binary at the slot machine against a scripted lobby that is slow: a spin
// left unanswered whose answer comes during the next spin, and level-ups that come with a spin's answer in a
// manual spin and in an auto run.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/LogText.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr const char* Hud = "Canvas/SlotsGameView/HUD/";
constexpr const char* Arguments = "--fixed-step 0.02 --seed 5 --set lobby.host=127.0.0.1 --set network=on";

// The guest signs in with 2,000,000 chips; the Slots stake starts at 20,000 a line (180,000 a spin).
std::string StartUp()
{
    std::string signIn = GuestSignInAnswer("0:30:0", "0:0:0");
    signIn.replace(signIn.find("chips:150000"), 12, "chips:2000000");
    return signIn + "\nGamesData#sid:sess123456*" + SlotsGamesEntry() +
           "*sd@sname:SixDice,port:4524,address:127.0.0.1\nLRDAck#";
}

std::string ToTheMachine()
{
    return "waitlog \"Login to MainMenu\" 300\nwait 2\n"
           "click Canvas/Lobby/GameList/Content/WidgetThree/WidgetThree\n"
           "waitlog \"Slots State: Enter --> Enter\" 30\nwait 4\n";
}

const std::vector<std::string> OwnAnswer = SlotsLosingAnswer();
const std::vector<std::string> LateAnswer = SlotsFourOfAKindAnswer();

std::string Balance(std::int64_t chips)
{
    return "update#Coins:20,x:1,pc:" + std::to_string(chips) + ",inplay:0";
}

void SendAll(ScriptedServer& lobby, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        lobby.SendLine(line);
    }
}

// A spin left unanswered is given up after 10 s; the tap after it is answered by the lobby with the given-up
// spin's late answer first and its own after: the next spin shows and counts only its own (a losing grid),
// and the late free spin starts nothing. When the late answer comes after the next spin's own, the two
// cannot be told apart on the wire: one whole answer is shown, one total counted, and the run ends on the
// lobby's balance.
TEST(SlotsSlowLobbyEndToEndLobbyPort, ALateAnswerDuringTheNextSpinLandsInNoSpin)
{
    for (const bool lateFirst : {true, false}) {
        SCOPED_TRACE(lateFirst ? "late answer before the next spin's own" : "late answer after the next spin's own");
        TempDir dir;
        ScriptedServer lobby{ScriptedServer::LobbyPort};
        AnswerStartUp(lobby, StartUp());
        const std::string spin = std::string(Hud) + "Footer/Right/SpinButton";
        const std::string script = ToTheMachine() +
            "click " + spin + "\n"
            "waitlog \"Slots: no result within 10 s; the spin is cancelled\" 30\n"
            "wait 1\n"
            "click " + spin + "\n"
            "waitlog \"--> EndSpin\" 60\n"
            "wait 8\n"
            "quit\n";
        CasinoRun casino(dir, script, Arguments);
        std::vector<std::string> stakes;
        while (!casino.Finished()) {
            const std::optional<std::string> line = lobby.NextLine(50ms);
            if (!line || line->rfind("slotBetting#", 0) != 0) {
                continue;
            }
            stakes.push_back(*line);
            if (stakes.size() != 2) {
                continue;
            }
            SendAll(lobby, lateFirst ? LateAnswer : OwnAnswer);
            SendAll(lobby, lateFirst ? OwnAnswer : LateAnswer);
            lobby.SendLine(Balance(2639999));
        }
        const RunResult result = casino.Wait();
        ASSERT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(Occurrences(result.output, "Slots: cards that belong to no waiting spin are dropped"), 1);
        const std::vector<std::int64_t> shown = ShownSlotsBalances(result.output);
        ASSERT_GE(shown.size(), 3u) << result.output;
        // The sign-in's balance, the charge (which the cancel keeps: the lobby plays the given-up spin), the
        // next charge from it: then the spin's own.
        EXPECT_EQ(std::vector<std::int64_t>(shown.begin(), shown.begin() + 3),
                  (std::vector<std::int64_t>{2000000, 1820000, 1640000}));
        EXPECT_EQ(shown.back(), 2639999);
        if (lateFirst) {
            EXPECT_EQ(stakes, (std::vector<std::string>{"slotBetting#20000,0,UC42", "slotBetting#20000,0,UC42"}))
                << "the late free spin starts nothing";
            EXPECT_EQ(std::vector<std::int64_t>(shown.begin() + 3, shown.end()), (std::vector<std::int64_t>{2639999}))
                << "the losing spin counts nothing up: " << result.output;
        } else {
            EXPECT_LE(shown.size(), 5u) << "one total counted at the most: " << result.output;
        }
    }
}

// A level-up with a spin's answer, in a manual spin and then in the second spin of an auto run: each time
// the level-up popup shows and hides itself, and the machine goes on: the manual tap after it spins, the
// run goes on to its fifth spin and ends.
TEST(SlotsSlowLobbyEndToEndLobbyPort, ALevelUpWithASpinShowsItsPopupAndTheRunGoesOnToItsEnd)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    AnswerStartUp(lobby, StartUp());
    const std::string spin = std::string(Hud) + "Footer/Right/SpinButton";
    const std::string popup = "PopupCanvas/LevelUpPopup";
    const std::string script = ToTheMachine() +
        "click " + spin + "\n"
        "waitlog \"Analytics sandbox: event Level_up_popup\" 60\n"
        "expect " + popup + " active\n"
        "wait 0.5\n"
        "snapshot " + (dir.Path() / "levelup.png").string() + "\n"
        "wait 4\n"
        "expect " + popup + " inactive\n"
        "wait 0.5\n"
        "hold " + spin + " 1.0\n"
        "waitlog \"Request URL is    : slotBetting#20000,5,***\" 120\n"
        "waitlog \"--> EndSpin\" 60\n"
        "wait 4\n"
        "expect " + spin + " active\n"
        "quit\n";
    CasinoRun casino(dir, script, Arguments);
    std::vector<std::string> stakes;
    std::int64_t balance = 2000000;
    while (!casino.Finished()) {
        const std::optional<std::string> line = lobby.NextLine(50ms);
        if (!line || line->rfind("slotBetting#", 0) != 0) {
            continue;
        }
        stakes.push_back(*line);
        if (stakes.size() == 1 || stakes.size() == 3) {
            lobby.SendLine("LLUP#name:Player7,lvl:" + std::to_string(5 + stakes.size()) + "@chips:7000,coins:3");
        }
        balance -= 180000;
        SendAll(lobby, OwnAnswer);
        lobby.SendLine(Balance(balance));
    }
    const RunResult result = casino.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(stakes, (std::vector<std::string>{"slotBetting#20000,0,UC42", "slotBetting#20000,1,UC42",
                                                "slotBetting#20000,2,UC42", "slotBetting#20000,3,UC42",
                                                "slotBetting#20000,4,UC42", "slotBetting#20000,5,UC42"}));
    EXPECT_EQ(Occurrences(result.output, "Analytics sandbox: event Level_up_popup"), 2);
    EXPECT_EQ(Occurrences(result.output, "Slots: no level-up popup"), 0);
}

} // namespace
