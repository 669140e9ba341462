// The lines that move money against a scripted lobby on a real connection, with the connection up, down and
// resumed: a collect the lobby cannot hear credits nothing and its bonus comes back on the resumed session
// once; a referral claim waits its turn behind the bonus popup on screen; a bonus request's guard ends with
// its connection; a granted timed bonus given back is not paid again when the next sign-in owes it.
#include "HudTestWorld.h"

#include "lobby/BonusUI.h"
#include "lobby/TimedBonus.h"
#include "core/MiscHelper.h"
#include "net/LobbySession.h"
#include "net/SessionBalance.h"
#include "support/LobbyLines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t StartChips = 150000;
constexpr std::int32_t RefereeChips = 500;
const std::string Collect = std::string(HudTestWorld::Bonus) + "PopupBG/Collect";
const std::string Amount = std::string(HudTestWorld::Bonus) + "PopupBG/Content/BonusLayout/ChipsBG/Text";
const std::string DeliverBonus = std::string(HudTestWorld::Hud) + "HudBG/DeliverBonus";

class MoneyLinesTest : public ::testing::Test {
protected:
    // A lobby of its own, signed in without a bonus; the timed bonus can be asked for a second later.
    void Start()
    {
        hud.reset();
        hud = std::make_unique<HudTestWorld>(true);
        hud->OpenLobby();
        SignIn(GuestSignInOwing("HB", 0, "0:0:1"));
        hud->world.Advance(1.5);
    }

    void SignIn(const std::string& answer)
    {
        hud->Answer(answer);
        Await("loginAck#");
        HudTestWorld::User().Chips(StartChips);
        HudTestWorld::User().refereeChips = RefereeChips;
        hud->world.Step(5);
    }

    // The lobby grants the timed bonus of 500 on a tap of the header's bonus button.
    void GrantTimedBonus()
    {
        ASSERT_TRUE(hud->Click(DeliverBonus));
        Await("deliverBns#");
        hud->Answer("DeliverBns#success@150000@20@500@0@0:0:1");
        hud->world.Step(5);
    }

    // The lobby ends the connection; the client has seen it close.
    void Drop()
    {
        hud->server.CloseClient();
        ASSERT_TRUE(hud->PumpUntil([] { return !SocketManager::Instance().lobbySocket->IsOpen(); }));
        EXPECT_FALSE(LobbySession::IsLive());
    }

    // A new connection to the same lobby, signed in with `answer`.
    void Resume(const std::string& answer)
    {
        Reconnect();
        SignIn(answer);
        EXPECT_TRUE(LobbySession::IsLive());
    }

    // A new connection to the same lobby, not signed in yet.
    void Reconnect()
    {
        auto lobby = std::make_unique<LobbyServerRequest>();
        lobby->ConnectToServer("127.0.0.1", hud->server.Port(), "Lobby");
        ASSERT_TRUE(hud->server.WaitForClient());
        SocketManager::Instance().lobbySocket = std::move(lobby);
        ASSERT_TRUE(hud->PumpUntil([] {
            return SocketManager::Instance().lobbySocket->GetSocketState() == SocketCommunicationBase::SocketState::Connected;
        }));
        EXPECT_FALSE(LobbySession::IsLive()) << "not before the sign-in";
    }

    void Await(const std::string& line)
    {
        for (std::optional<std::string> next = hud->server.NextLine(); next; next = hud->server.NextLine()) {
            if (*next == line) {
                return;
            }
        }
        ADD_FAILURE() << "never sent: " << line;
    }

    std::vector<std::string> LinesSent(const std::function<bool(const std::string&)>& keep) { return hud->LinesSent(keep); }
    int Sent(const std::string& wanted)
    {
        return static_cast<int>(LinesSent([&wanted](const std::string& line) { return line == wanted; }).size());
    }

    bool PopupShown() const { return hud->Shown(HudTestWorld::Bonus); }
    void CollectShown()
    {
        ASSERT_TRUE(hud->Click(Collect));
        hud->world.Advance(1.5);
    }
    // Collects every bonus popup that opens, in order; returns the amounts they showed.
    std::vector<std::string> CollectAll()
    {
        std::vector<std::string> shown;
        for (int i = 0; i < 5 && PopupShown(); ++i) {
            shown.push_back(hud->Label(Amount));
            CollectShown();
        }
        return shown;
    }

    std::unique_ptr<HudTestWorld> hud;
};

