// End-to-end runs of the casino binary against a scripted lobby on the lobby port, on the roads where a
// player's chips or a paid pack could go astray: a receipt without its token, purchases waiting across a
// reconnection, a video finished while the connection dies, a double tap on the header's COLLECT, a Slots
// spin that times out before the next tap, a new sale offer while the Sale popup is open, and purchase
// answers in another order than the reports with a refusal among them.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedServer.h"
#include "support/StdRegex.h"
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

// A single Six Dice level. No table server runs in these tests and none of them sits down at Six
// Dice, so the address is not put to use. SlotsGames() relies on the "*sd@" marker to find where
// the list of games ends.
constexpr const char* Games = "GamesData#sid:sess123456*SixDice@GID:41,GC:Multiplayer,dspName:T41,ante:1000,"
                              "bet1:1000,bet2:0,bet3:0,bet4:0,PL:5,MAX_BT:500000,MPOT:400000,maxRounds:0,"
                              "entryAmt:0.0,LVL:1,LG:Bronze*sd@sname:SixDice,port:4524,address:127.0.0.1";
// The two packs fill the shop in this order: tests tap row "0/0" for chips_1 and "1/1" for
// chips_2.
constexpr const char* Store = "IAPProductIds#chips_1,chips_2\n"
                              "CartData#Chips@chips_1:10000:0:12000:0,chips_2:50000:10:65000:0";
constexpr const char* Shop = "Canvas/Popups/ShopPopup/PopupBG/Content/ChipsScroll/View/Content/";
constexpr const char* ClientArguments = "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1 --set network=on";
// Signs in, opens the shop from the header's "+" and waits for its prices.
constexpr const char* ToTheShop = "waitlog \"Login to MainMenu\" 300\nwait 2\nclick Canvas/Lobby/Hud/HudBG/ChipsBG/AddChips\n"
                                  "wait 1\nwaittext \"INR 80.00\" 5\n";

// Moves on by one character after each hit, so overlapping hits count too. Tests use it to prove
// that a log line appears exactly once or not at all.
int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// The lobby's answers to a start-up: the guest signs in with no pending bonus and the store's catalogue.
std::string StartUpAnswers(std::string_view bonusTimer = "0:30:0")
{
    // One string of several lines, sent in one go: the sign-in answer comes first and the league
    // answer last. A test that needs an item the usual start lacks appends its line or builds a
    // string of its own.
    return GuestSignInAnswer(bonusTimer, "0:0:0") + "\n" + Games + "\n" + Store + "\nLRDAck#";
}

// Hands every line the client sends to `serve` until the run ends; the heartbeat is answered here.
RunResult Serve(CasinoRun& casino, ScriptedServer& lobby, const std::function<void(const std::string&)>& serve)
{
    // The 50 ms timeout lets the loop notice that the run has ended even when the client is
    // silent. The handler is called on the test's own thread, so it may change captured counters
    // and lists without a lock.
    while (!casino.Finished()) {
        const std::optional<std::string> line = lobby.NextLine(50ms);
        if (!line) {
            continue;
        }
        // Heartbeats are kept away from the handler, so a test that needs one as a signal has to
        // run its own loop.
        if (*line == "pulse#") {
            lobby.AnswerHeartbeat();
            continue;
        }
        serve(*line);
    }
    return casino.Wait();
}

bool Starts(const std::string& line, const std::string& prefix)
{
    return line.rfind(prefix, 0) == 0;
}

// Two runs share one directory and one scripted lobby, the first with broken receipts, the second
// with good ones. The first sits in its own block so that its process is done before the second
// opens the same data.
TEST(MoneyRoadsEndToEndLobbyPort, AReceiptWithoutItsTokenLeavesThePackBuyableThenAndAfterARestart)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    AnswerStartUp(lobby, StartUpAnswers());
    lobby.Reply("iapUpdate#.*", "iapUpdateAck#success:chips_1");
    const std::string toShop = ToTheShop;
    {
        const std::string script = toShop +
            "click " + Shop + "0/0\n"
            "waittext \"The purchase could not be completed\" 5\n"
            "clicktext OK\n"
            "wait 1\n"
            // The shop is not dead: the same pack again.
            "click " + std::string(Shop) + "0/0\n"
            "waittext \"The purchase could not be completed\" 5\n"
            "wait 1\n"
            "quit\n";
        CasinoRun casino(dir, script, std::string(ClientArguments) + " --set store.result=malformed");
        const RunResult result = casino.Wait();
        ASSERT_EQ(result.status, 0) << result.output;
        // Two taps and two refusals show that the first bad receipt did not block the second try;
        // without a token nothing may be reported to the lobby either, although an answer for it
        // is ready.
        EXPECT_EQ(Count(result.output, "finished unusable: its receipt carries no purchase token"), 2) << result.output;
        EXPECT_EQ(Count(result.output, "ExistingPurchasePending"), 0) << result.output;
        EXPECT_EQ(Count(result.output, "Request URL is    : iapUpdate#"), 0);
    }
    // A restart with a store that hands over good receipts: the same pack is bought and credited once.
    const std::string script = toShop +
        "click " + Shop + "0/0\n"
        "waitlog \"[CorvaneIAP] - purchase of chips_1 confirmed\" 30\n"
        "waittext \"Purchase Success\" 5\n"
        "wait 1\n"
        "quit\n";
    CasinoRun casino(dir, script, std::string(ClientArguments) + " --set store.result=success");
    const RunResult result = casino.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(Count(result.output, "ExistingPurchasePending"), 0) << result.output;
    // One report and one confirmation belong to the purchase of this run. A leftover from the two
    // broken ones would raise the count or log ExistingPurchasePending.
    EXPECT_EQ(Count(result.output, "Request URL is    : iapUpdate#"), 1) << result.output;
    EXPECT_EQ(Count(result.output, "Store sandbox: pending transaction of chips_1 confirmed"), 1) << result.output;
}

