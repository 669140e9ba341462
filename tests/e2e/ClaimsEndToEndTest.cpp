// End-to-end runs of the casino binary against a scripted lobby on the lobby port, on the roads where a claim
// could reach the lobby twice or never: a referral claim over a daily bonus popup and over a granted timed
// bonus, a COLLECT while the connection is down and then RETRY, a COLLECT and a claim on a connection that
// stops answering without a close, and a timed bonus given back at a drop that the next sign-in owes again.
// Each bonus is credited and asked for once.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"
#include "support/TextCount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr const char* Collect = "click Canvas/Popups/BonusPopup/PopupBG/Collect\n";
constexpr const char* Online = "toggle Canvas/Lobby/Hud/Footer/OnlineToggle on\n";
constexpr const char* DeliverBonus = "click Canvas/Lobby/Hud/HudBG/DeliverBonus\n";
constexpr const char* ClientArguments = "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1 --set network=on";

bool Starts(const std::string& line, const std::string& prefix)
{
    return line.rfind(prefix, 0) == 0;
}

// The guest sign-in owing a bonus of `kind`, with a bonus countdown of `timer` and `refereeChips` for a claimed
// referral.
std::string SignIn(const std::string& kind, int chips, const std::string& timer, int refereeChips)
{
    std::string line = GuestSignInOwing(kind, chips, timer);
    return WithRefereeChips(line, refereeChips);
}

// What the lobby saw of a run.
struct Seen {
    int signIns = 0;
    int resumes = 0;
    int grabs = 0;
    int claims = 0;
    RunResult result;
    std::string log;
};

// Plays the lobby for a run of `script`: heartbeats, the version check and each sign-in (answered by
// `signIn(n)`, n from 1); every other line and every new piece of the run's log goes to `serve`.
Seen Play(const std::string& script, const std::function<std::string(int)>& signIn,
          const std::function<void(ScriptedServer&, const std::string& line, const std::string& log)>& serve,
          const std::function<bool()>& answersHeartbeat = [] { return true; })
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    lobby.AllowUnread();
    const std::filesystem::path log = dir / "live.log";
    CasinoRun casino(dir, script, std::string(ClientArguments) + " --log " + log.string());
    const std::string games = "\n" + GamesData(ScriptedServer::LobbyPort + 1, Level(41, 1000, 1000, 0, 0)) + "\nLRDAck#";
    Seen seen;
    while (!casino.Finished()) {
        const std::optional<std::string> line = lobby.NextLine(20ms);
        const std::string text = line.value_or("");
        if (text == "pulse#") {
            if (answersHeartbeat()) {
                lobby.AnswerHeartbeat();
            }
            continue;
        }
        if (Starts(text, "lobbyInit#")) {
            lobby.SendLine("verUpgrade#NO");
            // A connection that resumes a session is answered with the games list, not a sign-in.
            if (text.find(",sid:") != std::string::npos) {
                ++seen.resumes;
                lobby.SendLine(games.substr(1));
            }
        } else if (Starts(text, "gstSignIn#")) {
            lobby.SendLine(signIn(++seen.signIns) + games);
        } else if (text == "grabBonus#") {
            ++seen.grabs;
        } else if (Starts(text, "CLMB#")) {
            ++seen.claims;
        }
        serve(lobby, text, FileText(log));
    }
    seen.result = casino.Wait();
    seen.log = FileText(log);
    return seen;
}

// A picture of the screen where CASINO_SNAPSHOT_DIR points; nothing otherwise.
std::string Snapshot(const std::string& name)
{
    const char* dir = std::getenv("CASINO_SNAPSHOT_DIR");
    return dir == nullptr ? std::string() : "snapshot " + (std::filesystem::path(dir) / (name + ".png")).string() + "\n";
}

std::string Tail(const std::string& output)
{
    return output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
}