TEST_F(MoneyLinesTest, ACollectTheLobbyCannotHearCreditsNothingAndTheResumedSessionPaysOnce)
{
    struct Case {
        std::string name;
        // The bonus on screen when the connection drops.
        std::string kind;
        // What the resumed session's sign-in owes.
        std::string owedKind;
        int owedChips;
        std::vector<std::string> shownAfter;
    };
    const std::vector<Case> cases{
        {"daily, owed again", "Daily", "DFB", 700, {"700"}},
        {"daily, no longer owed", "Daily", "HB", 0, {}},
        {"timed, owed again", "Timed", "HB", 500, {"500"}},
        {"timed, not listed", "Timed", "HB", 0, {"500"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        if (c.kind == "Daily") {
            SignIn(GuestSignInOwing("DFB", 700, "0:30:0"));
        } else {
            GrantTimedBonus();
        }
        ASSERT_TRUE(PopupShown());

        Drop();
        CollectShown();
        EXPECT_EQ(HudTestWorld::User().Chips(), StartChips) << "nothing credited the lobby did not hear";
        EXPECT_FALSE(PopupShown()) << "the popup does not reopen while the session is down";
        EXPECT_EQ(LobbyModel::Instance().pendingBonus.size(), 1u) << "the bonus waits";

        Resume(GuestSignInOwing(c.owedKind, c.owedChips, "0:30:0"));
        const std::vector<std::string> shown = CollectAll();
        EXPECT_EQ(shown, c.shownAfter);
        const std::int64_t paid = c.shownAfter.empty() ? 0 : std::stoll(c.shownAfter.front());
        EXPECT_EQ(HudTestWorld::User().Chips(), StartChips + paid);
        EXPECT_EQ(Sent(BonusUI::GrabBonusRequest), c.shownAfter.empty() ? 0 : 1);
        EXPECT_TRUE(LobbyModel::Instance().pendingBonus.empty());
        EXPECT_FALSE(LobbyModel::Instance().currentBonus.has_value());
    }
}

TEST_F(MoneyLinesTest, AReferralClaimWaitsForTheBonusPopupOnScreenAndEachIsPaidOnce)
{
    struct Case {
        std::string name;
        std::string first;
        // The claim comes before the other bonus, or while its popup is open.
        bool claimFirst;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases{
        {"claim over a daily", "Daily", false, {"700", "500"}},
        {"claim over a timed bonus", "Timed", false, {"500", "500"}},
        {"daily after a claim", "Daily", true, {"500", "700"}},
        {"timed bonus after a claim", "Timed", true, {"500", "500"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        const auto bring = [&] {
            if (c.first == "Daily") {
                SignIn(GuestSignInOwing("DFB", 700, "0:30:0"));
            } else {
                GrantTimedBonus();
            }
        };
        if (!c.claimFirst) {
            bring();
            ASSERT_TRUE(PopupShown());
        }
        hud->Answer("ClaimYourRefferedBonus#");
        Await("CLMB#UC42");
        hud->world.Step(5);
        if (c.claimFirst) {
            bring();
        }
        ASSERT_TRUE(PopupShown());
        EXPECT_EQ(hud->Label(Amount), c.shown.front()) << "the popup on screen keeps its own bonus";

        EXPECT_EQ(CollectAll(), c.shown);
        EXPECT_EQ(HudTestWorld::User().Chips(), StartChips + std::stoll(c.shown[0]) + std::stoll(c.shown[1]));
        EXPECT_EQ(Sent(BonusUI::GrabBonusRequest), 2) << "each collect is heard once";
        EXPECT_TRUE(LobbyModel::Instance().pendingBonus.empty());
        EXPECT_FALSE(LobbyModel::Instance().currentBonus.has_value());
    }
}

TEST_F(MoneyLinesTest, ALineThatWaitsForTheSessionGoesOutRightAfterTheNextSignIn)
{
    Start();
    Drop();
    LobbySession::SendWhenLive("CLMB#UC42");
    EXPECT_FALSE(LobbySession::SendNow("grabBonus#")) << "a closed connection takes nothing";
    EXPECT_EQ(LobbySession::HeldLines(), std::deque<std::string>{"CLMB#UC42"});

    Resume(GuestSignInOwing("HB", 0, "0:30:0"));
    EXPECT_EQ(LinesSent([](const std::string& line) { return line == "CLMB#UC42" || line == "grabBonus#"; }),
              std::vector<std::string>{"CLMB#UC42"});
}

TEST_F(MoneyLinesTest, ABonusRequestIsGuardedOnlyWhileItsSessionLasts)
{
    // The request goes out and the connection drops before its answer.
    Start();
    ASSERT_TRUE(hud->Click(DeliverBonus));
    Await("deliverBns#");
    Drop();
    // A tap while the session is down asks nothing and arms no guard.
    hud->Click(DeliverBonus);
    EXPECT_EQ(Sent("deliverBns#"), 0);

    Resume(GuestSignInOwing("HB", 0, "0:0:1"));
    hud->world.Advance(1.5);
    // Well within the ten seconds of the first request.
    ASSERT_TRUE(hud->Click(DeliverBonus));
    EXPECT_EQ(Sent("deliverBns#"), 1) << "the resumed session is asked";
    hud->Click(DeliverBonus);
    EXPECT_EQ(Sent("deliverBns#"), 0) << "and guarded while it waits";
}

TEST_F(MoneyLinesTest, AGivenBackTimedBonusOwedByTheNextSignInIsPaidOnce)
{
    // Offline the popup closes uncollected and gives its bonus back; back online the sign-in owes it.
    Start();
    GrantTimedBonus();
    ASSERT_TRUE(PopupShown());
    hud->game->isOnline = false;
    CollectShown();
    EXPECT_EQ(HudTestWorld::User().Chips(), StartChips);
    hud->game->isOnline = true;
    Drop();

    Resume(GuestSignInOwing("HB", 500, "0:30:0"));
    EXPECT_EQ(CollectAll(), std::vector<std::string>{"500"});
    EXPECT_EQ(HudTestWorld::User().Chips(), StartChips + 500);
    EXPECT_EQ(Sent(BonusUI::GrabBonusRequest), 1);
    EXPECT_TRUE(LobbyModel::Instance().pendingBonus.empty());
}

// Two collects in flight at once (the daily bonus, then the referral bonus over it), their answers in each
// order, and a drop before one or both: the header shows the lobby's last figure with the collects it has
// not counted yet, and a drop takes back only what is still uncounted.
TEST_F(MoneyLinesTest, TwoCollectsInFlightKeepTheHeaderOnTheLobbysFigureWithWhatItHasNotCounted)
{
    const std::string header = std::string(HudTestWorld::Hud) + "HudBG/ChipsBG/Chips";
    struct Case {
        std::string name;
        // What the lobby does once both collects are out: "ack:N" answers the oldest with the figure N,
        // "update:N" is a balance line the lobby wrote before it read them, "drop" ends the connection.
        std::vector<std::string> lobby;
        // The header after each.
        std::vector<std::int64_t> shown;
        // Collects given back by the drop, to be collected again.
        int givenBack;
    };
    const std::vector<Case> cases{
        {"both answered", {"ack:150700", "ack:151200"}, {151200, 151200}, 0},
        {"the first answered, then a drop", {"ack:150700", "drop"}, {151200, 150700}, 1},
        {"a drop before either answer", {"drop"}, {150000}, 2},
        {"a balance line before either answer", {"update:150000", "ack:150700", "ack:151200"},
         {151200, 151200, 151200}, 0},
        {"a balance line between the answers", {"ack:150700", "update:150700", "drop"}, {151200, 151200, 150700}, 1},
        {"a drop after both answers takes nothing back", {"ack:150700", "ack:151200", "drop"},
         {151200, 151200, 151200}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        SignIn(GuestSignInOwing("DFB", 700, "0:30:0"));
        ASSERT_TRUE(PopupShown());
        hud->Answer("ClaimYourRefferedBonus#");
        Await("CLMB#UC42");
        hud->world.Step(5);
        EXPECT_EQ(CollectAll(), (std::vector<std::string>{"700", "500"}));
        EXPECT_EQ(Sent(BonusUI::GrabBonusRequest), 2);
        EXPECT_EQ(hud->Label(header), MiscHelper::ToKiloFormat(151200)) << "both credited while in flight";
        for (std::size_t i = 0; i < c.lobby.size(); ++i) {
            const std::string& step = c.lobby[i];
            if (step == "drop") {
                Drop();
                LobbySession::Settle();
            } else if (step.rfind("update:", 0) == 0) {
                hud->Answer("update#Coins:20,x:1,pc:" + step.substr(7) + ",inplay:0");
            } else {
                hud->Answer("grabBonusAck#pc:" + step.substr(4) + ",bonus:0,Coins:20");
            }
            hud->world.Step(5);
            EXPECT_EQ(SessionBalance::Figure(), c.shown[i]) << step;
            EXPECT_EQ(hud->Label(header), MiscHelper::ToKiloFormat(c.shown[i])) << step;
        }
        if (c.givenBack == 0) {
            continue;
        }
        // The resumed session's sign-in names what the lobby holds; the given-back bonuses come again.
        // A daily bonus given back is paid only when the sign-in owes it again.
        std::string signIn = c.givenBack == 2 ? GuestSignInOwing("DFB", 700, "0:30:0") : GuestSignInOwing("HB", 0, "0:30:0");
        const std::int64_t held = c.shown.back();
        signIn.replace(signIn.find("chips:150000"), 12, "chips:" + std::to_string(held));
        ASSERT_NO_FATAL_FAILURE(Reconnect());
        hud->Answer(signIn);
        Await("loginAck#");
        hud->world.Step(5);
        ASSERT_TRUE(PopupShown());
        EXPECT_EQ(hud->Label(header), MiscHelper::ToKiloFormat(held)) << "the given-back popup is not in the figure";
        EXPECT_EQ(static_cast<int>(CollectAll().size()), c.givenBack);
        EXPECT_EQ(hud->Label(header), MiscHelper::ToKiloFormat(151200)) << "collected again";
    }
}

TEST_F(MoneyLinesTest, APrizePopupShowsTheChipOfItsPrize)
{
    const std::string prize = "Canvas/Popups/LeaderboardResultPopup/";
    for (const auto& [line, chip] : std::vector<std::pair<std::string, std::string>>{
             {"lbBonus#2:0:2000:0", "Art/Chips/2000"}, {"lbBonus#1:0:250000:0", "Art/Chips/250K"}}) {
        SCOPED_TRACE(line);
        Start();
        hud->Answer(line);
        hud->world.Step(5);
        ASSERT_TRUE(hud->Shown(prize));
        EXPECT_EQ(hud->Sprite(prize + "PopupBG/Content/ChipBG/Image"), chip);
    }
}

} // namespace