// The two packs are left open in different ways, one by a refusal and one by a connection lost
// before the answer. After RETRY both must be reported again and settled, each exactly once.
TEST(MoneyRoadsEndToEndLobbyPort, TwoPurchasesWaitingAfterAReconnectionAreBothCreditedOnce)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    lobby.AllowUnread();
    const std::string script = std::string(ToTheShop) +
        "click " + Shop + "0/0\n"
        "waittext \"Purchase Failed\" 10\n"
        "clicktext OK\n"
        "wait 1\n"
        "click " + Shop + "1/1\n"
        // Both purchases are done in the store, so the game is in the lobby when the connection dies.
        "waittext RETRY 30\n"
        "clicktext RETRY\n"
        "waitlog \"[CorvaneIAP] - purchase of chips_1 confirmed\" 60\n"
        "waitlog \"[CorvaneIAP] - purchase of chips_2 confirmed\" 30\n"
        "wait 2\n"
        "quit\n";
    CasinoRun casino(dir, script, std::string(ClientArguments) + " --set store.result=success");
    // Number of lobbyInit# lines so far: 1 during the first connection, 2 after RETRY. The handler
    // answers the same report differently depending on it.
    int sessions = 0;
    std::vector<std::string> reports;
    const RunResult result = Serve(casino, lobby, [&](const std::string& line) {
        if (Starts(line, "lobbyInit#")) {
            // The first start signs in; the reconnection resumes the known session.
            lobby.SendLine("verUpgrade#NO");
            // The resumed session sends no sign-in request, so the games list that normally
            // follows the sign-in answer has to be sent here.
            if (++sessions > 1) {
                lobby.SendLine(Games);
            }
        } else if (Starts(line, "gstSignIn#")) {
            lobby.SendLine(StartUpAnswers());
        } else if (Starts(line, "iapUpdate#")) {
            // Keeps the text before the first colon and adds the session: a report of chips_1
            // becomes "iapUpdate#chips_1 first". The transaction id behind the colon differs from
            // run to run and would spoil the comparison below.
            reports.push_back(line.substr(0, line.find(':')) + (sessions > 1 ? " resumed" : " first"));
            if (sessions == 1 && Starts(line, "iapUpdate#chips_1")) {
                lobby.SendLine("iapUpdateAck#Fail:chips_1");
            } else if (sessions == 1) {
                // The second pack's report reaches the lobby, whose connection then dies unanswered.
                lobby.CloseClient();
            } else {
                // "iapUpdate#" is 10 characters long. With chips_1 the colon stands at 17, so 7
                // characters are copied and the answer names chips_1.
                lobby.SendLine("iapUpdateAck#success:" + line.substr(10, line.find(':') - 10));
            }
        }
    });
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(reports, (std::vector<std::string>{"iapUpdate#chips_1 first", "iapUpdate#chips_2 first",
                                                 "iapUpdate#chips_1 resumed", "iapUpdate#chips_2 resumed"}));
    EXPECT_EQ(Count(result.output, "Store sandbox: pending transaction of chips_1 confirmed"), 1);
    EXPECT_EQ(Count(result.output, "Store sandbox: pending transaction of chips_2 confirmed"), 1);
}

