// End-to-end runs of the casino binary at the slot machine against a lobby that answers in order but late:
// give-ups in a row by hand and in an auto run, a spin left while it waits and a return, a balance line
// while the machine rests (one of them answering its low-balance dialog), and a drop just before a free spin or an auto run's next spin. Every run ends
// on the lobby's balance.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/LogText.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::string Hud = "Canvas/SlotsGameView/HUD/";
const std::string Spin = Hud + "Footer/Right/SpinButton";
const std::string GivenUp = "Slots: no result within 10 s; the spin is cancelled";

std::string Balance(std::int64_t chips)
{
    return "update#Coins:20,x:1,pc:" + std::to_string(chips) + ",inplay:0";
}

std::vector<std::string> With(std::vector<std::string> answer, std::int64_t balance)
{
    answer.push_back(Balance(balance));
    return answer;
}

// One run: the guest signs in with `chips` and opens the machine, the script plays, and the lobby answers
// each spin request with what `answer` returns for it (its number from 1 and the line). When the log shows
// `dropAt` for the `dropAfter`-th time, the lobby drops the connection while the game is held still, and
// it signs the guest in again with `signInAgain` chips.
struct Road {
    std::string name;
    std::int64_t chips = 2000000;
    std::string script;
    std::function<std::vector<std::string>(int spin, const std::string& request)> answer;
    // Sent when the log shows `restAt` `restAfter` times (a balance line that finds the machine at rest).
    std::string restAt;
    int restAfter = 1;
    std::vector<std::string> atRest;
    std::string dropAt;
    int dropAfter = 1;
    std::int64_t signInAgain = 0;
};

struct Played {
    RunResult result;
    std::vector<std::string> requests;
};

Played Play(const Road& road)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    lobby.AllowUnread();
    lobby.Reply("pulse#", "pulse#");
    const std::filesystem::path log = dir / "live.log";
    const std::string opening = "waitlog \"Login to MainMenu\" 300\n"
                                "wait 2\n"
                                "click Canvas/Lobby/GameList/Content/WidgetThree/WidgetThree\n"
                                "waitlog \"Slots State: Enter --> Enter\" 30\n"
                                "wait 4\n";
    CasinoRun casino(dir, opening + road.script,
                     "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1 --set network=on --log " + log.string());
    std::int64_t chips = road.chips;
    auto signIn = [&] {
        std::string answer = GuestSignInAnswer();
        answer.replace(answer.find("chips:150000"), 12, "chips:" + std::to_string(chips));
        lobby.SendLine(answer);
        lobby.SendLine("GamesData#sid:sess123456*" + SlotsGamesEntry() + "*sd@sname:SixDice,port:4524,address:127.0.0.1");
        lobby.SendLine("LRDAck#");
    };
    Played played;
    bool dropped = road.dropAt.empty();
    bool rested = road.restAt.empty();
    while (!casino.Finished()) {
        if (!dropped || !rested) {
            const std::string sofar = LogFileText(log);
            if (!dropped && Occurrences(sofar, road.dropAt) >= road.dropAfter) {
                // Held still, the game cannot start the next spin before it sees the connection gone.
                casino.Signal(SIGSTOP);
                lobby.CloseClient();
                chips = road.signInAgain;
                casino.Signal(SIGCONT);
                dropped = true;
            }
            if (!rested && Occurrences(sofar, road.restAt) >= road.restAfter) {
                for (const std::string& line : road.atRest) {
                    lobby.SendLine(line);
                }
                rested = true;
            }
        }
        const std::optional<std::string> line = lobby.NextLine(5ms);
        const bool resumed = line && line->rfind("lobbyInit#", 0) == 0 && line->find(",sid:") != std::string::npos;
        if (line && line->rfind("lobbyInit#", 0) == 0) {
            lobby.SendLine("verUpgrade#NO");
        }
        if (resumed || (line && line->rfind("gstSignIn#", 0) == 0)) {
            signIn();
        }
        if (line && line->rfind("slotBetting#", 0) == 0) {
            played.requests.push_back(*line);
            for (const std::string& answer : road.answer(static_cast<int>(played.requests.size()), *line)) {
                lobby.SendLine(answer);
            }
        }
    }
    played.result = casino.Wait();
    return played;
}

