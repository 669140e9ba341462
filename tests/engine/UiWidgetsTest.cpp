/*
 * Tests toggles, toggle groups, buttons, sliders and input fields, partly through their own
 * methods and partly through pointer, text and key input fed to the fixture scene's App. Fed input
 * takes effect in the next Step, while calls on a control are checked at once. Listeners collect
 * names, values or texts in local vectors, so the tests can check the order and number of
 * notifications as well as the final state. The test of listener handling uses a bare UiEvent and
 * no scene.
 */
#include "UiTestScene.h"

#include "engine/core/App.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<bool> States(const std::vector<eng::Toggle*>& toggles)
{
    std::vector<bool> out;
    for (auto* t : toggles) {
        out.push_back(t->IsOn());
    }
    return out;
}

// The fixture starts with B on. Listeners write the toggle's name with + for on and - for off,
// which makes the order of changes visible.
TEST(UiToggleGroup, KeepsExactlyOneToggleOn)
{
    UiTestScene s;
    eng::Toggle& a = s.Get<eng::Toggle>("Canvas/Toggles/A");
    eng::Toggle& b = s.Get<eng::Toggle>("Canvas/Toggles/B");
    eng::Toggle& c = s.Get<eng::Toggle>("Canvas/Toggles/C");
    std::vector<eng::Toggle*> all{&a, &b, &c};
    std::vector<std::string> events;
    for (auto* t : all) {
        std::string name = t->GetObject().Name();
        t->onValueChanged.AddListener([&events, name](bool on) { events.push_back(name + (on ? "+" : "-")); });
    }
    EXPECT_EQ(States(all), (std::vector<bool>{false, true, false}));

    // Turning one on turns the one that was on off first.
    c.SetIsOn(true);
    EXPECT_EQ(States(all), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(events, (std::vector<std::string>{"B-", "C+"}));

    // The only toggle on cannot be turned off, by code or by a tap; nothing is raised.
    events.clear();
    c.SetIsOn(false);
    EXPECT_TRUE(c.IsOn());
    // Press returns true although the toggle stays on: the press is accepted, and only the change
    // is refused.
    ASSERT_TRUE(c.Press());
    EXPECT_TRUE(c.IsOn());
    EXPECT_TRUE(events.empty());

    // A tap on A (the layout puts A at the group's left) switches over.
    s.Tap({-600 - 300 + 50, -300});
    EXPECT_EQ(States(all), (std::vector<bool>{true, false, false}));

    // With switching off allowed, the group may be left empty.
    s.Get<eng::ToggleGroup>("Canvas/Toggles").SetAllowSwitchOff(true);
    a.SetIsOn(false);
    EXPECT_EQ(States(all), (std::vector<bool>{false, false, false}));
}

TEST(UiToggleGroup, ShowingAGroupWithNoneOnTurnsTheFirstOn)
{
    UiTestScene s;
    eng::Object& group = *s.app.Scenes().Find("Canvas/Toggles");
    // B is on in the fixture. Without clearing it first, showing the group would find a toggle on
    // and have nothing to choose.
    s.Get<eng::ToggleGroup>("Canvas/Toggles").SetAllTogglesOff(false);
    group.SetActive(false);
    group.SetActive(true);
    EXPECT_TRUE(s.Get<eng::Toggle>("Canvas/Toggles/A").IsOn());
    EXPECT_FALSE(s.Get<eng::Toggle>("Canvas/Toggles/B").IsOn());
}

TEST(UiButton, ListenersCanBeAddedRemovedAndReplacedEvenDuringAClick)
{
    eng::UiEvent<> onClick;
    std::vector<std::string> calls;
    int first = onClick.AddListener([&] { calls.push_back("first"); });
    // Declared ahead of the listener, which captures it by reference and reads the id only when it
    // is called, after AddListener has returned it.
    int self = 0;
    self = onClick.AddListener([&] {
        calls.push_back("once");
        onClick.RemoveListener(self); // removes itself while the event is raised
        onClick.AddListener([&] { calls.push_back("late"); });
    });
    onClick.AddListener([&] { calls.push_back("last"); });

    onClick.Invoke();
    // A listener added during the call has to wait for the next one, so "late" is missing here.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "once", "last"}));
    calls.clear();
    onClick.Invoke();
    // "once" has removed itself and so adds no second "late".
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last", "late"}));

    onClick.RemoveListener(first);
    calls.clear();
    onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"last", "late"}));

    // What a dialog does before it reuses a button: drop every earlier action, add its own.
    onClick.ReplaceListeners([&] { calls.push_back("dialog"); });
    calls.clear();
    onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"dialog"}));
    EXPECT_EQ(onClick.ListenerCount(), 1);

    // A listener that removes all listeners during the call stops the ones after it.
    onClick.RemoveAllListeners();
    onClick.AddListener([&] {
        calls.push_back("clear");
        onClick.RemoveAllListeners();
    });
    onClick.AddListener([&] { calls.push_back("never"); });
    calls.clear();
    onClick.Invoke();
    // Removal takes effect within the running call, unlike adding: "never" was registered but is
    // not reached.
    EXPECT_EQ(calls, (std::vector<std::string>{"clear"}));
}

// Press tells by its result whether the button took it. Of the three presses only the first
// counts, as the others meet a button that is disabled or hidden.
TEST(UiButton, PressNeedsAnActiveInteractableButton)
{
    UiTestScene s;
    int clicks = 0;
    eng::Button& front = s.Get<eng::Button>("Canvas/Front");
    front.onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(front.Press());
    front.SetInteractable(false);
    EXPECT_FALSE(front.Press());
    front.SetInteractable(true);
    front.GetObject().SetActive(false);
    EXPECT_FALSE(front.Press());
    EXPECT_EQ(clicks, 1);
}