// The lobby drops the client as soon as watchInit# announces the video. The finished video then
// has to be reported on the next connection, and the reward popup must open from that one answer.
TEST(MoneyRoadsEndToEndLobbyPort, AVideoFinishedWhileTheConnectionDiesIsRewardedOnceOnTheNextSession)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    lobby.AllowUnread();
    const std::string script = std::string() +
        "waitlog \"Login to MainMenu\" 300\nwait 2\n"
        "click Canvas/Lobby/Hud/Footer/Layout/VideoAd\n"
        "wait 1\n"
        "click Canvas/Popups/FreeChipsPopup/PopupBG/Content/WatchVideo/WatchVideo\n"
        "waitlog \"OnRewardVideoComplete\" 30\n"
        "waitlog \"data received using stream  :WatchVidAck\" 60\n"
        "wait 1\n"
        "expect Canvas/Popups/VideoRewardPopup active\n"
        "wait 2\n"
        "quit\n";
    CasinoRun casino(dir, script, std::string(ClientArguments) + " --set video.result=finished");
    int sessions = 0;
    std::vector<std::size_t> reportSessions;
    const RunResult result = Serve(casino, lobby, [&](const std::string& line) {
        if (Starts(line, "lobbyInit#")) {
            lobby.SendLine("verUpgrade#NO");
            if (++sessions > 1) {
                lobby.SendLine(Games);
            }
        } else if (Starts(line, "gstSignIn#")) {
            lobby.SendLine(StartUpAnswers() + "\nAddsSwitch#VIDEO@corvane:true~logo@adRotator:false");
        } else if (Starts(line, "watchInit#")) {
            // The connection dies right after the video was announced.
            lobby.CloseClient();
        } else if (Starts(line, "WatchVid#")) {
            // By the connection it came on: the dying connection's lines may be read after the new one's first.
            const std::size_t session = lobby.LastLineClient();
            reportSessions.push_back(session);
            // A report that still crossed the dying connection is never answered on it.
            if (session > 1) {
                lobby.SendLine("WatchVidAck#success@x@2000");
            }
        }
    });
    ASSERT_EQ(result.status, 0) << result.output;
    ASSERT_FALSE(reportSessions.empty());
    // Passes for {2} and for {1, 2}, depending on whether a report still got through on the first
    // connection. {1, 2, 2} would mean a video reported twice.
    EXPECT_EQ(std::count(reportSessions.begin(), reportSessions.end(), std::size_t{2}), 1) << "one report on the resumed session";
    EXPECT_EQ(reportSessions.back(), 2u);
    EXPECT_EQ(Count(result.output, "data received using stream  :WatchVidAck"), 1);
}

// Both taps must fall before the answer, or the second would test nothing. The lobby therefore
// holds the bonus back until the leaderboard request, which the script causes after the second
// tap.
TEST(MoneyRoadsEndToEndLobbyPort, ADoubleTapOnTheHeadersCollectAsksForTheBonusOnce)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    lobby.AllowUnread();
    const std::string collect = "Canvas/Lobby/Hud/HudBG/DeliverBonus";
    const std::string script = std::string() +
        "waitlog \"Login to MainMenu\" 300\nwait 3\n"
        "click " + collect + "\n"
        "click " + collect + "\n"
        // The leaderboard's request tells the scripted lobby that both taps are in: the answer comes after.
        "click Canvas/Lobby/Hud/Footer/Layout/Leaderboard\n"
        "waitlog \"data received using stream  :DeliverBns\" 60\n"
        "wait 1\n"
        "click Canvas/Popups/BonusPopup/PopupBG/Collect\n"
        "wait 2\n"
        "quit\n";
    CasinoRun casino(dir, script, ClientArguments);
    int requests = 0;
    bool answered = false;
    int collects = 0;
    const RunResult result = Serve(casino, lobby, [&](const std::string& line) {
        if (Starts(line, "lobbyInit#")) {
            lobby.SendLine("verUpgrade#NO");
        } else if (Starts(line, "gstSignIn#")) {
            // A timer of one second runs out during the script's 3 s wait, so the bonus is due
            // when the taps come.
            lobby.SendLine(StartUpAnswers("0:0:1"));
        } else if (line == "deliverBns#") {
            ++requests;
        } else if (line.find("LBoard#") != std::string::npos && requests > 0 && !answered) {
            // A search instead of a prefix test, because board requests such as ALBoard# and
            // PLBoard# end in the same word. The flag keeps a second board request from bringing a
            // second bonus.
            answered = true;
            lobby.SendLine("DeliverBns#success@150000@20@25000@0@0:30:0");
        } else if (line == "grabBonus#") {
            ++collects;
            // 150000 chips plus the bonus of 25000 announced in DeliverBns give the 175000 sent
            // here.
            lobby.SendLine("grabBonusAck#c:175000,x:0,co:20");
        }
    });
    ASSERT_EQ(result.status, 0) << result.output;
    // Counted on both sides: as lines the lobby received and, below, as requests the client
    // logged. The bonus popup's Collect must have sent its own request once as well.
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(collects, 1);
    EXPECT_EQ(Count(result.output, "Request URL is    : deliverBns#"), 1);
}

// One pack that is the sale offer, the best buy and a shop row.
constexpr const char* OnePackStore = "IAPProductIds#chips_1,chips_2\n"
                                     "CartData#Chips@chips_1:10000:0:12000:0,chips_2:50000:10:65000:0"
                                     "$BestBuy@chips_2:50000:150:125000:0\n"
                                     "Sale#a:b:x~chips_2~50000~20~60000~0\nsaleValue#900000000";

