// Every line that moves money, by every way its answer can go, on the real launch and lobby scenes against
// a scripted lobby on the lobby port: answered; refused; unanswered and the connection closed; unanswered and
// the connection silent until the heartbeat gives it up; answered only on the resumed session; answered
// twice. The bonus collect, the bonus request, the referral claim, the referral code, the purchase report and the video report. Each cell reads the lines on the wire over both connections, the header and the popups.
#include "StoreClientRun.h"
#include "support/TempDir.h"

#include "core/LobbyModel.h"
#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"
#include "core/UserDetails.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"
#include "store/AdManager.h"
#include "store/CorvaneIAP.h"
#include "net/LobbySession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <array>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The ways an answer can go. Each test loops over them and picks by switch what the lobby does
// after it has read the client's line.
enum class Outcome { Answered, Refused, Closed, SilentUntilGivenUp, AnsweredAfterTheResume, AnsweredTwice };

// The text goes into the trace of each pass, so a failure inside the shared loop tells which
// outcome it belongs to.
const char* Name(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Answered: return "answered";
    case Outcome::Refused: return "refused";
    case Outcome::Closed: return "no answer, connection closed";
    case Outcome::SilentUntilGivenUp: return "no answer, connection silent until the heartbeat gives it up";
    case Outcome::AnsweredAfterTheResume: return "answered only after the resume";
    case Outcome::AnsweredTwice: return "answered twice";
    }
    return "?";
}

// This label shows a shortened amount: both 150,000 and 150,700 read "150K". Tests that must tell
// such balances apart compare Chips() as well.
constexpr const char* Header = "Canvas/Lobby/Hud/HudBG/ChipsBG/Chips";
constexpr const char* BonusPopup = "Canvas/Popups/BonusPopup";
constexpr const char* BonusAmount = "Canvas/Popups/BonusPopup/PopupBG/Content/BonusLayout/ChipsBG/Text";
constexpr const char* VideoPopup = "Canvas/Popups/VideoRewardPopup";

// Matched against the whole line, so the pack, the price and the trailing fields are checked too.
// The dots are escaped to match only themselves; the digit runs differ from purchase to purchase.
const std::string Report = "iapUpdate#chips_1:UC42_[0-9]{14}:INR:80\\.00:Success:SANDBOX\\.[0-9]+:sandbox-token-[0-9-]+:shop:NA";
const std::string VideoReport = "WatchVid#chips:[A-Za-z]+:CorvaneAdsController";

// One scripted lobby serves all the passes of a test, while each pass starts a new client on an
// empty folder of its own. Nothing stored by one outcome can then reach the next, but lines left
// unread on the lobby could, which is why passes drain the lines they check for.
class MoneyLineOutcomesLobbyPort : public ::testing::Test {
protected:
    MoneyLineOutcomesLobbyPort() { Answering(); }

    // The lobby's normal state: heartbeats are answered, and two kinds of line the tests don't
    // care about are kept out of their way. Like Silent(), it starts from GoSilent() and then
    // lists its whole set of rules, so either state can follow the other.
    void Answering()
    {
        lobby.GoSilent();
        lobby.Reply("pulse#", "pulse#");
        lobby.Ignore("pntoken#.*");
        lobby.Ignore("FTUE#.*");
    }
    // The lobby stops answering without closing: a flow dropped on the way.
    void Silent()
    {
        lobby.GoSilent();
        // The heartbeat is still read but gets no reply, which is what makes the client give the
        // connection up.
        lobby.Ignore("pulse#");
        lobby.Ignore("pntoken#.*");
        lobby.Ignore("FTUE#.*");
    }

    // To the lobby with a session the lobby knows, no bonus owed.
    void ToLobby(ClientRun& run)
    {
        // The sign-in answer has to be set before the launch that uses it. An owed amount of 0
        // keeps the bonus popup from opening by itself. The games list at the end makes the
        // session live; lines that need a live session wait for it.
        run.signInAnswer = GuestSignInOwing("HB", 0);
        run.ToLobby("NA");
        run.Deliver(ResumedGamesList);
    }

