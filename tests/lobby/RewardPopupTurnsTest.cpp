// The lobby's reward popups take turns, played against a scripted lobby on a real connection: a popup that
// holds a bonus, a welcome or a prize is never replaced by a level-up, a league-up or another prize, and one
// that is open when a reward arrives keeps the screen too; every reward is credited once, whichever came
// first. A burst of level-ups shows each one, and a sign-in answered again shows its bonus.
#include "HudTestWorld.h"

#include "lobby/BonusUI.h"
#include "lobby/TimedBonus.h"
#include "support/LobbyLines.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Screens = ScreenManager::UIScreens;

constexpr const char* BonusPopup = "Canvas/Popups/BonusPopup/";
constexpr const char* WelcomePopup = "Canvas/Popups/WelcomeBonusPopup/";
constexpr const char* PrizePopup = "Canvas/Popups/LeaderboardResultPopup/";
constexpr const char* LevelUpPopup = "Canvas/Popups/LevelUpPopup/";
constexpr const char* LeagueUpPopup = "Canvas/Popups/LeagueUpPopup/";
constexpr std::int64_t StartChips = 150000;

// Three leagues: Bronze 1-10, Silver 11-20, Gold 21-30.
constexpr const char* Leagues = "LRDAck#i:1$h:1000@0$p:5$f:1$r:1000@0$lu:50000@0$lv:300@0$a:1$b:10,"
                                "i:2$h:2000@0$p:10$f:2$r:2000@0$lu:100000@0$lv:600@0$a:11$b:20,"
                                "i:3$h:3000@0$p:15$f:3$r:3000@0$lu:150000@0$lv:900@0$a:21$b:30";

// One way a reward popup comes: what to do to bring it, where it is, what it credits and whether its
// collect asks the lobby for the bonus.
struct Reward {
    std::string name;
    std::string popup;
    std::int64_t chips;
    bool sendsGrab;
};

struct Newcomer {
    std::string name;
    std::string line;
    // Popups it opens, in order.
    std::vector<std::string> popups;
    std::int64_t chips;
};

class RewardPopupTurnsTest : public ::testing::Test {
protected:
    // A lobby of its own for each case.
    void Start()
    {
        hud.reset();
        hud = std::make_unique<HudTestWorld>(true);
        hud->OpenLobby();
        HudTestWorld::User().Name("Player7");
        HudTestWorld::User().currentLeague = 1;
        hud->Answer(Leagues);
        // A sign-in without a bonus: the countdown of the timed bonus runs out in a second.
        hud->Answer(GuestSignInOwing("HB", 0, "0:0:1"));
        Await("LRData#NA");
        hud->world.Advance(1.5);
        HudTestWorld::User().Chips(StartChips);
    }

    // Brings the reward's popup (or, when it must wait, its bonus).
    void Bring(const Reward& reward)
    {
        if (reward.name == "Daily") {
            hud->Answer(GuestSignInOwing("DFB", 700));
            Await("loginAck#");
        } else if (reward.name == "Welcome") {
            hud->Answer(GuestSignInOwing("WB", 3000));
            Await("loginAck#");
        } else if (reward.name == "Timed") {
            ASSERT_TRUE(hud->Click(std::string(HudTestWorld::Hud) + "HudBG/DeliverBonus"));
            Await("deliverBns#");
            hud->Answer("DeliverBns#success@150000@20@500@0@0:30:0");
        } else {
            hud->Answer("lbBonus#2:0:2000:0");
        }
        hud->world.Step(5);
    }

    // Waits for the client to send `line`, passing over the lines before it.
    void Await(const std::string& line)
    {
        for (std::optional<std::string> next = hud->server.NextLine(); next; next = hud->server.NextLine()) {
            if (*next == line) {
                return;
            }
        }
        ADD_FAILURE() << "never sent: " << line;
    }

    // The reward and announcement popups on screen.
    std::vector<std::string> Open() const
    {
        std::vector<std::string> open;
        for (const char* popup : {BonusPopup, WelcomePopup, PrizePopup, LevelUpPopup, LeagueUpPopup}) {
            if (hud->Shown(popup)) {
                open.emplace_back(popup);
            }
        }
        return open;
    }

    // Closes `popup` the way a player collects it and lets it go.
    void Close(const std::string& popup)
    {
        static const std::array<std::pair<const char*, const char*>, 5> buttons{{
            {BonusPopup, "PopupBG/Collect"},
            {WelcomePopup, "PopupBG/Content/Start"},
            {PrizePopup, "PopupBG/Close"},
            {LevelUpPopup, "Holder/Close"},
            {LeagueUpPopup, "PopupBG/Close"},
        }};
        for (const auto& [path, button] : buttons) {
            if (popup == path) {
                ASSERT_TRUE(hud->Click(popup + button)) << popup;
            }
        }
        hud->world.Advance(2.5);
    }

    std::vector<std::string> LinesSent(const std::function<bool(const std::string&)>& keep) { return hud->LinesSent(keep); }

    int GrabsSent()
    {
        return static_cast<int>(LinesSent([](const std::string& line) { return line == BonusUI::GrabBonusRequest; }).size());
    }

    // Both popups have gone: the rewards are credited once, the collect was asked for once where it is asked
    // for at all, and nothing is left owed.
    void ExpectEachCreditedOnce(const Reward& reward, const Newcomer& newcomer);

    std::unique_ptr<HudTestWorld> hud;
};