// chips_2 is bought through the sale popup, refused by the lobby, then tapped again as the best
// buy. The second tap must not reach the store or the lobby, and after a restart the open purchase
// must still be reported as a sale.
TEST(MoneyRoadsEndToEndLobbyPort, ARefusedSaleTappedAgainAsBestBuyIsReportedOnceAsASaleAfterARestart)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    lobby.AllowUnread();
    const std::string answers = GuestSignInAnswer("0:30:0", "0:0:0") + "\n" + Games + "\n" + OnePackStore + "\nLRDAck#";
    // Shared by both runs, which differ only in the acknowledgement and in the list that collects
    // the lines. iapInit# is recorded but gets no answer; only the report iapUpdate# is
    // acknowledged.
    auto answer = [&](const std::string& line, const std::string& acknowledgement, std::vector<std::string>& sent) {
        if (Starts(line, "lobbyInit#")) {
            lobby.SendLine("verUpgrade#NO");
        } else if (Starts(line, "gstSignIn#")) {
            lobby.SendLine(answers);
        } else if (Starts(line, "iapInit#") || Starts(line, "iapUpdate#")) {
            sent.push_back(line);
            if (Starts(line, "iapUpdate#")) {
                lobby.SendLine(acknowledgement);
            }
        }
    };
    const std::string first = std::string() +
        "waitlog \"Login to MainMenu\" 300\nwait 2\n"
        "click Canvas/Lobby/Hud/Footer/Sale\n"
        "waittext \"For just INR 80.00\" 5\n"
        "click Canvas/Popups/SalePopup/PopupBG/Buy\n"
        "waittext \"Purchase Failed\" 10\n"
        "clicktext OK\nwait 1\n"
        "click Canvas/Popups/SalePopup/PopupBG/Close\nwait 1\n"
        "click Canvas/Lobby/Hud/HudBG/ChipsBG/AddChips\nwait 1\n"
        "waittext \"INR 80.00\" 5\n"
        "click Canvas/Popups/ShopPopup/PopupBG/Content/Offer/OfferBuy\n"
        "wait 2\nquit\n";
    std::vector<std::string> firstLines;
    {
        CasinoRun casino(dir, first, std::string(ClientArguments) + " --set store.result=success");
        const RunResult result = Serve(casino, lobby, [&](const std::string& line) {
            answer(line, "iapUpdateAck#Fail:chips_2", firstLines);
        });
        ASSERT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(Count(result.output, "ExistingPurchasePending"), 0) << "the store is not asked for an open pack";
        EXPECT_EQ(Count(result.output, "refused: its last purchase waits for the lobby's confirmation"), 1);
    }
    EXPECT_EQ(firstLines.size(), 2u) << "the sale's announcement and report, nothing for the best buy";
    ASSERT_GE(firstLines.size(), 2u);
    // The id is the user code UC42, an underscore and exactly 14 digits. The digits change from
    // run to run, so only their number is checked, while the price and the sale mark must match
    // literally.
    EXPECT_TRUE(std::regex_match(firstLines[0], std::regex("iapInit#chips_2:UC42_[0-9]{14}:INR:80\\.00:sale:NA")))
        << firstLines[0];
    EXPECT_TRUE(std::regex_search(firstLines[1], std::regex("^iapUpdate#chips_2:.*:sale:NA$"))) << firstLines[1];

    // The store hands the open purchase over during start-up, before the lobby is on screen.
    const std::string second = "waitlog \"[CorvaneIAP] - purchase of chips_2 confirmed\" 300\n"
                               "waitlog \"Login to MainMenu\" 300\n"
                               "wait 2\nquit\n";
    std::vector<std::string> secondLines;
    CasinoRun casino(dir, second, std::string(ClientArguments) + " --set store.result=success");
    const RunResult result = Serve(casino, lobby, [&](const std::string& line) {
        answer(line, "iapUpdateAck#success:chips_2", secondLines);
    });
    ASSERT_EQ(result.status, 0) << result.output;
    // One line means the recovered purchase was reported without a new iapInit#. The pattern below
    // still expects "sale", although the last tap before the restart was on the best buy.
    ASSERT_EQ(secondLines.size(), 1u) << "reported once, and nothing announced";
    EXPECT_TRUE(std::regex_search(secondLines[0], std::regex("^iapUpdate#chips_2:UC42_[0-9]{14}:INR:80\\.00:Success:"
                                                             "SANDBOX\\.1:[^:]+:sale:NA$")))
        << secondLines[0];
    EXPECT_EQ(Count(result.output, "Store sandbox: pending transaction of chips_2 confirmed"), 1);
}

// The lobby stays silent about chips_1 for the whole run. The player must be told that the
// purchase is being confirmed, and the open pack must not keep chips_2 from being bought and
// settled.
TEST(MoneyRoadsEndToEndLobbyPort, AReportLeftUnansweredSaysItIsBeingConfirmedAndASecondPackIsBoughtMeanwhile)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    lobby.AllowUnread();
    const std::string script = std::string(ToTheShop) +
        "click " + Shop + "0/0\n"
        "waitlog \"Request URL is    : iapUpdate#\" 10\n"
        "waittext \"Your purchase is being confirmed\" 30\n"
        "click " + Shop + "1/1\n"
        "waitlog \"[CorvaneIAP] - purchase of chips_2 confirmed\" 30\n"
        "waittext \"Purchase Success\" 5\n"
        "wait 1\nquit\n";
    CasinoRun casino(dir, script, std::string(ClientArguments) + " --set store.result=success");
    std::vector<std::string> reports;
    const RunResult result = Serve(casino, lobby, [&](const std::string& line) {
        if (Starts(line, "lobbyInit#")) {
            lobby.SendLine("verUpgrade#NO");
        } else if (Starts(line, "gstSignIn#")) {
            lobby.SendLine(StartUpAnswers());
        } else if (Starts(line, "iapUpdate#")) {
            reports.push_back(line.substr(0, line.find(':')));
            // The first report is never answered.
            if (Starts(line, "iapUpdate#chips_2")) {
                lobby.SendLine("iapUpdateAck#success:chips_2");
            }
        }
    });
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(reports, (std::vector<std::string>{"iapUpdate#chips_1", "iapUpdate#chips_2"}));
    EXPECT_EQ(Count(result.output, "Store sandbox: pending transaction of chips_2 confirmed"), 1);
    EXPECT_EQ(Count(result.output, "Store sandbox: pending transaction of chips_1 confirmed"), 0)
        << "the unanswered purchase stays open";
}