// The drop of `road` came too late to test anything: the game had already asked for its next spin before it
// saw the connection gone (the test process was slower to react than the game's 2 s before that spin).
bool DroppedTooLate(const Road& road, const std::string& output)
{
    if (road.dropAt.empty()) {
        return false;
    }
    std::size_t at = 0;
    for (int seen = 0; seen < road.dropAfter; ++seen) {
        at = output.find(road.dropAt, seen == 0 ? 0 : at + 1);
        if (at == std::string::npos) {
            return false;
        }
    }
    const std::size_t gone = output.find("LOBBY socket DISCONNECTED", at);
    const std::size_t request = output.find("Request URL is    : slotBetting#", at);
    return request != std::string::npos && (gone == std::string::npos || request < gone);
}

// A road whose drop came too late is played again, three runs at most; the last run is the one checked, so a
// slow machine costs time, never a wrong verdict.
Played PlayInTime(const Road& road)
{
    Played played = Play(road);
    for (int again = 0; again < 2 && DroppedTooLate(road, played.result.output); ++again) {
        played = Play(road);
    }
    EXPECT_FALSE(DroppedTooLate(road, played.result.output)) << "the drop never came before the next spin";
    return played;
}

std::string Tail(const std::string& output)
{
    return output.substr(output.size() > 6000 ? output.size() - 6000 : 0);
}

// Each spin's answer held back until the next request: spins 1 to `late` are given up, and the last spin
// gets the answer before it and then its own, ending on `final`.
std::function<std::vector<std::string>(int, const std::string&)> LateByOne(int late, std::int64_t final)
{
    return [late, final](int spin, const std::string&) {
        std::vector<std::string> lines;
        if (spin > 1) {
            lines = With(SlotsFourOfAKindAnswer(), 2500000);
        }
        if (spin > late) {
            for (const std::string& line : With(SlotsLosingAnswer(), final)) {
                lines.push_back(line);
            }
        }
        return lines;
    };
}

