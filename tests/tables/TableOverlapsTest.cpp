#include "../engine/RenderTestSupport.h"

#include "core/LaunchWorld.h"

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/DrawnAbove.h"
#include "support/ScreenShape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The game scenes as they are drawn at a phone's and a tablet's shapes, with the boxes that appear during a
// round shown: none of them lies over what the player reads or aims at beneath it, and their texts fit.
class TableOverlapsTest : public ::testing::TestWithParam<ScreenShape> {
protected:
    TableOverlapsTest() { FreshLaunchOptions(); }
    ~TableOverlapsTest() override { SocketManager::ResetInstance(); }

    void Load(const char* scene)
    {
        ASSERT_TRUE(screen.world.LoadScene(scene));
        screen.world.Step(2);
    }
    eng::Object& Shown(const std::string& path)
    {
        eng::Object* object = screen.world.Find(path);
        EXPECT_NE(object, nullptr) << path;
        if (object == nullptr) {
            static eng::Object& none = eng::Object::Create("none");
            return none;
        }
        for (eng::Object* o = object; o != nullptr; o = o->Parent()) {
            o->SetActive(true);
        }
        return *object;
    }
    // Both shown, laid out, and apart.
    void ExpectApart(const std::string& upper, const std::string& lower)
    {
        eng::Object& a = Shown(upper);
        eng::Object& b = Shown(lower);
        screen.world.Step();
        EXPECT_FALSE(RectsMeet(a.Rect().screenRect, b.Rect().screenRect)) << upper << " lies over " << lower;
    }

    OffscreenWorld screen{GetParam().size};
};

TEST_P(TableOverlapsTest, SixDiceTipAndWinBoxesLeaveTheDealerAndThePayTableClear)
{
    Load("SixDice");
    const std::string table = "Canvas/SixDiceTable/Table/";
    ExpectApart(table + "DealerMsg", table + "DealerChips");
    ExpectApart(table + "DealerMsg", table + "Dealer");
    ExpectApart("EffectsCamera/TagHolder", table + "Payout");
    ExpectApart("EffectsCamera/YouWon/6_Dice_You_Won", table + "Payout");
    ExpectApart("EffectsCamera/BigWin", "EffectsCamera/TagHolder");
    // The win number and the tutorial's cards leave the dice cup in view.
    ExpectApart("EffectsCamera/TagHolder", table + "DiceHolder");
    ExpectApart("SixDiceTutorial/Tutorial/Step1/Frame", table + "DiceHolder");
    ExpectApart("SixDiceTutorial/Tutorial/Step2/Frame", table + "DiceHolder");
    EXPECT_EQ(TextsThatOverflow(Shown(table + "DealerMsg")), std::vector<std::string>{});
}

TEST_P(TableOverlapsTest, SlotsHandBannersStandClearOfTheReels)
{
    Load("SlotMachine");
    for (const char* banner : {"TwoPair", "345OfAKind", "FullHouse", "Straight", "Flush", "StraightFlush", "RoyalFlush"}) {
        ExpectApart(std::string("EffectsCamera/") + banner, "Canvas/SlotsGameView/SlotMachine");
    }
    for (const char* kind : {"03", "04", "05"}) {
        EXPECT_EQ(TextsThatOverflow(Shown(std::string("EffectsCamera/345OfAKind/345_Of_A_Kind_V05/") + kind)),
                  std::vector<std::string>{});
    }
    EXPECT_EQ(TextsThatOverflow(Shown("EffectsCamera/StraightFlush")), std::vector<std::string>{});
}

// The fifth reel's highlight while it spins stays inside the machine's frame.
TEST_P(TableOverlapsTest, SlotsReelHighlightStaysInsideTheMachine)
{
    Load("SlotMachine");
    eng::Object& machine = Shown("Canvas/SlotsGameView/SlotMachine/Frame");
    eng::Object& highlight = Shown("Canvas/SlotsGameView/SlotMachine/ReelParent/ColumnEffect");
    screen.world.Step();
    const eng::Rect frame = machine.Rect().screenRect;
    const eng::Rect glow = highlight.Rect().screenRect;
    EXPECT_TRUE(glow.x >= frame.x && glow.y >= frame.y && glow.x + glow.width <= frame.x + frame.width &&
                glow.y + glow.height <= frame.y + frame.height);
}

