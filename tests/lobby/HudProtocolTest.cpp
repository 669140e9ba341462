// The header bar against a scripted lobby: what the sign-in answers put in it, how the balance, level and
// experience follow the lobby's answers, and the timed bonus from the sign-in answer to "grabBonusAck".
#include "HudTestWorld.h"

#include "core/PopupWindow.h"
#include "core/ScreenManager.h"
#include "lobby/BonusUI.h"
#include "lobby/HudUI.h"
#include "lobby/TimedBonus.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A sign-in answer: "gstLoginSuc" (23 positional fields) or the Facebook "SignIn" (21), with the bonus
// time `timer` ("a:b:c").
std::string SignInAnswer(bool facebook, const std::string& timer)
{
    // Fields are found by position, so every slot needs some content; "f:0" fills those the tests
    // do not care about. A test may overwrite such a slot, as the one for the welcome bonus does.
    std::vector<std::string> f(facebook ? 21 : 23, "f:0");
    // The Facebook name is longer than the header has room for: it is expected there cut to its
    // first 12 characters, "FacebookPlay".
    f[0] = facebook ? "name:FacebookPlayerLongName" : "name:Player7";
    f[1] = "sid:sess123456";
    if (facebook) {
        // Chips, coins, "uc", "bt" and "tm" sit at the same indexes in both answers. The
        // differences are the guest's id at index 6 and the place of "lb", which is the last slot
        // in either form: 20 here, 22 for the guest.
        f[3] = "chips:90000";
        f[4] = "coins:7";
        f[5] = "uc:FBUC1";
        f[9] = "bt:HB";
        f[10] = "tm:" + timer;
        f[20] = "lb:0:0:0";
    } else {
        f[3] = "chips:150000";
        f[4] = "coins:20";
        f[5] = "uc:UC42";
        f[6] = "gstId:G99";
        f[9] = "bt:HB";
        f[10] = "tm:" + timer;
        f[22] = "lb:0:0:0";
    }
    std::string line = facebook ? "SignIn#S0*" : "gstLoginSuc#S0*";
    // Joins the fields with commas and puts none before the first, because the "*" of the prefix
    // already ends there. The closing ",Amateur:Enable" comes on top of the 21 or 23 counted
    // fields.
    for (std::size_t i = 0; i < f.size(); ++i) {
        line += (i == 0 ? "" : ",") + f[i];
    }
    return line + ",Amateur:Enable";
}

class HudProtocolTest : public ::testing::Test {
protected:
    std::string BonusLabel() { return hud.Label(std::string(HudTestWorld::Hud) + "HudBG/DeliverBonus/Text"); }
    bool CollectMarkShown() { return hud.Shown(std::string(HudTestWorld::Hud) + "HudBG/DeliverBonus/Collect"); }
    std::string Chips() { return hud.Label(std::string(HudTestWorld::Hud) + "HudBG/ChipsBG/Chips"); }
    // The guest sign-in and the two acknowledgements it brings.
    void SignIn(const std::string& timer)
    {
        hud.Answer(SignInAnswer(false, timer));
        // Taking both lines here keeps them out of the way later: a test that then expects
        // silence, or a certain next request, would otherwise meet these first.
        hud.server.ExpectLine("loginAck#");
        hud.server.ExpectLine("LRData#NA");
    }
    // The label a fresh countdown of `seconds` shows within its first second.
    static bool StartsAt(const std::string& label, int seconds)
    {
        // Time may pass between the answer and the reading of the label, so two texts are
        // accepted. For 60 seconds these are "01:00" and, from 59.5 with the fraction cut,
        // "00:59".
        return label == "BONUS IN\n" + TimedBonus::TimeLeftText(static_cast<float>(seconds)) ||
               label == "BONUS IN\n" + TimedBonus::TimeLeftText(static_cast<float>(seconds) - 0.5f);
    }

    HudTestWorld hud{true};
};