std::string Repeat(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

TEST(SlotsLateLobbyEndToEndLobbyPort, EveryRoadEndsOnTheLobbysBalance)
{
    const std::string giveUp = "click " + Spin + "\nwaitlog \"" + GivenUp + "\" 30\nwait 1\n";
    const std::string lastSpin = "click " + Spin + "\nwaitlog \"--> EndSpin\" 60\nwait 3\nquit\n";
    std::vector<Road> roads;
    for (int late : {2, 3}) {
        Road road;
        road.name = std::to_string(late) + " give-ups in a row";
        road.script = Repeat(giveUp, late) + lastSpin;
        road.answer = LateByOne(late, 1460000);
        roads.push_back(road);
    }
    {
        Road road;
        road.name = "an auto run of given-up spins";
        road.script = "hold " + Spin + " 1.0\nwaitlog \"--> EndSpin\" 120\nwait 4\nquit\n";
        road.answer = LateByOne(4, 1100000);
        roads.push_back(road);
    }
    {
        Road road;
        road.name = "a leave mid-spin and a return";
        road.script = "click " + Spin + "\nwait 1\nclick " + Hud + "Back\nwait 0.5\nclicktext Leave\n"
                      "wait 6\n"
                      "click Canvas/Lobby/GameList/Content/WidgetThree/WidgetThree\n"
                      "waitlog \"Slots State: Enter --> Enter\" 30\nwait 4\n" + lastSpin;
        road.answer = LateByOne(1, 1640000);
        roads.push_back(road);
    }
    {
        Road road;
        road.name = "a balance line at rest";
        road.chips = 200000;
        // The lower stake is the cue for the lobby's balance line; the higher one only the new balance covers.
        road.script = "click " + Spin + "\nwaitlog \"--> EndSpin\" 60\nwait 3\nclick " + Hud +
                      "Footer/Left/BetBG/DecreaseBet\nwaittext 1,010K 30\nclick " + Hud +
                      "Footer/Left/BetBG/IncreaseBet\n" + lastSpin;
        road.answer = [](int spin, const std::string&) {
            return With(SlotsLosingAnswer(), spin == 1 ? 20000 : 830000);
        };
        road.restAt = "event Slots_bet_minus";
        road.atRest = {Balance(1010000)};
        roads.push_back(road);
    }
    {
        Road road;
        road.name = "a balance line that answers the low-balance dialog";
        road.chips = 200000;
        // The second tap finds too little for any stake; the lobby's balance line then covers the stake shown,
        // so the dialog, which the back key could not close, goes: the back key reaches the machine's leave
        // dialog, and a second press closes that.
        road.script = "click " + Spin + "\nwaitlog \"--> EndSpin\" 60\nwait 3\nclick " + Spin +
                      "\nwaittext \"Your balance is insufficient to continue\" 30\nwaittext 1,010K 30\nwait 2\n"
                      "back\nwaittext Leave 5\nback\nwait 1\n" +
                      lastSpin;
        road.answer = [](int spin, const std::string&) {
            return With(SlotsLosingAnswer(), spin == 1 ? 20000 : 830000);
        };
        road.restAt = "StartSpin --> EndSpin";
        road.atRest = {Balance(1010000)};
        roads.push_back(road);
    }
    {
        Road road;
        road.name = "a drop before a free spin";
        road.script = "click " + Spin + "\nwaitlog \"--> EndSpin\" 60\nwaittext RETRY 30\nwait 3\nclicktext RETRY\n"
                      "waitlog \"Slots State: EndSpin --> Reconnected\" 60\nwaitlog \"PostResult --> EndSpin\" 60\nwait 3\nquit\n";
        road.answer = [](int spin, const std::string&) {
            return spin == 1 ? With(SlotsFourOfAKindAnswer(), 2819999) : With(SlotsLosingAnswer(), 2819999);
        };
        road.dropAt = "PostResult --> EndSpin";
        road.signInAgain = 2819999;
        roads.push_back(road);
    }
    {
        Road road;
        road.name = "a drop before an auto run's next spin";
        road.script = "hold " + Spin + " 1.0\nwaitlog \"--> EndSpin\" 60\nwaittext RETRY 30\nwait 3\nclicktext RETRY\n"
                      "waitlog \"Slots State: EndSpin --> Reconnected\" 60\n" +
                      Repeat("waitlog \"PostResult --> EndSpin\" 60\n", 4) + "wait 4\nquit\n";
        road.answer = [](int spin, const std::string&) {
            return With(SlotsLosingAnswer(), 2000000 - 180000 * spin);
        };
        road.dropAt = "PostResult --> EndSpin";
        road.signInAgain = 1820000;
        roads.push_back(road);
    }

    struct Expected {
        std::vector<std::string> requests;
        std::int64_t balance;
    };
    auto paid = [](int spins, bool autoRun) {
        std::vector<std::string> requests;
        for (int spin = 1; spin <= spins; ++spin) {
            requests.push_back("slotBetting#20000," + std::to_string(autoRun ? spin : 0) + ",UC42");
        }
        return requests;
    };
    const std::vector<Expected> expected = {
        {paid(3, false), 1460000},
        {paid(4, false), 1460000},
        {paid(5, true), 1100000},
        {paid(2, false), 1640000},
        {paid(2, false), 830000},
        {paid(2, false), 830000},
        {{"slotBetting#20000,0,UC42", "slotBetting#20000,0,UC42,freeSpin"}, 2819999},
        {paid(5, true), 1100000},
    };
    ASSERT_EQ(roads.size(), expected.size());
    for (std::size_t i = 0; i < roads.size(); ++i) {
        SCOPED_TRACE(roads[i].name);
        const Played played = PlayInTime(roads[i]);
        EXPECT_EQ(played.result.status, 0) << Tail(played.result.output);
        EXPECT_EQ(played.requests, expected[i].requests);
        const std::vector<std::int64_t> shown = ShownSlotsBalances(played.result.output);
        EXPECT_EQ(shown.empty() ? -1 : shown.back(), expected[i].balance) << Tail(played.result.output);
        EXPECT_EQ(Occurrences(played.result.output, "BUY CHIPS"), 0);
    }
}

// The balance the machine shows and stakes from after a given-up spin, an auto run after one, and a purchase
// whose two balance lines come in either order: the spin requests that go out, the last balance shown, and
// no balance shown that the lobby no longer holds.
TEST(SlotsLateLobbyEndToEndLobbyPort, TheMachineStakesOnlyWhatItShowsAfterAGiveUpOrAPurchase)
{
    const std::string giveUp = "click " + Spin + "\nwaitlog \"" + GivenUp + "\" 30\nwait 1\n";
    struct Case {
        Road road;
        std::vector<std::string> requests;
        std::int64_t balance;
        // A figure the machine must not show once the first spin is charged.
        std::int64_t neverAfterTheCharge;
    };
    std::vector<Case> cases;
    {
        Road road;
        road.name = "one spin's chips given up";
        road.chips = 200000;
        road.script = giveUp + "click " + Spin + "\nwaittext \"Your balance is insufficient to continue\" 30\nwait 2\nquit\n";
        road.answer = [](int, const std::string&) { return std::vector<std::string>{}; };
        cases.push_back({road, {"slotBetting#20000,0,UC42"}, 20000, 200000});
    }
    {
        Road road;
        road.name = "a given-up spin, then the next one";
        road.script = giveUp + "click " + Spin + "\nwaitlog \"--> EndSpin\" 60\nwait 3\nquit\n";
        road.answer = LateByOne(1, 2639999);
        cases.push_back({road, {"slotBetting#20000,0,UC42", "slotBetting#20000,0,UC42"}, 2639999, 2000000});
    }
    {
        Road road;
        road.name = "an auto run after a given-up spin";
        road.script = giveUp + "hold " + Spin + " 1.0\nexpect " + Hud + "Footer/Right/StopAutoSpin active\n" +
                      "expect " + Spin + " inactive\nwaittext 1/5 10\nclick " + Hud + "Footer/Right/StopAutoSpin\n" +
                      "waitlog \"--> EndSpin\" 60\nwait 4\nquit\n";
        road.answer = LateByOne(1, 2639999);
        cases.push_back({road, {"slotBetting#20000,0,UC42", "slotBetting#20000,1,UC42"}, 2639999, 2000000});
    }
    // The lower stake is the cue for the lobby's purchase lines, which find the machine at rest.
    const std::string buy = "click " + Hud + "Footer/Left/BetBG/DecreaseBet\nwaittext 2,010K 30\nwait 3\nquit\n";
    for (bool balanceFirst : {true, false}) {
        Road road;
        road.name = balanceFirst ? "a purchase with its balance line first" : "a purchase with its answer first";
        road.script = buy;
        road.answer = [](int, const std::string&) { return std::vector<std::string>{}; };
        road.restAt = "event Slots_bet_minus";
        road.atRest = balanceFirst ? std::vector<std::string>{Balance(2010000), "iapUpdateAck#success:pack1",
                                                              "IAPStatus#success:10000:pack1"}
                                   : std::vector<std::string>{"IAPStatus#success:10000:pack1", Balance(2010000),
                                                              "iapUpdateAck#success:pack1"};
        cases.push_back({road, {}, 2010000, 2020000});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road.name);
        const Played played = PlayInTime(c.road);
        EXPECT_EQ(played.result.status, 0) << Tail(played.result.output);
        EXPECT_EQ(played.requests, c.requests);
        const std::vector<std::int64_t> shown = ShownSlotsBalances(played.result.output);
        EXPECT_EQ(shown.empty() ? -1 : shown.back(), c.balance) << Tail(played.result.output);
        auto from = std::find_if(shown.begin(), shown.end(), [&](std::int64_t chips) { return chips < c.road.chips; });
        from = from == shown.end() ? shown.begin() : from;
        EXPECT_EQ(std::find(from, shown.end(), c.neverAfterTheCharge), shown.end()) << Tail(played.result.output);
    }
}

} // namespace