TEST(ClaimsEndToEndLobbyPort, AReferralClaimOverADailyBonusPopupIsPaidAfterItAndEachIsAskedForOnce)
{
    const std::string script = std::string() +
        "waitlog \"Bonus Type: Daily\" 300\n"
        "waitlog \"Request URL is    : CLMB#\" 30\n"
        "wait 1\nwaittext \"700\" 5\n" + Collect +
        "waitlog \"Bonus Type: Referral\" 10\n"
        "waittext \"800\" 5\n" + Collect + "wait 3\nquit\n";
    bool claimed = false;
    const Seen seen = Play(script, [](int) { return SignIn("DFB", 700, "0:30:0", 800); },
                           [&](ScriptedServer& lobby, const std::string&, const std::string& log) {
                               if (!claimed && log.find("Bonus Type: Daily") != std::string::npos) {
                                   claimed = true;
                                   lobby.SendLine("ClaimYourRefferedBonus#");
                               }
                           });
    ASSERT_EQ(seen.result.status, 0) << Tail(seen.result.output);
    EXPECT_EQ(seen.claims, 1);
    EXPECT_EQ(seen.grabs, 2) << "the daily and the referral bonus, each once";
    EXPECT_EQ(CountOf(seen.log, "Bonus collected: 700 chips"), 1);
    EXPECT_EQ(CountOf(seen.log, "Bonus collected: 800 chips"), 1);
}

TEST(ClaimsEndToEndLobbyPort, AReferralClaimOverAGrantedTimedBonusIsPaidAfterIt)
{
    const std::string script = std::string() +
        "waitlog \"Login to MainMenu\" 300\nwait 4\n" + DeliverBonus +
        "waitlog \"Request URL is    : CLMB#\" 30\n"
        "wait 1\nwaittext \"500\" 5\n" + Collect +
        "waitlog \"Bonus Type: Referral\" 10\n"
        "waittext \"800\" 5\n" + Collect + "wait 3\nquit\n";
    const Seen seen = Play(script, [](int) { return SignIn("HB", 0, "0:0:2", 800); },
                           [&](ScriptedServer& lobby, const std::string& line, const std::string&) {
                               if (line == "deliverBns#") {
                                   lobby.SendLine("DeliverBns#success@150000@20@500@0@0:30:0");
                                   lobby.SendLine("ClaimYourRefferedBonus#");
                               }
                           });
    ASSERT_EQ(seen.result.status, 0) << Tail(seen.result.output);
    EXPECT_EQ(seen.claims, 1);
    EXPECT_EQ(seen.grabs, 2);
    EXPECT_EQ(CountOf(seen.log, "Bonus collected: 500 chips"), 1);
    EXPECT_EQ(CountOf(seen.log, "Bonus collected: 800 chips"), 1);
}

TEST(ClaimsEndToEndLobbyPort, ACollectDuringADropCreditsNothingAndAfterRetryTheBonusIsPaidOnce)
{
    const std::string script = std::string() +
        "waitlog \"Bonus Type: Daily\" 300\n"
        "waittext \"RETRY\" 60\n"
        "wait 1\n" + Snapshot("collect-during-drop") + Collect + "wait 2\n"
        "clicktext RETRY\n"
        "waitlog \"Bonus Type: Daily\" 300\n"
        "wait 1\nwaittext \"700\" 5\n" + Collect + "wait 3\nquit\n";
    bool dropped = false;
    const Seen seen = Play(script, [](int) { return SignIn("DFB", 700, "0:30:0", 0); },
                           [&](ScriptedServer& lobby, const std::string&, const std::string& log) {
                               if (!dropped && log.find("Bonus Type: Daily") != std::string::npos) {
                                   dropped = true;
                                   lobby.CloseClient();
                               }
                           });
    ASSERT_EQ(seen.result.status, 0) << Tail(seen.result.output);
    EXPECT_EQ(seen.resumes, 1);
    EXPECT_EQ(CountOf(seen.log, "The bonus was not collected: the lobby session is not live"), 1);
    EXPECT_EQ(CountOf(seen.log, "Bonus collected: 700 chips"), 1) << "credited once, on the resumed session";
    EXPECT_EQ(seen.grabs, 1);
}