TEST(HudSignInTest, GuestAndFacebookSignInFillTheHeader)
{
    struct Case {
        bool facebook;
        std::string name;
        std::string chips;
        bool facebookIconShown;
    };
    for (const Case& c : {Case{false, "Player7", "150K", true}, Case{true, "FacebookPlay", "90K", false}}) {
        SCOPED_TRACE(c.name);
        // A world of its own for each case, so that the Facebook id and the balance of one sign-in
        // do not reach the other.
        HudTestWorld world(true);
        if (c.facebook) {
            // The id is set before the lobby opens, so the header already belongs to a Facebook
            // player when the answer arrives. The Facebook icon is then hidden, while the guest
            // still sees it.
            HudTestWorld::User().SetFBID("1234567890");
        }
        world.OpenLobby();
        world.Answer(SignInAnswer(c.facebook, "0:5:30"));
        world.world.Step();
        EXPECT_EQ(world.Label(std::string(HudTestWorld::Hud) + "HudBG/PlayerIcon/Name"), c.name);
        EXPECT_EQ(world.Label(std::string(HudTestWorld::Hud) + "HudBG/ChipsBG/Chips"), c.chips);
        EXPECT_EQ(world.Shown(std::string(HudTestWorld::Hud) + "Footer/Layout/Facebook"), c.facebookIconShown);
        // The countdown from the answer's "0:5:30": five minutes thirty, prefixed.
        EXPECT_EQ(world.Label(std::string(HudTestWorld::Hud) + "HudBG/DeliverBonus/Text").rfind("BONUS IN\n05:", 0), 0u);
    }
}

TEST_F(HudProtocolTest, BalanceLevelAndExperienceFollowTheLobby)
{
    hud.OpenLobby();
    SignIn("0:30:0");
    hud.Answer("playerInfo#lv:7,nl:8,lg:2,nlg:3,xp:30,rxp:70,lxp:120,lgx:0,mn:1,mx:10,rlx:0");
    EXPECT_EQ(hud.Label(std::string(HudTestWorld::Hud) + "HudBG/PlayerIcon/Bar/LvlBG/Lvl"), "7");
    const auto* bar = hud.Find(std::string(HudTestWorld::Hud) + "HudBG/PlayerIcon/Bar/FillImage")->GetComponent<eng::Image>();
    // The bar shows "xp" as a share of "lxp": 30 / 120 = 0.25. Measured against "xp" plus "rxp" it
    // would be 30 / 100 = 0.3.
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.25f);

    // The balance is the sixth value after the "#". Its fraction is cut, so 4321.7 shows as
    // "4,321", and below 10,000 the label writes the number out instead of using "K".
    hud.Answer("ACCOUNT_DATA#a:b:c:d:e:4321.7:65");
    EXPECT_EQ(Chips(), "4,321");
    hud.Answer("LLUP#DName:Player7,NextLvl:9@LvlChBns:10000,LvlCoBns:0");
    EXPECT_EQ(hud.Label(std::string(HudTestWorld::Hud) + "HudBG/PlayerIcon/Bar/LvlBG/Lvl"), "9");
    // Gained experience is cut to a whole number as well: 25.9 gives "+25 XP". The note hides by
    // itself, which the 3.2 seconds below allow for.
    hud.Answer("UXP#a:b:c:25.9");
    EXPECT_TRUE(hud.Shown(std::string(HudTestWorld::Hud) + "HudBG/PlayerIcon/GainXP"));
    EXPECT_EQ(hud.Label(std::string(HudTestWorld::Hud) + "HudBG/PlayerIcon/GainXP"), "+25 XP");
    hud.world.Advance(3.2);
    EXPECT_FALSE(hud.Shown(std::string(HudTestWorld::Hud) + "HudBG/PlayerIcon/GainXP"));
}