void RewardPopupTurnsTest::ExpectEachCreditedOnce(const Reward& reward, const Newcomer& newcomer)
{
    EXPECT_TRUE(Open().empty());
    EXPECT_EQ(HudTestWorld::User().Chips(), StartChips + reward.chips + newcomer.chips);
    EXPECT_EQ(GrabsSent(), reward.sendsGrab ? 1 : 0);
    EXPECT_TRUE(LobbyModel::Instance().pendingBonus.empty());
    EXPECT_FALSE(LobbyModel::Instance().currentBonus.has_value());
}

const std::vector<Reward> Rewards{
    {"Daily", BonusPopup, 700, true},
    {"Welcome", WelcomePopup, 3000, false},
    {"Timed", BonusPopup, 500, true},
    {"Prize", PrizePopup, 2000, false},
};

const std::vector<Newcomer> Newcomers{
    {"level-up", "LLUP#DName:Player7,NextLvl:5@LvlChBns:5000,LvlCoBns:0", {LevelUpPopup}, 0},
    {"prize", "lbBonus#4:0:1500:0", {PrizePopup}, 1500},
    {"league-up", "LLUP#DName:Player7,NextLvl:11@LvlChBns:12000,LvlCoBns:0@LgChBns:75000,LgCoBns:0,NxtLg:2",
     {LevelUpPopup, LeagueUpPopup}, 0},
};

TEST_F(RewardPopupTurnsTest, ANewcomerWaitsForTheRewardPopupOnScreen)
{
    for (const Reward& reward : Rewards) {
        for (const Newcomer& newcomer : Newcomers) {
            SCOPED_TRACE(reward.name + " then " + newcomer.name);
            Start();

            Bring(reward);
            ASSERT_EQ(Open(), std::vector<std::string>{reward.popup});
            hud->Answer(newcomer.line);
            hud->world.Step(10);
            EXPECT_EQ(Open(), std::vector<std::string>{reward.popup}) << "the reward popup keeps the screen";

            Close(reward.popup);
            EXPECT_EQ(HudTestWorld::User().Chips(), StartChips + reward.chips);
            for (const std::string& popup : newcomer.popups) {
                ASSERT_EQ(Open(), std::vector<std::string>{popup}) << "then the newcomer";
                Close(popup);
            }
            ExpectEachCreditedOnce(reward, newcomer);
        }
    }
}

TEST_F(RewardPopupTurnsTest, ARewardWaitsForTheNewcomerOnScreen)
{
    for (const Newcomer& newcomer : Newcomers) {
        for (const Reward& reward : Rewards) {
            SCOPED_TRACE(newcomer.name + " then " + reward.name);
            Start();

            hud->Answer(newcomer.line);
            hud->world.Step(10);
            ASSERT_EQ(Open(), std::vector<std::string>{newcomer.popups.front()});
            Bring(reward);
            EXPECT_EQ(Open(), std::vector<std::string>{newcomer.popups.front()}) << "the newcomer keeps the screen";

            for (const std::string& popup : newcomer.popups) {
                ASSERT_EQ(Open(), std::vector<std::string>{popup});
                Close(popup);
            }
            ASSERT_EQ(Open(), std::vector<std::string>{reward.popup}) << "then the reward";
            Close(reward.popup);
            ExpectEachCreditedOnce(reward, newcomer);
        }
    }
}

TEST_F(RewardPopupTurnsTest, EveryLevelUpOfABurstIsShownWithItsLeague)
{
    struct Case {
        std::vector<std::string> lines;
        // The popups in order, each with the level or league it shows.
        std::vector<std::pair<std::string, std::string>> shown;
    };
    const std::string toSilver = "LLUP#DName:Player7,NextLvl:11@LvlChBns:11000,LvlCoBns:0@LgChBns:75000,LgCoBns:0,NxtLg:2";
    const std::string to12 = "LLUP#DName:Player7,NextLvl:12@LvlChBns:12000,LvlCoBns:0";
    const std::string toGold = "LLUP#DName:Player7,NextLvl:21@LvlChBns:21000,LvlCoBns:0@LgChBns:90000,LgCoBns:0,NxtLg:3";
    const std::string silver = "Welcome to <color=#F7D607>\"SILVER\"</color> League";
    const std::string gold = "Welcome to <color=#F7D607>\"GOLD\"</color> League";
    const std::vector<Case> cases{
        {{toSilver, to12}, {{LevelUpPopup, "11"}, {LeagueUpPopup, silver}, {LevelUpPopup, "12"}}},
        {{toSilver, to12, toGold},
         {{LevelUpPopup, "11"}, {LeagueUpPopup, silver}, {LevelUpPopup, "12"}, {LevelUpPopup, "21"}, {LeagueUpPopup, gold}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.size());
        Start();
        std::string burst;
        for (const std::string& line : c.lines) {
            burst += (burst.empty() ? "" : "\n") + line;
        }
        const std::size_t before = hud->commands.size();
        hud->server.SendLine(burst);
        hud->PumpUntil([&] { return hud->commands.size() >= before + c.lines.size(); });
        hud->world.Step(10);
        for (const auto& [popup, text] : c.shown) {
            ASSERT_EQ(Open(), std::vector<std::string>{popup});
            const std::string label = popup == LevelUpPopup ? popup + "Holder/LevelGlow/Lvl/Text"
                                                            : popup + "PopupBG/Content/League";
            EXPECT_EQ(hud->Label(label), text);
            Close(popup);
        }
        EXPECT_TRUE(Open().empty());
    }
}

} // namespace
