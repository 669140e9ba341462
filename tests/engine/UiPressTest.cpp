/*
 * Checks when a pointer press on a button still counts as a click if the button changes before the
 * release. PressAndRelease drives the shared fixture scene through a press, a change and a
 * release, with a frame after each, and returns the clicks heard. The tests vary the change:
 * hiding the button, making it non-interactable, switching off a canvas group, or hiding it from a
 * pointer-up listener.
 */
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/UiSystem.h"
#include "UiTestScene.h"

#include <functional>

namespace {

// A press held over "Front" for a few frames, something done to the button meanwhile, then the release.
struct PressCase {
    const char* what;
    std::function<void(eng::Button&)> duringPress;
    int expectedClicks;
};

// The Step after the callback lets the UI run a frame with the change in place before the release
// arrives.
int PressAndRelease(UiTestScene& s, const std::function<void(eng::Button&)>& duringPress)
{
    int clicks = 0;
    eng::Button& front = s.Get<eng::Button>("Canvas/Front");
    front.onClick.AddListener([&] { ++clicks; });
    const eng::Vec2 at{960 + 100, 540};
    s.app.GetInput().FeedPointerDown(at);
    s.app.Step();
    duringPress(front);
    s.app.Step();
    s.app.GetInput().FeedPointerUp(at);
    s.app.Step();
    // The listener refers to the local counter, so it must be gone before this returns. This drops
    // every other click listener of the button as well.
    front.onClick.RemoveAllListeners();
    return clicks;
}

} // namespace

TEST(UiPress, AButtonHiddenOrDisabledDuringAPressDoesNotClickOnRelease)
{
    const PressCase cases[] = {
        {"untouched", [](eng::Button&) {}, 1},
        {"hidden and shown again", [](eng::Button& b) { b.GetObject().SetActive(false); b.GetObject().SetActive(true); }, 0},
        {"made non-interactable and back", [](eng::Button& b) { b.SetInteractable(false); b.SetInteractable(true); }, 0},
        {"still hidden", [](eng::Button& b) { b.GetObject().SetActive(false); }, 0},
    };
    for (const PressCase& c : cases) {
        UiTestScene s;
        EXPECT_EQ(PressAndRelease(s, c.duringPress), c.expectedClicks) << c.what;
        // The next press is a fresh one and clicks again.
        s.At("Canvas/Front").SetActive(true);
        EXPECT_EQ(PressAndRelease(s, [](eng::Button&) {}), 1) << c.what;
    }
}

TEST(UiPress, ACanvasGroupSwitchedOffForAFrameWithdrawsTheClick)
{
    UiTestScene s;
    eng::CanvasGroup& group = s.At("Canvas/Front").AddComponent<eng::CanvasGroup>();
    int frames = 0;
    // Zero clicks would prove little if the callback had not run, hence the count of frames
    // checked below.
    EXPECT_EQ(PressAndRelease(s, [&](eng::Button&) {
                  group.SetInteractable(false);
                  ++frames;
              }),
              0);
    group.SetInteractable(true);
    EXPECT_EQ(frames, 1);
}

TEST(UiPress, AReleaseHandlerThatHidesTheButtonLeavesNoClick)
{
    // The hold gesture: the pointer-up listener takes over and hides the button before the click.
    UiTestScene s;
    eng::EventTrigger& trigger = s.At("Canvas/Front").AddComponent<eng::EventTrigger>();
    trigger.AddListener(eng::EventTrigger::Type::PointerUp,
                        [&](const eng::PointerEventData&) { s.At("Canvas/Front").SetActive(false); });
    EXPECT_EQ(PressAndRelease(s, [](eng::Button&) {}), 0);
    std::string error;
    s.At("Canvas/Front").SetActive(true);
    int clicks = 0;
    s.Get<eng::Button>("Canvas/Front").onClick.AddListener([&] { ++clicks; });
    // The pointer-up listener is still attached and hides the button again, so Click reports
    // success and yet no click is heard.
    EXPECT_TRUE(eng::UiSystem::For(s.app).Click(s.At("Canvas/Front"), error)) << error;
    EXPECT_EQ(clicks, 0);
}