    // The connection ends the way `outcome` says, the player taps RETRY, and the lobby resumes the session.
    void EndAndResume(ClientRun& run, Outcome outcome)
    {
        if (outcome == Outcome::SilentUntilGivenUp) {
            // Taken before the wait, so that a higher count later can only mean a new connection.
            const std::size_t clients = lobby.ClientCount();
            // Five missed heartbeats three seconds apart, then the NETWORK dialog.
            bool retried = false;
            // Five missed heartbeats at three seconds make about 15 seconds of game time; the
            // limit of 30 leaves room for the dialog to open and be tapped.
            for (int second = 0; second < 30 && !retried; ++second) {
                run.Run(1.0);
                if (eng::Object* retry = eng::UiSystem::For(run.world.App()).FindButtonByLabel("RETRY")) {
                    // The lobby must answer again before the tap, or the new connection would meet
                    // the same silence and be given up as well.
                    Answering();
                    std::string error;
                    retried = eng::UiSystem::For(run.world.App()).Click(*retry, error);
                }
            }
            ASSERT_TRUE(retried) << "the heartbeat gave the silent connection up";
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Frames keep running so that the client can act on the tap, and the short sleep gives
            // the socket threads real time, since a frame here takes almost none.
            while (lobby.ClientCount() == clients && std::chrono::steady_clock::now() < deadline) {
                run.world.Step();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ASSERT_TRUE(lobby.WaitForClient());
            // A connection can be accepted before its first line has been read, so this waits for
            // a line, for at most 300 frames.
            for (int frame = 0; frame < 300 && lobby.PendingLines() == 0; ++frame) {
                run.world.Step();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        } else {
            run.DropAndResume();
        }
        // The new connection's opening line is read first, then the games list resumes the
        // session. Lines the client repeats come after that, so a caller can look for them as soon
        // as this returns.
        ASSERT_FALSE(AwaitLine("lobbyInit#type:.*").empty());
        run.Deliver(ResumedGamesList);
    }

    // Every line the client sends from now on that starts with one of `prefixes`, until it is quiet.
    std::vector<std::string> LinesSent(ClientRun& run, const std::vector<std::string>& prefixes)
    {
        // The frames run first, giving the client half a second to send something it should not.
        // Reading then stops after 300 ms without a line. Lines that match no prefix are consumed
        // and dropped, so a later AwaitLine() will not find them.
        std::vector<std::string> lines;
        run.Run(0.5);
        while (std::optional<std::string> line = lobby.NextLine(std::chrono::milliseconds(300))) {
            for (const std::string& prefix : prefixes) {
                if (line->rfind(prefix, 0) == 0) {
                    lines.push_back(*line);
                }
            }
        }
        return lines;
    }

    // The next line matching `pattern`, past the lines the client sends on its own meanwhile.
    std::string AwaitLine(const std::string& pattern)
    {
        // The pattern must cover the whole line, and lines that don't match are consumed. When no
        // more lines come, the failure is recorded and an empty string returned; callers compare
        // or test that result with an ASSERT to stop there.
        while (std::optional<std::string> line = lobby.NextLine()) {
            if (std::regex_match(*line, std::regex(pattern))) {
                return *line;
            }
        }
        ADD_FAILURE() << "never sent: " << pattern;
        return "";
    }

    // Returns a count and not a yes or no, because an answer that arrives twice must not open a
    // second dialog. The text has to be equal, not merely contained. The popup queue must already
    // exist.
    static int DialogsSaying(const std::string& text)
    {
        int count = 0;
        for (const PopupWindow* dialog : PopupQueueManager::Existing()->Dialogs()) {
            count += dialog->message == text ? 1 : 0;
        }
        return count;
    }
    // A popup under a hidden parent counts as not shown, and so does one that is not in the scene.
    static bool Shown(ClientRun& run, const std::string& path)
    {
        eng::Object* object = run.world.Find(path);
        return object != nullptr && object->ActiveInHierarchy();
    }
    // The client's own balance, which can run ahead of the lobby's while an answer is awaited.
    static std::int64_t Chips() { return GameModelFactory::Instance().userDetails.Chips(); }

    // The loops run over this list, not over the enum itself, so a new outcome has to be added
    // here as well to be tested.
    static constexpr std::array<Outcome, 6> Outcomes{Outcome::Answered,
                                                     Outcome::Refused,
                                                     Outcome::Closed,
                                                     Outcome::SilentUntilGivenUp,
                                                     Outcome::AnsweredAfterTheResume,
                                                     Outcome::AnsweredTwice};

    ScriptedServer lobby{ScriptedServer::LobbyPort};
};

// The client credits the bonus at the tap, before the lobby has answered, so the balance goes
// 150,000 to 150,700 at once. The answer then confirms it or sets it back, and a lost connection
// undoes it and gives the popup back to be collected again.
TEST_F(MoneyLineOutcomesLobbyPort, ABonusCollectEndsOnWhatTheLobbyCreditedAndIsNeverPaidTwice)
{
    // The daily bonus of 700 on 150,000 chips; the lobby's answer carries its balances.
    constexpr std::int64_t Before = 150000;
    constexpr std::int64_t After = 150700;
    const std::string credited = "grabBonusAck#pc:150700,bonus:700,Coins:20";
    for (Outcome outcome : Outcomes) {
        SCOPED_TRACE(Name(outcome));
        TempDir cellFolder;
        ClientRun run(lobby, cellFolder.Path());
        ToLobby(run);
        // Silence starts only after the launch, which needs the lobby's answers.
        if (outcome == Outcome::SilentUntilGivenUp) {
            Silent();
        }
        // A second sign-in answer, this time with 700 owed, is what opens the bonus popup in the
        // running lobby.
        run.signInAnswer = GuestSignInOwing("DFB", 700);
        run.SignInAnswer("UC42");
        ASSERT_TRUE(Shown(run, BonusPopup));
        ASSERT_EQ(run.stand.TextAt(BonusAmount), "700");
        ASSERT_TRUE(run.Click(std::string(BonusPopup) + "/PopupBG/Collect"));
        run.Run(1.0);
        EXPECT_EQ(Chips(), After) << "credited at the tap, as the chips fly";
        ASSERT_EQ(AwaitLine("grabBonus#"), "grabBonus#");

        switch (outcome) {
        case Outcome::Answered:
            run.Deliver(credited);
            break;
        case Outcome::Refused:
            // The wire has no refusal form: the lobby answers with the balances it kept.
            run.Deliver("grabBonusAck#pc:150000,bonus:0,Coins:20");
            // The credit made at the tap is taken back: 150,700 returns to the 150,000 named in
            // the answer.
            EXPECT_EQ(Chips(), Before);
            EXPECT_EQ(run.stand.TextAt(Header), "150K");
            break;
        case Outcome::Closed:
        case Outcome::SilentUntilGivenUp:
            EndAndResume(run, outcome);
            EXPECT_EQ(Chips(), Before) << "a collect the lobby never answered is taken back";
            ASSERT_TRUE(Shown(run, BonusPopup)) << "its popup is back on the resumed session";
            EXPECT_EQ(run.stand.TextAt(BonusAmount), "700");
            ASSERT_TRUE(run.Click(std::string(BonusPopup) + "/PopupBG/Collect"));
            run.Run(1.0);
            ASSERT_EQ(AwaitLine("grabBonus#"), "grabBonus#") << "collected again on the live session";
            run.Deliver(credited);
            break;
        // The first collect is answered late, with no second tap. The popup that came back with
        // the resumed session must close by itself, and the balance must end at 150,700.
        case Outcome::AnsweredAfterTheResume:
            run.DropAndResume();
            ASSERT_FALSE(AwaitLine("lobbyInit#type:.*").empty());
            run.Deliver(ResumedGamesList);
            ASSERT_TRUE(Shown(run, BonusPopup));
            run.Deliver(credited);
            run.Run(1.0);
            EXPECT_FALSE(Shown(run, BonusPopup)) << "the lobby had heard it: the copy given back goes";
            break;
        case Outcome::AnsweredTwice:
            run.Deliver(credited);
            // The answer carries a balance, not an amount to add, so the second one leaves 150,700
            // and does not make it 151,400.
            run.Deliver(credited);
            break;
        }
        run.Run(1.0);
        const std::int64_t expected = outcome == Outcome::Refused ? Before : After;
        EXPECT_EQ(Chips(), expected);
        EXPECT_EQ(run.stand.TextAt(Header), "150K");
        EXPECT_FALSE(Shown(run, BonusPopup));
        EXPECT_TRUE(LobbyModel::Instance().pendingBonus.empty());
        EXPECT_TRUE(LinesSent(run, {"grabBonus#"}).empty()) << "nothing more is collected";
        lobby.AllowUnread();
    }
}

// The claim is sent by the client itself when the lobby offers the bonus. Until it is answered it
// stays among the session's awaited lines and is repeated on the next session; the reconnects at
// the end show that one answer stops this for good.
TEST_F(MoneyLineOutcomesLobbyPort, AReferralClaimGoesOutAgainFirstOnTheResumedSessionUntilTheLobbyAnswersIt)
{
    for (Outcome outcome : Outcomes) {
        if (outcome == Outcome::Refused) {
            // The claim's answer carries nothing to refuse with.
            continue;
        }
        SCOPED_TRACE(Name(outcome));
        TempDir cellFolder;
        ClientRun run(lobby, cellFolder.Path());
        ToLobby(run);
        if (outcome == Outcome::SilentUntilGivenUp) {
            Silent();
        }
        run.Deliver("ClaimYourRefferedBonus#");
        ASSERT_EQ(AwaitLine("CLMB#UC42"), "CLMB#UC42");
        EXPECT_TRUE(Shown(run, BonusPopup)) << "the claimed bonus opens";

        std::vector<std::string> onTheResumedSession;
        switch (outcome) {
        case Outcome::Answered:
        case Outcome::AnsweredTwice:
            run.Deliver("ClaimBonusAck#");
            if (outcome == Outcome::AnsweredTwice) {
                run.Deliver("ClaimBonusAck#");
            }
            // The connection is dropped after the answer on purpose: a claim wrongly kept would
            // show itself only on a resumed session.
            EndAndResume(run, Outcome::Closed);
            onTheResumedSession = LinesSent(run, {"CLMB#"});
            EXPECT_TRUE(onTheResumedSession.empty()) << "a claim the lobby answered is done";
            break;
        case Outcome::Closed:
        case Outcome::SilentUntilGivenUp:
        case Outcome::AnsweredAfterTheResume:
            EndAndResume(run, outcome);
            ASSERT_EQ(AwaitLine("CLMB#UC42"), "CLMB#UC42") << "asked again first on the resumed session";
            run.Deliver("ClaimBonusAck#");
            if (outcome == Outcome::AnsweredAfterTheResume) {
                // The first claim's answer too: it settles nothing more.
                run.Deliver("ClaimBonusAck#");
            }
            // A second reconnect, now with the claim answered, has to bring no further claim.
            EndAndResume(run, Outcome::Closed);
            EXPECT_TRUE(LinesSent(run, {"CLMB#"}).empty()) << "answered once, asked no more";
            break;
        case Outcome::Refused:
            break;
        }
        EXPECT_TRUE(LobbySession::AwaitedLines().empty());
        lobby.AllowUnread();
    }
}

// The report goes out after the purchase and is repeated on a new session until an answer names
// chips_1. Success clears the purchase on both sides, while a refusal leaves it with the client
// and with the store.
TEST_F(MoneyLineOutcomesLobbyPort, APurchaseReportIsSettledOnlyByTheAnswerThatNamesItsPack)
{
    for (Outcome outcome : Outcomes) {
        SCOPED_TRACE(Name(outcome));
        TempDir cellFolder;
        ClientRun run(lobby, cellFolder.Path());
        ToLobby(run);
        if (outcome == Outcome::SilentUntilGivenUp) {
            Silent();
        }
        run.Buy(0);
        ASSERT_FALSE(AwaitLine(Report).empty());
        // Read once the report has been sent, so the comparison at the end covers only what the
        // answers do.
        const std::int64_t chipsBefore = Chips();
        switch (outcome) {
        case Outcome::Answered:
            run.Deliver("iapUpdateAck#success:chips_1");
            break;
        case Outcome::Refused:
            run.Deliver("iapUpdateAck#Fail:chips_1");
            break;
        case Outcome::Closed:
        case Outcome::SilentUntilGivenUp:
            EndAndResume(run, outcome);
            ASSERT_FALSE(AwaitLine(Report).empty()) << "reported again first on the resumed session";
            run.Deliver("iapUpdateAck#success:chips_1");
            break;
        case Outcome::AnsweredAfterTheResume:
            // The connection closes here as it does for Closed; what differs is that two answers
            // follow, one for each report sent.
            EndAndResume(run, Outcome::Closed);
            ASSERT_FALSE(AwaitLine(Report).empty());
            run.Deliver("iapUpdateAck#success:chips_1");
            run.Deliver("iapUpdateAck#success:chips_1");
            break;
        case Outcome::AnsweredTwice:
            run.Deliver("iapUpdateAck#success:chips_1");
            run.Deliver("iapUpdateAck#success:chips_1");
            break;
        }
        run.Run(0.5);
        const bool refused = outcome == Outcome::Refused;
        EXPECT_EQ(DialogsSaying("Purchase Success"), refused ? 0 : 1) << "one confirmation, one dialog";
        EXPECT_EQ(DialogsSaying("Purchase Failed"), refused ? 1 : 0);
        // After a refusal the one purchase is still held here and still pending in the store; in
        // the other outcomes both are empty, even when the answer came twice.
        EXPECT_EQ(CorvaneIAP::Instance()->PurchasedProduct().size(), refused ? 1u : 0u);
        EXPECT_EQ(run.stand.store->PendingPurchases().empty(), !refused) << "the store confirms only a success";
        EXPECT_EQ(Chips(), chipsBefore) << "the client credits no purchase itself: the lobby's balance lines do";
        EXPECT_TRUE(LinesSent(run, {"iapUpdate#"}).empty());
        lobby.AllowUnread();
    }
}

// Starts from the lobby line that switches the video network on, as the manager has no network to
// show a video from before it. The report is then followed through each outcome to a single reward
// popup or a single failure dialog.
TEST_F(MoneyLineOutcomesLobbyPort, AVideoReportIsSentAgainUntilTheLobbyAnswersItAndRewardedOnce)
{
    for (Outcome outcome : Outcomes) {
        SCOPED_TRACE(Name(outcome));
        TempDir cellFolder;
        ClientRun run(lobby, cellFolder.Path());
        ToLobby(run);
        run.Deliver("AddsSwitch#VIDEO@corvane:true~logo@adRotator:false");
        if (outcome == Outcome::SilentUntilGivenUp) {
            Silent();
        }
        AdManager::Instance().ShowVideoAd();
        ASSERT_FALSE(AwaitLine("watchInit#chips:.*").empty());
        // Gives the video time to finish; the report is sent only then, while the opening line was
        // sent at the start.
        run.Run(1.0);
        ASSERT_FALSE(AwaitLine(VideoReport).empty());
        const std::string rewarded = "WatchVidAck#success@0@2000";
        switch (outcome) {
        case Outcome::Answered:
            run.Deliver(rewarded);
            break;
        case Outcome::Refused:
            // A refusal is an answer too: it opens the failure dialog, and the report is not sent
            // again.
            run.Deliver("WatchVidAck#fail");
            break;
        case Outcome::Closed:
        case Outcome::SilentUntilGivenUp:
            EndAndResume(run, outcome);
            ASSERT_FALSE(AwaitLine(VideoReport).empty()) << "reported again on the resumed session";
            run.Deliver(rewarded);
            break;
        case Outcome::AnsweredAfterTheResume:
            EndAndResume(run, Outcome::Closed);
            ASSERT_FALSE(AwaitLine(VideoReport).empty());
            run.Deliver(rewarded);
            run.Deliver(rewarded);
            break;
        case Outcome::AnsweredTwice:
            run.Deliver(rewarded);
            run.Deliver(rewarded);
            break;
        }
        run.Run(1.0);
        const bool refused = outcome == Outcome::Refused;
        EXPECT_EQ(DialogsSaying("Failed to add chips"), refused ? 1 : 0);
        EXPECT_EQ(Shown(run, VideoPopup), !refused);
        if (!refused) {
            // The 2000 at the end of the acknowledgement is shown shortened, as "2K".
            EXPECT_EQ(run.stand.TextAt(std::string(VideoPopup) + "/PopupBG/Content/Chip/Value"), "2K");
        }
        EXPECT_TRUE(LinesSent(run, {"WatchVid#"}).empty()) << "answered, the report is done";
        lobby.AllowUnread();
    }
}

// A typed code is kept until the lobby answers, and a refusal settles it just as a success does.
// Each pass ends with one more reconnect, where a code still waiting would be sent again.
TEST_F(MoneyLineOutcomesLobbyPort, AReferralCodeReachesTheLobbyOnlyOnALiveSessionAndIsAskedAgainUntilAnswered)
{
    const std::string friendPopup = "Canvas/Popups/AddFriendPopup/PopupBG/Content/Redeem/";
    // Types the code the way a player would: the field is activated, filled and left, and the
    // frames after it let the popup take the text in before the button is tapped.
    const auto redeem = [&friendPopup](ClientRun& run) {
        ScreenManager::Instance()->ShowUIScreen(ScreenManager::UIScreens::AddFriend);
        run.Run(0.5);
        eng::InputField* field = run.stand.At(friendPopup + "FriendCode").GetComponent<eng::InputField>();
        ASSERT_NE(field, nullptr);
        field->ActivateInputField();
        field->SetText("FRIEND7");
        field->DeactivateInputField();
        run.Run(0.05);
        ASSERT_TRUE(run.Click(friendPopup + "Redeem"));
    };
    for (Outcome outcome : Outcomes) {
        SCOPED_TRACE(Name(outcome));
        TempDir cellFolder;
        ClientRun run(lobby, cellFolder.Path());
        ToLobby(run);
        if (outcome == Outcome::SilentUntilGivenUp) {
            Silent();
        }
        redeem(run);
        ASSERT_EQ(AwaitLine("ReferralCode#.*"), "ReferralCode#FRIEND7");
        switch (outcome) {
        case Outcome::Answered:
            run.Deliver("ReferCodeAck#success");
            break;
        case Outcome::Refused:
            run.Deliver("ReferCodeAck#This code is not valid");
            run.Run(0.5);
            // Counted before the tap on OK, while the dialog is still in the queue.
            EXPECT_EQ(DialogsSaying("This code is not valid"), 1) << "CLAIM FAILED with the lobby's text";
            ASSERT_TRUE(run.ClickLabel("OK"));
            break;
        case Outcome::Closed:
        case Outcome::SilentUntilGivenUp:
            EndAndResume(run, outcome);
            ASSERT_EQ(AwaitLine("ReferralCode#.*"), "ReferralCode#FRIEND7") << "asked again first";
            run.Deliver("ReferCodeAck#success");
            break;
        case Outcome::AnsweredAfterTheResume:
        case Outcome::AnsweredTwice:
            // Only this outcome has a second request to read. After it both outcomes are alike:
            // two answers arrive, and the second finds nothing left to settle.
            if (outcome == Outcome::AnsweredAfterTheResume) {
                EndAndResume(run, Outcome::Closed);
                ASSERT_EQ(AwaitLine("ReferralCode#.*"), "ReferralCode#FRIEND7");
            }
            run.Deliver("ReferCodeAck#success");
            run.Deliver("ReferCodeAck#success");
            break;
        }
        run.Run(0.5);
        if (outcome != Outcome::Refused) {
            EXPECT_EQ(DialogsSaying("This code is not valid"), 0);
        }
        EXPECT_TRUE(LobbySession::AwaitedLines().empty());
        EndAndResume(run, Outcome::Closed);
        EXPECT_TRUE(LinesSent(run, {"ReferralCode#"}).empty()) << "an answered code is asked no more";
        lobby.AllowUnread();
    }
}

// Holds the client between two steps that otherwise follow closely: the new connection has said
// its opening line, but the games list has not been delivered. A code redeemed in that gap must be
// kept back and sent when the list arrives.
TEST_F(MoneyLineOutcomesLobbyPort, AReferralCodeTypedBeforeTheResumedSessionIsLiveWaitsForIt)
{
    TempDir cellFolder;
    ClientRun run(lobby, cellFolder.Path());
    ToLobby(run);
    // The connection is back but the lobby has not resumed the session yet.
    const std::size_t clients = lobby.ClientCount();
    lobby.CloseClient();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // RETRY is tapped whenever it is offered. The result of the tap is not needed, because the
    // loop ends on the lobby's count of clients.
    while (lobby.ClientCount() == clients && std::chrono::steady_clock::now() < deadline) {
        run.world.Step();
        if (eng::Object* retry = eng::UiSystem::For(run.world.App()).FindButtonByLabel("RETRY")) {
            std::string error;
            eng::UiSystem::For(run.world.App()).Click(*retry, error);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(lobby.WaitForClient());
    for (int frame = 0; frame < 300 && lobby.PendingLines() == 0; ++frame) {
        run.world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(AwaitLine("lobbyInit#type:.*").empty());
    // Being connected is not being live: the flag stays false until the games list has come in.
    EXPECT_FALSE(LobbySession::IsLive());
    const std::string friendPopup = "Canvas/Popups/AddFriendPopup/PopupBG/Content/Redeem/";
    ScreenManager::Instance()->ShowUIScreen(ScreenManager::UIScreens::AddFriend);
    run.Run(0.5);
    eng::InputField* field = run.stand.At(friendPopup + "FriendCode").GetComponent<eng::InputField>();
    ASSERT_NE(field, nullptr);
    field->ActivateInputField();
    field->SetText("FRIEND7");
    field->DeactivateInputField();
    ASSERT_TRUE(run.Click(friendPopup + "Redeem"));
    // Half a second of frames and a quiet wire show that the code is held back and not just slow.
    EXPECT_TRUE(LinesSent(run, {"ReferralCode#"}).empty()) << "nothing reaches an account before the resume";

    run.Deliver(ResumedGamesList);
    ASSERT_EQ(AwaitLine("ReferralCode#.*"), "ReferralCode#FRIEND7") << "the resumed session hears it";
    run.Deliver("ReferCodeAck#success");
    EXPECT_TRUE(LobbySession::AwaitedLines().empty());
    lobby.AllowUnread();
}

// Unlike a claim or a code, this request is not repeated by the client. When its connection goes,
// the button becomes usable again and the player has to tap it.
TEST_F(MoneyLineOutcomesLobbyPort, ABonusRequestTheLobbyNeverAnsweredLetsTheButtonAskAgainOnTheResumedSession)
{
    const std::string deliverBonus = "Canvas/Lobby/Hud/HudBG/DeliverBonus";
    // The fourth field, 500, is the amount the popup must show.
    const std::string granted = "DeliverBns#success@150000@20@500@0@0:30:0";
    for (Outcome outcome : Outcomes) {
        SCOPED_TRACE(Name(outcome));
        TempDir cellFolder;
        ClientRun run(lobby, cellFolder.Path());
        // The last argument sets a very short countdown, so the two seconds of frames below are
        // enough to make the button ready.
        run.signInAnswer = GuestSignInOwing("HB", 0, "0:0:1");
        run.ToLobby("NA");
        run.Deliver(ResumedGamesList);
        run.Run(2.0);
        if (outcome == Outcome::SilentUntilGivenUp) {
            Silent();
        }
        ASSERT_TRUE(run.Click(deliverBonus)) << "the countdown has ended: the button collects";
        ASSERT_EQ(AwaitLine("deliverBns#"), "deliverBns#");
        switch (outcome) {
        case Outcome::Answered:
            run.Deliver(granted);
            break;
        case Outcome::Refused:
            run.Deliver("DeliverBns#fail@0:30:0");
            break;
        case Outcome::Closed:
        case Outcome::SilentUntilGivenUp:
            EndAndResume(run, outcome);
            run.Run(1.0);
            // The tap works only if the first request no longer blocks the button, which is the
            // point of these two outcomes.
            ASSERT_TRUE(run.Click(deliverBonus)) << "the request's wait ended with its connection";
            ASSERT_EQ(AwaitLine("deliverBns#"), "deliverBns#") << "asked on the resumed session";
            run.Deliver(granted);
            break;
        case Outcome::AnsweredAfterTheResume:
            EndAndResume(run, Outcome::Closed);
            // The grant arrives on the new session without a second tap, and the popup must open
            // for it all the same.
            run.Deliver(granted);
            break;
        case Outcome::AnsweredTwice:
            run.Deliver(granted);
            run.Deliver(granted);
            break;
        }
        run.Run(1.0);
        const bool refused = outcome == Outcome::Refused;
        EXPECT_EQ(Shown(run, BonusPopup), !refused);
        if (!refused) {
            EXPECT_EQ(run.stand.TextAt(BonusAmount), "500");
        }
        EXPECT_TRUE(LinesSent(run, {"deliverBns#"}).empty()) << "nothing is asked by itself";
        // The request must not be left among the lines a session waits for, whichever way it
        // ended.
        EXPECT_TRUE(LobbySession::AwaitedLines().empty());
        lobby.AllowUnread();
    }
}

} // namespace