// The first run is killed after it has reported the video but before an answer, the second starts
// from the same directory without watching one. The report must survive the kill and go out again
// exactly once.
TEST(MoneyRoadsEndToEndLobbyPort, AVideoFinishedAndTheGameKilledBeforeItsAnswerIsReportedOnceOnTheNextStart)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    lobby.AllowUnread();
    const std::string answers = StartUpAnswers() + "\nAddsSwitch#VIDEO@corvane:true~logo@adRotator:false";
    // The long wait keeps the process alive until the lobby loop kills it; the run is not meant to
    // reach quit.
    const std::string first = std::string() +
        "waitlog \"Login to MainMenu\" 300\nwait 2\n"
        "click Canvas/Lobby/Hud/Footer/Layout/VideoAd\nwait 1\n"
        "click Canvas/Popups/FreeChipsPopup/PopupBG/Content/WatchVideo/WatchVideo\n"
        "waitlog \"OnRewardVideoComplete\" 30\n"
        "wait 60\nquit\n";
    int firstReports = 0;
    {
        CasinoRun casino(dir, first, std::string(ClientArguments) + " --set video.result=finished");
        // This loop stands in for Serve() because the first heartbeat after the report is the
        // signal to kill. Earlier heartbeats find firstReports at 0 and are only answered.
        while (!casino.Finished()) {
            const std::optional<std::string> line = lobby.NextLine(50ms);
            if (!line) {
                continue;
            }
            if (*line == "pulse#") {
                // A heartbeat after the report: its frame's settings are written, its answer never comes.
                if (firstReports > 0) {
                    casino.Kill();
                }
                lobby.AnswerHeartbeat();
            } else if (Starts(*line, "lobbyInit#")) {
                lobby.SendLine("verUpgrade#NO");
            } else if (Starts(*line, "gstSignIn#")) {
                lobby.SendLine(answers);
            } else if (Starts(*line, "WatchVid#")) {
                // Counted and left unanswered on purpose, so the report is still open when the
                // process dies.
                ++firstReports;
            }
        }
        const RunResult result = casino.Wait();
        ASSERT_NE(result.status, 0) << "killed, not ended";
        EXPECT_EQ(Count(result.output, "data received using stream  :WatchVidAck"), 0);
    }
    ASSERT_EQ(firstReports, 1);

    // The report goes out with the sign-in, before the lobby is on screen; its reward popup waits for the
    // lobby and opens there.
    const std::string second = "waitlog \"data received using stream  :WatchVidAck\" 300\n"
                               "waitlog \"Login to MainMenu\" 300\n"
                               "wait 3\nexpect Canvas/Popups/VideoRewardPopup active\nwaittext \"VIDEO REWARD\" 5\nquit\n";
    // No video.result is set, because this run only has to hand in the report it finds stored.
    CasinoRun casino(dir, second, ClientArguments);
    int secondReports = 0;
    const RunResult result = Serve(casino, lobby, [&](const std::string& line) {
        if (Starts(line, "lobbyInit#")) {
            lobby.SendLine("verUpgrade#NO");
        } else if (Starts(line, "gstSignIn#")) {
            lobby.SendLine(answers);
        } else if (Starts(line, "WatchVid#")) {
            ++secondReports;
            lobby.SendLine("WatchVidAck#success@x@2000");
        }
    });
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(secondReports, 1);
}

// A pack bought and a video watched from the lobby, each answered by the lobby.
constexpr const char* BuyAndWatch =
    "click Canvas/Lobby/Hud/HudBG/ChipsBG/AddChips\nwait 1\nwaittext \"INR 80.00\" 5\n"
    "click Canvas/Popups/ShopPopup/PopupBG/Content/ChipsScroll/View/Content/0/0\n"
    "waittext \"Purchase Success\" 30\nclicktext OK\nwait 1\nback\nwait 1\n"
    "click Canvas/Lobby/Hud/Footer/Layout/VideoAd\nwait 1\n"
    "click Canvas/Popups/FreeChipsPopup/PopupBG/Content/WatchVideo/WatchVideo\n"
    "waitlog \"data received using stream  :WatchVidAck\" 30\nwait 1\n"
    "expect Canvas/Popups/VideoRewardPopup active\nback\nwait 2\n";