// A purchase in the lobby, its two lines in either order and the balance line repeated: the header and the
// shop over it count the pack once, and show the same figure after every line.
TEST(HudPurchaseTest, APurchaseCountsOnceInTheHeaderAndTheShopOverIt)
{
    // The "pc" figure already includes the pack: 150,000 from the sign-in plus 10,000. The status
    // line names the same 10,000 again, so adding it on top would show 170K.
    const std::string update = "update#Coins:20,x:1,pc:160000,inplay:0";
    const std::string status = "IAPStatus#success:10000:pack1";
    const std::vector<std::vector<std::string>> orders = {
        {update, "iapUpdateAck#success:pack1", status},
        {status, update, "iapUpdateAck#success:pack1"},
        {update, status, update},
    };
    for (const std::vector<std::string>& lines : orders) {
        SCOPED_TRACE(lines.front());
        HudTestWorld hud(true);
        hud.OpenLobby();
        hud.Answer(SignInAnswer(false, "0:30:0"));
        hud.server.ExpectLine("loginAck#");
        hud.server.ExpectLine("LRData#NA");
        ScreenManager::Instance()->ShowUIScreen(ScreenManager::UIScreens::Shop);
        hud.world.Step(20);
        const std::string header = std::string(HudTestWorld::Hud) + "HudBG/ChipsBG/Chips";
        const std::string shop = "Canvas/Popups/ShopPopup/PopupBG/Content/CurrentBG/Amount";
        // Fixes the starting point: the shop shows the balance of the sign-in before any purchase
        // line is sent, so a later 160K can come only from these lines.
        ASSERT_EQ(hud.Label(shop), "150K");
        for (std::size_t i = 0; i < lines.size(); ++i) {
            hud.Answer(lines[i]);
            hud.world.Step(2);
            // Before the balance line the lobby's figure is the one before the pack.
            const bool counted = std::find(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, update) !=
                                 lines.begin() + static_cast<std::ptrdiff_t>(i) + 1;
            EXPECT_EQ(hud.Label(header), counted ? "160K" : "150K") << lines[i];
            EXPECT_EQ(hud.Label(shop), hud.Label(header)) << lines[i];
        }
    }
}

// The badge follows every change of the player's league, not only the one of the first frame.
TEST_F(HudProtocolTest, TheLeagueBadgeFollowsPlayerInfoAndALevelUpsLeague)
{
    hud.OpenLobby();
    SignIn("0:30:0");
    // Reads the colour afresh at every call, so the checks see the badge as it is after the latest
    // answer. The object is named Image, but the colour is taken from its Text component.
    const auto badge = [&] {
        return hud.Find(std::string(HudTestWorld::Hud) + "HudBG/HeaderLeague/Image")->GetComponent<eng::Text>()->GetColor();
    };
    hud.Answer("playerInfo#lv:12,nl:13,lg:2,nlg:3,xp:30,rxp:70,lxp:120,lgx:0,mn:11,mx:20,rlx:0");
    EXPECT_EQ(badge(), HudUI::LeagueBadgeColor(2));
    hud.Answer("LLUP#DName:Player7,NextLvl:21@LvlChBns:10000,LvlCoBns:0@LgChBns:50000,LgCoBns:0,NxtLg:3");
    EXPECT_EQ(badge(), HudUI::LeagueBadgeColor(3));
    // Guards the two checks above: if both leagues had the same colour, a badge that never changed
    // would pass them.
    EXPECT_FALSE(HudUI::LeagueBadgeColor(2) == HudUI::LeagueBadgeColor(3));
}