TEST_P(TableOverlapsTest, InBetweenRaiseChooserStandsAboveTheRaiseBox)
{
    Load("Inbetween");
    ExpectApart("Canvas/Panel/BetSlider", "Canvas/Panel/Footer/Right/BetAmountBG");
}

TEST_P(TableOverlapsTest, DicePokerDemoCountdownLeavesTheTitleClear)
{
    Load("DicePokerDemo");
    ExpectApart("TopCanvas/StartTimePanel", "Canvas/Demo/TableBG/Title");
    ExpectApart("TopCanvas/StartTimePanel", "Canvas/Demo/Seats/Seat3");
    ExpectApart("TopCanvas/StartTimePanel", "Canvas/Demo/Seats/Seat4");
    Shown("TopCanvas/StartTimePanel/Text").GetComponent<eng::Text>()->SetText("Game Starts in \n10");
    screen.world.Step();
    EXPECT_EQ(TextsThatOverflow(Shown("TopCanvas/StartTimePanel")), std::vector<std::string>{});
}

// Each table's settings popup: its switches stand below the rule under the title.
TEST_P(TableOverlapsTest, SettingsSwitchesStandBelowTheTitleRule)
{
    for (const char* scene : {"SixDice", "Inbetween", "DicePoker", "SlotMachine"}) {
        SCOPED_TRACE(scene);
        Load(scene);
        const std::string panel = "SocialCanvas/TableSettingsPopup/Panel/";
        for (const char* control : {"SFX", "Music", "Vibration"}) {
            ExpectApart(panel + control, panel + "TitleRule");
        }
    }
}

// The rule under a title stands clear of everything drawn over it: a popup's contents start below it.
TEST_P(TableOverlapsTest, EveryPopupsContentStandsBelowItsTitleRule)
{
    for (const char* scene : {"Lobby", "SixDice", "Inbetween", "DicePoker", "SlotMachine", "DicePokerDemo"}) {
        SCOPED_TRACE(scene);
        Load(scene);
        std::vector<eng::Object*> pending = eng::SceneManager::Current()->Roots();
        while (!pending.empty()) {
            eng::Object* rule = pending.back();
            pending.pop_back();
            for (const auto& child : rule->Children()) {
                pending.push_back(child.get());
            }
            if (rule->Name() != "TitleRule" || rule->Parent() == nullptr) {
                continue;
            }
            for (eng::Object* o = rule; o != nullptr; o = o->Parent()) {
                o->SetActive(true);
            }
            screen.world.Step();
            // What is drawn after the rule, over it, apart from the title and the close button beside it.
            std::vector<eng::Object*> shown;
            bool after = false;
            for (const auto& sibling : rule->Parent()->Children()) {
                if (after && sibling->Name() != "Title" && sibling->Name() != "Close" && sibling->ActiveSelf()) {
                    shown.push_back(sibling.get());
                }
                after = after || sibling.get() == rule;
            }
            while (!shown.empty()) {
                eng::Object* element = shown.back();
                shown.pop_back();
                for (const auto& child : element->Children()) {
                    if (child->ActiveSelf()) {
                        shown.push_back(child.get());
                    }
                }
                const bool drawn = element->GetComponent<eng::Image>() != nullptr || element->GetComponent<eng::Text>() != nullptr;
                EXPECT_FALSE(drawn && RectsMeet(element->Rect().screenRect, rule->Rect().screenRect))
                    << element->Parent()->Name() << "/" << element->Name() << " lies over the title rule of "
                    << rule->Parent()->Parent()->Name();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TableOverlapsTest,
                         ::testing::Values(ScreenShape{"1280x720", {1280, 720}}, ScreenShape{"1920x1080", {1920, 1080}},
                                           ScreenShape{"1440x1080", {1440, 1080}}),
                         [](const ::testing::TestParamInfo<ScreenShape>& screen) { return std::string(screen.param.name); });

} // namespace