// Walks through linking, logging out and cancelling a link, and checks that each of them opens one
// new connection with one sign-in on it. Buying and watching in between shows that the later
// sessions still handle purchases and videos.
TEST(MoneyRoadsEndToEndLobbyPort, EverySignInFromTheLobbyIsOneAConnectionThroughALaterPurchaseAndVideo)
{
    // One walk through the lobby. signIns lists the expected sign-in command of each connection in
    // order, so its length is also the expected number of connections.
    struct Road {
        std::string name;
        std::string facebookResult;
        std::string script;
        std::vector<std::string> signIns;
    };
    const std::string link = "click Canvas/Lobby/Hud/Footer/Layout/Facebook\nwait 1\n"
                             "click Canvas/Popups/LinkAccountPopup/PopupBG/Content/FacebookLink\n";
    const std::string toLobby = "waitlog \"Login to MainMenu\" 300\nwait 2\n";
    // A sign-in from the lobby: its league request is the last line it sends.
    const std::string signedIn = "waitlog \"Request URL is    : LRData#\" 60\nwait 2\n";
    // The first road starts as a guest, links and logs out: gstSignIn#, socSignIn# and gstSignIn#
    // on three connections. The second cancels the link and comes back as a guest: two
    // connections, both with gstSignIn#.
    const std::vector<Road> roads = {
        {"a link, then a logout", "success",
         toLobby + BuyAndWatch + link + signedIn + BuyAndWatch +
             "click Canvas/Lobby/Hud/HudBG/PlayerIcon/PlayerProfileButton\nwait 1\nclicktext LOGOUT\n" + signedIn +
             BuyAndWatch + "quit\n",
         {"gstSignIn#", "socSignIn#", "gstSignIn#"}},
        {"a cancelled link", "cancel",
         toLobby + link + "waitlog \"User cancelled login\" 30\n" + signedIn + BuyAndWatch + "quit\n",
         {"gstSignIn#", "gstSignIn#"}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        TempDir dir;
        ScriptedServer lobby{ScriptedServer::LobbyPort};
        lobby.AllowUnread();
        const std::string after = std::string(Games) + "\n" + Store + "\nAddsSwitch#VIDEO@corvane:true~logo@adRotator:false\nLRDAck#";
        CasinoRun casino(dir, road.script, std::string(ClientArguments) + " --set store.result=success --set video.result=finished"
                         " --set graph.host=127.0.0.1:9 --set facebook.result=" + road.facebookResult);
        // Per connection: its sign-in lines and its league requests.
        std::vector<std::vector<std::string>> connections;
        const RunResult result = Serve(casino, lobby, [&](const std::string& line) {
            if (Starts(line, "lobbyInit#")) {
                // Every lobbyInit# opens a new inner list, and later lines go into the last one.
                // Lines that come before the first are dropped below, since back() on an empty
                // vector is undefined.
                connections.emplace_back();
                lobby.SendLine("verUpgrade#NO");
            } else if (connections.empty()) {
                return;
            } else if (Starts(line, "gstSignIn#") || Starts(line, "socSignIn#")) {
                // Cuts after the first "#", so "gstSignIn#name:..." is stored as "gstSignIn#".
                connections.back().push_back(line.substr(0, line.find('#') + 1));
                lobby.SendLine((Starts(line, "gstSignIn#") ? GuestSignInAnswer("0:30:0", "0:0:0") : FacebookSignInAnswer()) +
                               "\n" + after);
            } else if (Starts(line, "LRData#")) {
                // Only recorded: the league answer was already sent along with the sign-in answer.
                connections.back().push_back("LRData#");
            } else if (Starts(line, "iapUpdate#")) {
                lobby.SendLine("iapUpdateAck#success:" + line.substr(10, line.find(':') - 10));
            } else if (Starts(line, "WatchVid#")) {
                lobby.SendLine("WatchVidAck#success@x@2500");
            }
        });
        ASSERT_EQ(result.status, 0) << result.output;
        ASSERT_EQ(connections.size(), road.signIns.size()) << result.output;
        for (std::size_t i = 0; i < connections.size(); ++i) {
            // Compares the whole list: a second sign-in or league request on the same connection
            // would make it longer and fail.
            EXPECT_EQ(connections[i], (std::vector<std::string>{road.signIns[i], "LRData#"})) << "connection " << i;
        }
        EXPECT_EQ(Count(result.output, "Purchase Failed"), 0);
        EXPECT_EQ(Count(result.output, "Login to MainMenu"), static_cast<int>(road.signIns.size()));
    }
}

std::string SlotsGames()
{
    // The Slots entry goes behind the Six Dice level with "^" between them, just before "*sd@".
    // Both temporaries hold the same text, so the position found in one fits the other; if the
    // marker were gone, insert would throw std::out_of_range.
    return std::string(Games).insert(std::string(Games).find("*sd@"), "^" + SlotsGamesEntry());
}

// The first spin gets no answer and is cancelled after 10 s. Its answer then arrives late, with a
// win and a free spin in it, and must change neither the balance nor the next spin, which is
// answered normally.
TEST(MoneyRoadsEndToEndLobbyPort, ATapAfterATimedOutSlotsSpinIsOneSpinAndTheLateLinesCountForNothing)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    lobby.AllowUnread();
    const std::string hud = "Canvas/SlotsGameView/HUD/";
    const std::string spin = hud + "Footer/Right/SpinButton";
    const std::string script = std::string() +
        "waitlog \"Login to MainMenu\" 300\nwait 2\n"
        "click Canvas/Lobby/GameList/Content/WidgetThree/WidgetThree\n"
        "waitlog \"Slots State: Enter --> Enter\" 30\n"
        "wait 4\n"
        "click " + spin + "\n"
        "waitlog \"Slots: no result within 10 s; the spin is cancelled\" 30\n"
        "wait 1\n"
        // The shop's catalogue request tells the scripted lobby to send the late lines now.
        "click " + hud + "ChipsBG\n"
        "waitlog \"Slots: a total that belongs to no waiting spin is dropped\" 10\n"
        "click StoreCanvas/ShopPopup/PopupBG/Close\n"
        "wait 1\n"
        "click " + spin + "\n"
        "waitlog \"--> EndSpin\" 60\n"
        "wait 5\n"
        "quit\n";
    CasinoRun casino(dir, script, ClientArguments);
    // The same cards serve the late answer and the real one, so their content does not tell the
    // two apart; what differs is whether a spin is waiting when they arrive.
    const std::string cards = "SlotCards#1&h2,d2,s9,c4,h6@2&d3,s5,c7,h8,d10@3&s11,c12,h13,d1,s4~0.2,0.4,0.6,0.8,1";
    std::vector<std::string> stakes;
    const RunResult result = Serve(casino, lobby, [&](const std::string& line) {
        if (Starts(line, "lobbyInit#")) {
            lobby.SendLine("verUpgrade#NO");
        } else if (Starts(line, "gstSignIn#")) {
            std::string signIn = GuestSignInAnswer("0:30:0", "0:0:0");
            // A spin takes 180000 chips here, 1500000 to 1320000, more than the usual 150000, so
            // the balance is raised tenfold. "chips:150000" is 12 characters long, which is the
            // length replaced.
            signIn.replace(signIn.find("chips:150000"), 12, "chips:1500000");
            lobby.SendLine(signIn + "\n" + SlotsGames() + "\nLRDAck#");
        } else if (Starts(line, "iapCart#")) {
            // The timed-out spin's late answer, and the lobby's balance without its stake.
            lobby.SendLine(cards);
            lobby.SendLine("SlotCardsResult#1&TWO_PAIR&h2,d2@None");
            lobby.SendLine("SltWinAmt#999999");
            lobby.SendLine("FreeSpin#20000");
            lobby.SendLine("update#Coins:20,x:1,pc:1500000,inplay:0");
        } else if (Starts(line, "slotBetting#")) {
            stakes.push_back(line);
            // The first request is left without an answer to bring about the timeout; only the
            // second gets cards, a win of 0 and a balance.
            if (stakes.size() == 2) {
                lobby.SendLine(cards);
                lobby.SendLine("SlotCardsResult#@None");
                lobby.SendLine("SltWinAmt#0");
                lobby.SendLine("update#Coins:20,x:1,pc:1320000,inplay:0");
            }
        }
    });
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(stakes, (std::vector<std::string>{"slotBetting#20000,0,UC42", "slotBetting#20000,0,UC42"}))
        << "a tap is one spin, never an auto-spin run or a free spin of the late lines";
    EXPECT_EQ(Count(result.output, "event Slots_autospin_hold"), 0);
    // The charge on the screen, the player's chips once the cancel ends the spin, the next charge.
    const std::vector<std::int64_t> shown = ShownSlotsBalances(result.output);
    // Needed before begin() + 4 is formed, which would run past the end of a shorter list. Later
    // balances are left out of the comparison.
    ASSERT_GE(shown.size(), 4u) << result.output;
    // The starting balance of 1500000 less 180000 is 1320000; it is back at 1500000 when the
    // cancel returns the stake, and at 1320000 again for the second spin.
    EXPECT_EQ(std::vector<std::int64_t>(shown.begin(), shown.begin() + 4),
              (std::vector<std::int64_t>{1500000, 1320000, 1500000, 1320000}));
}

