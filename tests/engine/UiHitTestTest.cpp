#include "UiTestScene.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

// Logs "clicked NAME" for every button and "toggled NAME on|off" for every toggle under its object, the
// way a screen wires its controls by name. Shared by the UI tests through the fixture scene.
class UiTestClickLogger : public eng::Component {
public:
    void OnCreate() override
    {
        for (eng::Button* b : GetObject().GetComponentsInChildren<eng::Button>(true)) {
            std::string name = b->GetObject().Name();
            b->onClick.AddListener([name] { eng::Log::Info("clicked " + name); });
        }
        for (eng::Toggle* t : GetObject().GetComponentsInChildren<eng::Toggle>(true)) {
            std::string name = t->GetObject().Name();
            t->onValueChanged.AddListener([name](bool on) { eng::Log::Info("toggled " + name + (on ? " on" : " off")); });
        }
    }
};
ENG_REGISTER_COMPONENT(UiTestClickLogger);

namespace {

// The fixture scene in a headless App, with the log lines of clicks and toggles recorded.
struct UiWorld : ClickLog, UiTestScene {
    // The lines the tap brought.
    std::vector<std::string> Tap(eng::Vec2 canvasPoint)
    {
        {
            std::lock_guard lock(mutex);
            events.clear();
        }
        UiTestScene::Tap(canvasPoint);
        std::lock_guard lock(mutex);
        return events;
    }
};

using Events = std::vector<std::string>;

TEST(UiHitTest, TopmostControlUnderThePointerGetsTheClick)
{
    UiWorld world;
    struct Case {
        const char* where;
        eng::Vec2 point;
        Events expected;
    };
    const Case cases[] = {
        {"overlap of two buttons: the later sibling is on top", {150, 0}, {"clicked Front"}},
        {"only the back button", {-150, 80}, {"clicked Back"}},
        {"a higher canvas wins over both", {-50, 0}, {"clicked TopButton"}},
        {"a disabled button swallows the tap", {0, 400}, {}},
        {"a button under a non-interactable group", {0, -400}, {}},
        {"nothing there", {800, -450}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world.Tap(c.point), c.expected) << c.where;
    }
}

TEST(UiHitTest, RaycastTargetsAndCanvasActivityDecideWhatIsHit)
{
    UiWorld world;
    // The half-transparent overlay above the buttons is not a raycast target; its label child is, and
    // leads up to its button.
    EXPECT_EQ(eng::UiSystem::Current()->Raycast({960 + 100, 540}), &world.At("Canvas/Front/Label"));
    EXPECT_EQ(world.Tap({100, 0}), Events{"clicked Front"});

    // A raycast image on top blocks the buttons below without being a control itself.
    world.At("Canvas/Blocker").SetActive(true);
    EXPECT_EQ(world.Tap({150, 0}), Events{});
    world.At("Canvas/Blocker").SetActive(false);

    // An inactive canvas is ignored even with the highest sort order; once active it covers everything.
    EXPECT_EQ(world.Tap({150, 0}), Events{"clicked Front"});
    world.At("HiddenCanvas").SetActive(true);
    EXPECT_EQ(world.Tap({150, 0}), Events{"clicked Cover"});
}

TEST(UiHitTest, ReleaseOutsideThePressedButtonIsNoClick)
{
    UiWorld world;
    world.app.GetInput().FeedPointerDown({960 + 250, 540});
    world.app.Step();
    world.app.GetInput().FeedPointerUp({960 + 800, 540 - 450});
    world.app.Step();
    EXPECT_TRUE(world.events.empty());
}

} // namespace