TEST(UiSlider, ValuesAreClampedAndRoundedWithWholeNumbers)
{
    UiTestScene s;
    eng::Slider& slider = s.Get<eng::Slider>("Canvas/Slider");
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    // With whole numbers the result must also lie inside fractional bounds: in 0.5..9.5, setting
    // 9.6 gives 9, since rounding the clamped 9.5 up to 10 would leave the range, and 0.2 gives 1.
    // Not-a-number falls back to the minimum.
    const Case cases[] = {
        {0, 10, true, 3.6f, 4},     {0, 10, true, 3.4f, 3},   {0, 10, true, -2, 0},
        {0, 10, true, 12, 10},      {0.5f, 9.5f, true, 9.6f, 9}, {0.5f, 9.5f, true, 0.2f, 1},
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 7, 1},      {0, 1, false, std::nanf(""), 0},
    };
    for (const Case& c : cases) {
        // The cases share one slider, so each starts by replacing the value left by the one
        // before. Rounding and bounds are set before SetValue, which is judged by them.
        slider.SetValueWithoutNotify(c.min);
        slider.SetWholeNumbers(c.whole);
        slider.SetMinValue(c.min);
        slider.SetMaxValue(c.max);
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(slider.Value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
    }
}

TEST(UiSlider, RaisesOnlyRealChangesAndFollowsThePointer)
{
    UiTestScene s;
    eng::Slider& slider = s.Get<eng::Slider>("Canvas/Slider"); // 0..10 whole, 400 wide at (-600, 300)
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    slider.SetValue(3);
    slider.SetValue(3.2f); // rounds to 3: no change
    EXPECT_EQ(seen, (std::vector<float>{3}));

    // Pressing at 3/4 of its width, then dragging to its right end.
    eng::Vec2 left{960 - 600 - 200, 540 - 300};
    // 300 of 400 units along a range of 0..10 is 7.5. At this screen size one canvas unit is one
    // pixel.
    s.app.GetInput().FeedPointerDown({left.x + 300, left.y});
    s.app.Step();
    EXPECT_FLOAT_EQ(slider.Value(), 8); // 7.5 rounds up
    // 100 pixels beyond the right end: the drag goes on outside the slider and the value stops at
    // 10.
    s.app.GetInput().FeedPointerMove({left.x + 500, left.y});
    s.app.Step();
    s.app.GetInput().FeedPointerUp({left.x + 500, left.y});
    s.app.Step();
    EXPECT_FLOAT_EQ(slider.Value(), 10);
    EXPECT_EQ(seen, (std::vector<float>{3, 8, 10}));
}

TEST(UiInputField, CharacterLimitCountsCharactersNotBytes)
{
    UiTestScene s;
    eng::InputField& field = s.Get<eng::InputField>("Canvas/Field"); // limit 5
    struct Case {
        const char* text;
        const char* kept;
    };
    // The accented letter takes two bytes in UTF-8. The third text has 6 characters in 8 bytes,
    // and the 5 that are kept take 7 bytes, so a limit on bytes would cut it too early.
    const Case cases[] = {{"abc", "abc"}, {"abcdefgh", "abcde"}, {"\xC3\xA9t\xC3\xA9s!!", "\xC3\xA9t\xC3\xA9s!"}, {"", ""}};
    for (const Case& c : cases) {
        field.SetText(c.text);
        EXPECT_EQ(field.GetText(), c.kept) << c.text;
        // The child that shows the text must hold the shortened version too.
        EXPECT_EQ(s.Get<eng::Text>("Canvas/Field/Text").GetText(), c.kept);
    }
    field.SetText("abcd");
    field.Append("xyz");
    EXPECT_EQ(field.GetText(), "abcdx");
    field.SetText("\xC3\xA9");
    // One Backspace must remove both bytes of the letter; taking one would leave broken UTF-8.
    field.Backspace();
    EXPECT_EQ(field.GetText(), "");
}

TEST(UiInputField, TypedTextGoesToTheFocusedFieldAndEditingEnds)
{
    UiTestScene s;
    eng::InputField& field = s.Get<eng::InputField>("Canvas/Field");
    std::vector<std::string> ended;
    field.onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });

    s.app.GetInput().FeedText("ignored"); // nothing focused yet
    s.app.Step();
    EXPECT_EQ(field.GetText(), "");

    s.Tap({600, 300});
    EXPECT_TRUE(field.IsFocused());
    s.app.GetInput().FeedText("hello world");
    s.app.Step();
    // Typed text obeys the same limit of 5 characters, so the rest of the line is dropped.
    EXPECT_EQ(field.GetText(), "hello");
    s.app.GetInput().FeedKeyDown(eng::Input::Key::Backspace);
    s.app.Step();
    s.app.GetInput().FeedKeyUp(eng::Input::Key::Backspace);
    s.app.GetInput().FeedKeyDown(eng::Input::Key::Return);
    s.app.Step();
    EXPECT_FALSE(field.IsFocused());
    // Return ends the edit and hands over the text as it stands after the Backspace.
    EXPECT_EQ(ended, (std::vector<std::string>{"hell"}));

    // A tap elsewhere ends the edit too.
    s.Tap({600, 300});
    EXPECT_TRUE(field.IsFocused());
    // This point has no control under it. The text did not change during the second edit, but its
    // end is reported all the same.
    s.Tap({800, -450});
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"hell", "hell"}));
}

} // namespace