// The popup opens on chips_2 with 60K. While it is open the lobby sends an offer of chips_1 with
// 12K, and the Buy tap that follows must announce and report chips_1 alone.
TEST(MoneyRoadsEndToEndLobbyPort, ANewSaleOfferWhileTheSalePopupIsOpenIsShownAndBuyNowBuysIt)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    lobby.AllowUnread();
    // The log goes to a file because the loop below has to read it while the process is still
    // running.
    const std::filesystem::path log = dir / "live.log";
    const std::string script = std::string() +
        "waitlog \"Login to MainMenu\" 300\nwait 2\n"
        "click Canvas/Lobby/Hud/Footer/Sale\n"
        "waittext \"60K\" 5\n"
        "snapshot " + (dir / "sale-before.png").string() + "\n"
        // The snapshot's log line tells the lobby to change its offer.
        "waittext \"12K\" 10\n"
        "wait 0.5\n"
        "snapshot " + (dir / "sale-after.png").string() + "\n"
        "click Canvas/Popups/SalePopup/PopupBG/Buy\n"
        "waittext \"Purchase Success\" 10\n"
        "wait 1\nquit\n";
    CasinoRun casino(dir, script, std::string(ClientArguments) + " --set store.result=success --log " + log.string());
    bool changed = false;
    std::vector<std::string> bought;
    while (!casino.Finished()) {
        const std::optional<std::string> line = lobby.NextLine(30ms);
        // Looked at on every pass, even when the client sent nothing, since the trigger is a log
        // line and not a request. The flag makes sure the new offer goes out once, although the
        // text stays in the log and a second snapshot follows.
        if (!changed && FileText(log).find("Snapshot written") != std::string::npos) {
            changed = true;
            lobby.SendLine("Sale#x:y:m~chips_1~10000~20~12000~0");
        }
        if (!line) {
            continue;
        }
        if (*line == "pulse#") {
            lobby.AnswerHeartbeat();
        } else if (Starts(*line, "lobbyInit#")) {
            lobby.SendLine("verUpgrade#NO");
        } else if (Starts(*line, "gstSignIn#")) {
            lobby.SendLine(GuestSignInAnswer("0:30:0", "0:0:0") + "\n" + Games + "\n" + OnePackStore + "\nLRDAck#");
        } else if (Starts(*line, "iapInit#") || Starts(*line, "iapUpdate#")) {
            bought.push_back(*line);
            if (Starts(*line, "iapUpdate#")) {
                lobby.SendLine("iapUpdateAck#success:" + line->substr(10, line->find(':') - 10));
            }
        }
    }
    const RunResult result = casino.Wait();
    ASSERT_EQ(result.status, 0) << result.output;
    ASSERT_EQ(bought.size(), 2u) << result.output;
    EXPECT_TRUE(std::regex_match(bought[0], std::regex("iapInit#chips_1:UC42_[0-9]{14}:INR:80\\.00:sale:NA"))) << bought[0];
    EXPECT_TRUE(std::regex_search(bought[1], std::regex("^iapUpdate#chips_1:.*:sale:NA$"))) << bought[1];
    EXPECT_EQ(Count(result.output, "[CorvaneIAP] - purchase of chips_1 confirmed"), 1);
    EXPECT_EQ(Count(result.output, "[CorvaneIAP] - purchase of chips_2 confirmed"), 0);
}