TEST(ClaimsEndToEndLobbyPort, ACollectAndAClaimOnASilentConnectionAreAskedAgainAfterRetryAndPaidOnce)
{
    // The lobby stops answering, without a close, once it has offered a referral claim over the daily bonus:
    // the collect and the claim go into a flow that reaches nobody until the heartbeat gives it up.
    const std::string script = std::string() +
        "waitlog \"Bonus Type: Daily\" 300\n"
        "waitlog \"Request URL is    : CLMB#\" 30\n"
        "wait 1\n" + Collect +
        // The claimed bonus opens behind the collected one, and stays under the NETWORK dialog.
        "waitlog \"Bonus Type: Referral\" 30\n"
        "waittext \"RETRY\" 60\n"
        "wait 1\nclicktext RETRY\n"
        "waitlog \"Request URL is    : CLMB#\" 60\n"
        "wait 1\nwaittext \"500\" 10\n" + Snapshot("claim-after-silent-drop") + Collect + "wait 3\n"
        // The daily bonus given back opens again once the claimed one is collected.
        "waittext \"700\" 10\nwait 1\n" + Collect + "wait 3\n"
        "waittext \"151K\" 10\nquit\n";
    bool offered = false;
    bool silent = false;
    int connections = 0;
    std::vector<std::string> answered;
    const Seen seen = Play(script, [](int) { return SignIn("DFB", 700, "0:30:0", 500); },
                           [&](ScriptedServer& lobby, const std::string& line, const std::string& log) {
                               if (Starts(line, "lobbyInit#")) {
                                   ++connections;
                                   silent = false;
                               }
                               if (!offered && log.find("Bonus Type: Daily") != std::string::npos) {
                                   offered = true;
                                   lobby.SendLine("ClaimYourRefferedBonus#");
                                   silent = true;
                               }
                               if (silent || connections < 2) {
                                   return;
                               }
                               if (line == "grabBonus#") {
                                   answered.push_back(line);
                                   lobby.SendLine(answered.size() == 1 ? "grabBonusAck#pc:150500,bonus:500,Coins:20"
                                                                       : "grabBonusAck#pc:151200,bonus:700,Coins:20");
                               } else if (Starts(line, "CLMB#")) {
                                   lobby.SendLine("ClaimBonusAck#");
                               }
                           },
                           [&] { return !silent; });
    ASSERT_EQ(seen.result.status, 0) << Tail(seen.result.output);
    EXPECT_EQ(seen.resumes, 1);
    EXPECT_EQ(seen.claims, 2) << "the unanswered claim is asked again on the resumed session";
    EXPECT_EQ(seen.grabs, 3) << "one into the silent flow, two heard";
    EXPECT_EQ(CountOf(seen.log, "The lobby never answered grabBonus: its reward is given back"), 1);
    EXPECT_EQ(CountOf(seen.log, "The lobby never answered CLMB: it goes out again on the resumed session"), 1);
    EXPECT_EQ(CountOf(seen.log, "Bonus collected: 700 chips"), 2) << "credited, taken back, credited when heard";
    EXPECT_EQ(CountOf(seen.log, "Bonus collected: 500 chips"), 1);
}

TEST(ClaimsEndToEndLobbyPort, ATimedBonusGivenBackAtADropAndOwedByTheNextSignInIsPaidOnce)
{
    const std::string script = std::string() +
        "waitlog \"Login to MainMenu\" 300\nwait 4\n" + DeliverBonus +
        "waitlog \"data received using stream  :DeliverBns\" 30\n"
        "waittext \"PLAY OFFLINE\" 60\n"
        "clicktext \"PLAY OFFLINE\"\nwait 3\n" + Online +
        "waitlog \"Bonus Type: Hourly\" 300\n"
        "wait 1\nwaittext \"500\" 5\n" + Collect + "wait 5\nquit\n";
    bool dropped = false;
    const Seen seen = Play(script,
                           [](int signIn) { return signIn == 1 ? SignIn("HB", 0, "0:0:2", 0) : SignIn("HB", 500, "0:30:0", 0); },
                           [&](ScriptedServer& lobby, const std::string& line, const std::string& log) {
                               if (line == "deliverBns#") {
                                   lobby.SendLine("DeliverBns#success@150000@20@500@0@0:30:0");
                               }
                               if (!dropped && log.find("data received using stream  :DeliverBns") != std::string::npos) {
                                   dropped = true;
                                   lobby.CloseClient();
                               }
                           });
    ASSERT_EQ(seen.result.status, 0) << Tail(seen.result.output);
    EXPECT_EQ(seen.signIns, 2);
    // Once it is collected, no second popup of the same bonus follows.
    const std::size_t collected = seen.log.find("Bonus collected: 500 chips");
    ASSERT_NE(collected, std::string::npos) << Tail(seen.log);
    EXPECT_EQ(seen.log.find("Bonus Type: Hourly", collected), std::string::npos) << Tail(seen.log);
    EXPECT_EQ(CountOf(seen.log, "Bonus collected: 500 chips"), 1);
    EXPECT_EQ(seen.grabs, 1);
}

} // namespace
