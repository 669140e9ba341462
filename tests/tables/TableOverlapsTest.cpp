#include "../engine/RenderTestSupport.h"

#include "core/LaunchWorld.h"

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/DrawnAbove.h"
#include "support/ScreenShape.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    // Online the table's top row of buttons is shown as well; the tip stands clear of every one.
    for (const char* button : {"ChangeDice", "ChangeDealer", "HotDiceBtn", "SettingsButton", "Cart", "Chat"}) {
        ExpectApart(table + "DealerMsg", std::string("Canvas/SixDiceTable/Buttons/") + button);
    }
    ExpectApart(table + "DealerMsg", table + "Title");
    ExpectApart(table + "DealerMsg", "Canvas/SixDiceTable/Players/Seat3");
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

// The hot-numbers panel hides what lies under it: the countdown shown or not, the panel looks the same.
TEST_P(TableOverlapsTest, SixDiceHotNumbersPanelHidesTheCountdownUnderIt)
{
    Load("SixDice");
    eng::Object& panel = Shown("TopCanvas/HotNumbersPanel");
    eng::Object& countdown = Shown("Canvas/SixDiceTable/StartTimerPanel");
    Shown("Canvas/SixDiceTable/StartTimerPanel/GameStartTimer").GetComponent<eng::Text>()->SetText("Game starts in 2 sec");
    screen.world.Step();
    const TempDir dir;
    const eng::Picture with = screen.Snap(dir / "with.png");
    countdown.SetActive(false);
    screen.world.Step();
    const eng::Picture without = screen.Snap(dir / "without.png");
    const eng::Rect area = panel.Rect().screenRect;
    ASSERT_TRUE(RectsMeet(area, countdown.Rect().screenRect));
    int differing = 0;
    // Inside the panel's rim, whose rounded, softened edge lets the table beside it show.
    constexpr int rim = 16;
    for (int y = static_cast<int>(area.y) + rim; y < static_cast<int>(area.y + area.height) - rim; ++y) {
        for (int x = static_cast<int>(area.x) + rim; x < static_cast<int>(area.x + area.width) - rim; ++x) {
            const std::uint8_t* a = PixelAt(with, x, y);
            const std::uint8_t* b = PixelAt(without, x, y);
            int difference = 0;
            for (int c = 0; c < 3; ++c) {
                difference += std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c]));
            }
            // A level or two of blending at a row's soft edge is no countdown showing through.
            differing += difference > 12 ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << "pixels of the panel show the countdown through it";
}

INSTANTIATE_TEST_SUITE_P(Screens, TableOverlapsTest,
                         ::testing::Values(ScreenShape{"1280x720", {1280, 720}}, ScreenShape{"1920x1080", {1920, 1080}},
                                           ScreenShape{"1440x1080", {1440, 1080}}),
                         [](const ::testing::TestParamInfo<ScreenShape>& screen) { return std::string(screen.param.name); });

} // namespace