// Both reports are in before the first answer goes out. The lobby then settles chips_2 before it
// refuses chips_1, so an answer matched by order instead of by pack name would credit the wrong
// one.
TEST(MoneyRoadsEndToEndLobbyPort, PurchaseAnswersInAnotherOrderSettleThePacksTheyNameAndARefusalSaysSo)
{
    TempDir dir;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    lobby.AllowUnread();
    const std::string script = std::string(ToTheShop) +
        "click " + Shop + "0/0\n"
        "wait 2\n"
        "click " + Shop + "1/1\n"
        // One dialog at a time, in the lobby's order.
        "waittext \"Purchase Success\" 10\n"
        "clicktext OK\nwait 0.5\n"
        "waittext \"Purchase Failed\" 5\n"
        "clicktext OK\nwait 1\n"
        // The refused pack again: it says it was refused, not that it is being confirmed.
        "click " + Shop + "0/0\n"
        "waittext \"Your last purchase of this pack was refused; it is checked again at your next sign-in\" 5\n"
        "wait 16\nquit\n";
    CasinoRun casino(dir, script, std::string(ClientArguments) + " --set store.result=success");
    // Raised inside the condition below, after the prefix test, so only iapUpdate# lines count.
    // Nothing is answered at 1; at 2 both answers go out together.
    int reports = 0;
    const RunResult result = Serve(casino, lobby, [&](const std::string& line) {
        if (Starts(line, "lobbyInit#")) {
            lobby.SendLine("verUpgrade#NO");
        } else if (Starts(line, "gstSignIn#")) {
            lobby.SendLine(StartUpAnswers());
        } else if (Starts(line, "iapUpdate#") && ++reports == 2) {
            // The second pack's answer first, then the first pack's refusal.
            lobby.SendLine("iapUpdateAck#success:chips_2");
            lobby.SendLine("iapUpdateAck#Fail:chips_1");
        }
    });
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(Count(result.output, "[CorvaneIAP] - purchase of chips_2 confirmed"), 1);
    EXPECT_EQ(Count(result.output, "[CorvaneIAP] - purchase of chips_1 confirmed"), 0);
    EXPECT_EQ(Count(result.output, "Store sandbox: pending transaction of chips_2 confirmed"), 1);
    // The script stays for another 16 s after the refusal, which gives a notice about an
    // unconfirmed purchase time to appear.
    EXPECT_EQ(Count(result.output, "the lobby has not confirmed the purchase yet"), 0)
        << "neither purchase is left waiting: one confirmed, one refused";
}

} // namespace