TEST_F(HudProtocolTest, TheBonusCycleFromTheSignInToTheAcknowledgement)
{
    hud.OpenLobby();
    SignIn("0:0:5");
    EXPECT_TRUE(StartsAt(BonusLabel(), 5)) << BonusLabel();
    // While the countdown runs the button takes no taps; it is enabled together with the collect
    // mark once the 5 seconds are over.
    EXPECT_FALSE(hud.Interactable(std::string(HudTestWorld::Hud) + "HudBG/DeliverBonus"));
    hud.world.Advance(5.5);
    EXPECT_TRUE(CollectMarkShown());
    EXPECT_TRUE(hud.Interactable(std::string(HudTestWorld::Hud) + "HudBG/DeliverBonus"));

    ASSERT_TRUE(hud.Click(std::string(HudTestWorld::Hud) + "HudBG/DeliverBonus"));
    hud.server.ExpectLine("deliverBns#");
    // The answer carries the balance before the bonus (150,000), the bonus itself (25,000) and the
    // time to the next one. "0:1:0" is one minute, so the header counts down from 60 while the
    // popup is still open.
    hud.Answer("DeliverBns#success@150000@20@25000@0@0:1:0");
    hud.world.Step(2);
    ASSERT_TRUE(hud.Shown(HudTestWorld::Bonus));
    EXPECT_EQ(hud.Label(std::string(HudTestWorld::Bonus) + "PopupBG/Content/BonusLayout/ChipsBG/Text"), "25K");
    // The coins part of this bonus is 0, and an amount of 0 hides its box.
    EXPECT_FALSE(hud.Shown(std::string(HudTestWorld::Bonus) + "PopupBG/Content/BonusLayout/CoinsBG"));
    EXPECT_FALSE(CollectMarkShown());
    EXPECT_TRUE(StartsAt(BonusLabel(), 60)) << BonusLabel();

    ASSERT_TRUE(hud.Click(std::string(HudTestWorld::Bonus) + "PopupBG/Collect"));
    hud.server.ExpectLine("grabBonus#");
    // The chips are credited at the tap, 150,000 + 25,000 = 175,000, without waiting for the
    // lobby's acknowledgement.
    EXPECT_EQ(HudTestWorld::User().Chips(), 175000);
    EXPECT_TRUE(hud.Shown(std::string(HudTestWorld::Hud) + "RewardCollectionEffect"));
    // A second tap while the popup goes collects nothing more.
    hud.Click(std::string(HudTestWorld::Bonus) + "PopupBG/Close");
    hud.world.Advance(2.5);
    EXPECT_FALSE(hud.Shown(HudTestWorld::Bonus));
    EXPECT_FALSE(hud.Shown(std::string(HudTestWorld::Hud) + "RewardCollectionEffect"));
    EXPECT_EQ(Chips(), "175K");
    EXPECT_EQ(HudTestWorld::User().Chips(), 175000);

    // The acknowledgement states the full balance and not a gain. It replaces the figure already
    // credited, so the header stays at 175K and does not go to 200K.
    hud.Answer("grabBonusAck#c:175000,x:0,co:20");
    EXPECT_EQ(Chips(), "175K");
    EXPECT_FALSE(hud.server.NextLine(200ms).has_value()) << "collected once, acknowledged once";
}

TEST_F(HudProtocolTest, ARefusedOrUnreadableAnswerLeavesNoPopup)
{
    hud.OpenLobby();
    SignIn("0:0:1");
    // Lets the one-second countdown run out; until then the button would not take the click.
    hud.world.Advance(1.5);
    // Refused with a new time: the countdown restarts from it.
    hud.Click(std::string(HudTestWorld::Hud) + "HudBG/DeliverBonus");
    hud.server.ExpectLine("deliverBns#");
    hud.Answer("DeliverBns#fail@0:2:0");
    hud.world.Step();
    EXPECT_FALSE(hud.Shown(HudTestWorld::Bonus));
    // "0:2:0" is two minutes, so the label starts again at 120 seconds and the collect mark goes,
    // although no bonus was given.
    EXPECT_TRUE(StartsAt(BonusLabel(), 120)) << BonusLabel();
    EXPECT_FALSE(CollectMarkShown());
}

TEST_F(HudProtocolTest, ANegativeBonusTimeEndsTheCountdownAtOnce)
{
    // Must come before the answer, which is the Facebook form and belongs to a player with a
    // Facebook id.
    HudTestWorld::User().SetFBID("1234567890");
    hud.OpenLobby();
    // The Facebook answer's "-1" counts -1440 seconds: the bonus is due at the next step.
    hud.Answer(SignInAnswer(true, "-1:0:0"));
    hud.world.Step(2);
    EXPECT_TRUE(CollectMarkShown());
    EXPECT_TRUE(hud.Interactable(std::string(HudTestWorld::Hud) + "HudBG/DeliverBonus"));
}

TEST_F(HudProtocolTest, HidingAndShowingTheBarKeepsThePrefixAndTheCollectMark)
{
    hud.OpenLobby();
    SignIn("0:0:3");
    eng::Object* bar = hud.Find("Canvas/Lobby/Hud");
    // The bar is switched off for a step in the middle of a countdown. The prefix has to be there
    // again afterwards, and the end of the countdown must still reach the bar that was switched
    // back on.
    bar->SetActive(false);
    hud.world.Step();
    bar->SetActive(true);
    hud.world.Step(2);
    EXPECT_EQ(BonusLabel().rfind("BONUS IN\n", 0), 0u) << BonusLabel();
    hud.world.Advance(3.5);
    EXPECT_TRUE(CollectMarkShown());
}

TEST_F(HudProtocolTest, TheFirstFrameSetsTheSwitchWithoutActingOnIt)
{
    // Serves as a marker: if setting the switch in the first frame ran its action, the chosen game
    // or the log could show it. Both are checked after the lobby has opened.
    hud.game->CurrentGameType(GameManager::GameType::SixDice);
    hud.OpenLobby();
    EXPECT_EQ(hud.game->CurrentGameType(), GameManager::GameType::SixDice);
    EXPECT_FALSE(hud.world.LogContains("Lobby_offline_to_online"));
    EXPECT_TRUE(hud.Shown(std::string(HudTestWorld::Hud) + "Footer/OnlineToggle/Knob"));
}

} // namespace

namespace {

using namespace std::chrono_literals;

std::string DeliverBonusButton()
{
    return std::string(HudTestWorld::Hud) + "HudBG/DeliverBonus";
}

TEST_F(HudProtocolTest, ADoubleTapOnCollectAsksOnceUntilTheAnswerOrATimeOut)
{
    hud.OpenLobby();
    SignIn("0:0:1");
    hud.world.Advance(1.5);
    ASSERT_TRUE(CollectMarkShown());
    // Two taps before any answer: one request.
    eng::Button* button = hud.Find(DeliverBonusButton())->GetComponent<eng::Button>();
    // Pressed twice with no step in between, so no frame can disable the button before the second
    // tap. The click after the step covers the slower double tap; its result is left unchecked
    // because a disabled button may refuse it.
    button->Press();
    button->Press();
    hud.world.Step();
    hud.Click(DeliverBonusButton());
    hud.server.ExpectLine("deliverBns#");
    EXPECT_FALSE(hud.server.NextLine(200ms).has_value()) << "one request per bonus";
    // An answer that raises nothing ("null"): after the time-out the button takes a tap again.
    hud.server.SendLine("DeliverBns#fail@null");
    // Half a second beyond the time-out, so that the wait has surely ended. Without this way out,
    // an answer that brings neither a bonus nor a time would leave the button dead.
    hud.world.Advance(TimedBonus::RequestTimeoutSeconds + 0.5);
    EXPECT_TRUE(hud.Interactable(DeliverBonusButton()));
    ASSERT_TRUE(hud.Click(DeliverBonusButton()));
    hud.server.ExpectLine("deliverBns#");
    // The answer ends the wait: the popup opens once.
    hud.Answer("DeliverBns#success@150000@20@25000@0@0:1:0");
    hud.world.Step(2);
    EXPECT_TRUE(hud.Shown(HudTestWorld::Bonus));
    EXPECT_FALSE(hud.server.NextLine(200ms).has_value());
}

TEST_F(HudProtocolTest, RewardsBelowZeroAreDroppedAndACollectNearTheLimitStaysAtTheLimit)
{
    hud.OpenLobby();
    SignIn("0:0:1");
    hud.world.Advance(1.5);
    ASSERT_TRUE(hud.Click(DeliverBonusButton()));
    hud.server.ExpectLine("deliverBns#");
    // The reward is dropped, but the rest of the answer counts: the balance becomes 5,000 and the
    // countdown starts again from 2 seconds.
    hud.Answer("DeliverBns#success@5000@20@-300@0@0:0:2");
    hud.world.Step(2);
    EXPECT_FALSE(hud.Shown(HudTestWorld::Bonus)) << "a timed bonus below 0 is no bonus";
    EXPECT_EQ(HudTestWorld::User().Chips(), 5000);
    EXPECT_TRUE(hud.world.LogContains("Reward dropped: timed bonus of -300 chips"));
    EXPECT_TRUE(StartsAt(BonusLabel(), 2)) << BonusLabel();

    // The same rule for a leaderboard bonus: -1,100 chips are not even queued as pending, so no
    // later lobby start can show them.
    hud.Answer("lbBonus#1:x:-1100:0");
    hud.world.Step(2);
    EXPECT_FALSE(hud.Shown(HudTestWorld::Bonus));
    EXPECT_TRUE(LobbyModel::Instance().pendingBonus.empty());
    EXPECT_EQ(HudTestWorld::User().Chips(), 5000);

    // A balance at the 64-bit limit: collecting a bonus keeps it there instead of wrapping to 0.
    hud.world.Advance(2.5);
    // The 2-second countdown of the refused reward has run out by now, so the button is open for
    // another request.
    ASSERT_TRUE(hud.Click(DeliverBonusButton()));
    hud.server.ExpectLine("deliverBns#");
    hud.Answer("DeliverBns#success@9223372036854775807@20@25000@0@0:1:0");
    hud.world.Step(2);
    ASSERT_TRUE(hud.Shown(HudTestWorld::Bonus));
    ASSERT_TRUE(hud.Click(std::string(HudTestWorld::Bonus) + "PopupBG/Collect"));
    EXPECT_EQ(HudTestWorld::User().Chips(), std::numeric_limits<std::int64_t>::max());
}

TEST_F(HudProtocolTest, AWelcomeBonusBelowZeroIsDropped)
{
    hud.OpenLobby();
    std::string answer = SignInAnswer(false, "0:30:0");
    // Turns the hourly answer into one with a welcome bonus. Old and new text are both 6
    // characters long, so the positions of the later fields do not move.
    answer.replace(answer.find(",bt:HB"), 6, ",bt:WB");
    // The guest answer's seventh field is the bonus chips.
    std::size_t at = 0;
    // Each pass moves just behind the next comma, so seven passes end at the start of the field
    // with index 7, counting the name as 0. It still holds the filler "f:0", which is why 3
    // characters are replaced.
    for (int comma = 0; comma < 7; ++comma) {
        at = answer.find(',', at) + 1;
    }
    answer.replace(at, 3, "bc:-500");
    hud.Answer(answer);
    hud.world.Step(2);
    EXPECT_TRUE(LobbyModel::Instance().pendingBonus.empty());
    EXPECT_TRUE(hud.world.LogContains("Reward dropped: Welcome bonus of -500 chips"));
    // Dropping the bonus does not spoil the sign-in: the 150,000 chips of the same answer are
    // kept, and nothing is subtracted.
    EXPECT_EQ(HudTestWorld::User().Chips(), 150000);
}

TEST_F(HudProtocolTest, TheLatestSignInAnswerSetsTheCountdownOverOneStillRunning)
{
    hud.OpenLobby();
    SignIn("0:30:0");
    EXPECT_TRUE(StartsAt(BonusLabel(), 1800)) << BonusLabel();
    // The header is gone when the next session's answer comes (the launch scene signs in again), and the
    // lobby's new header takes over the countdown.
    ASSERT_TRUE(hud.world.LoadSceneText(R"({ "objects": [] })", "Between"));
    hud.world.Step(2);
    // Arrives while no header exists, so the time has to be kept outside the bar. The new header
    // must start at 10 seconds and not go on with the half hour of the first sign-in.
    hud.Answer(SignInAnswer(false, "0:0:10"));
    hud.OpenLobby();
    EXPECT_TRUE(StartsAt(BonusLabel(), 10)) << BonusLabel();
    hud.world.Advance(10.5);
    EXPECT_TRUE(CollectMarkShown());
}

TEST_F(HudProtocolTest, AnUnreadableSignInAnswerIsAFailedSignInWithTheRetryDialog)
{
    hud.OpenLobby();
    // Has the right command but four fields where the guest answer has 23, so it cannot be read by
    // position.
    hud.server.SendLine("gstLoginSuc#OK*name:Bob,sid:S1,x:0,chips:9000");
    ASSERT_TRUE(hud.PumpUntil([this] { return hud.game->GetGameState() == GameManager::GameState::Disconnected; }));
    hud.world.Step(2);
    const auto& dialogs = PopupQueueManager::Existing()->Dialogs();
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back()->title, "NETWORK");
    EXPECT_EQ(dialogs.back()->buttonName1, "RETRY");
    // An answer that fails is not used in part: the name it carried must not have reached the
    // user.
    EXPECT_NE(HudTestWorld::User().Name(), "Bob");
    EXPECT_FALSE(hud.server.NextLine(200ms).has_value()) << "nothing is acknowledged";
}

} // namespace
