// A dialog over the launch screen (the "NETWORK" dialog of a launch without a lobby) leaves nothing of the
// splash's loading bar peeking out at its edge: each part lies under the dialog's panel or clear of it.
#include "core/LaunchWorld.h"
#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"
#include "engine/core/Object.h"
#include "support/ScreenShape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Edges may touch: a rectangle from x 10 to 110 counts as inside an outer one with the same two
// edges, so a part flush with the panel's border passes.
bool Inside(const eng::Rect& inner, const eng::Rect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

class SplashUnderDialogTest : public ::testing::TestWithParam<ScreenShape> {
protected:
    // Runs after the test body has ended, so the world created in the body is already gone when
    // the shared socket manager is reset.
    ~SplashUnderDialogTest() override { SocketManager::ResetInstance(); }
};

TEST_P(SplashUnderDialogTest, TheLoadingBarIsUnderTheDialogOrClearOfIt)
{
    HeadlessWorld::Options options = FreshLaunchOptions();
    options.screenSize = GetParam().size;
    options.fixedStep = 0.02;
    options.settings["network"] = "off";
    HeadlessWorld world(options);
    ASSERT_TRUE(world.LoadScene("GameLaunch"));
    world.Step(3);
    // The test raises the dialog itself, so the check does not depend on when the launch sequence
    // would show one.
    PopupQueueManager::Instance()->SetPopup("", "NETWORK", "Disconnected from server", "RETRY", "PLAY OFFLINE", nullptr,
                                            nullptr, 0.0f, false);
    // At the fixed step of 0.02 this is about 25 frames, run before the dialog list and the
    // rectangles are read.
    world.Advance(0.5);
    ASSERT_FALSE(PopupQueueManager::Instance()->Dialogs().empty());
    const eng::Object* dialog = PopupQueueManager::Instance()->Dialogs().front()->popup.Get();
    ASSERT_NE(dialog, nullptr);
    // Both sides are compared as screen rectangles, since the panel and the splash parts hang
    // under different parents and their local positions would not match.
    const eng::Rect panel = dialog->Find("PopupBG")->Rect().screenRect;
    for (const char* part : {"LoadingBar", "LoadingBar/Percentage", "Hint"}) {
        const eng::Rect rect = world.Find(std::string("Canvas/Splash/") + part)->Rect().screenRect;
        // Only a partial overlap fails. With a panel from x 400 to 880, a bar from 300 to 980
        // sticks out 100 on each side and fails, while one from 450 to 830 passes if it also fits
        // vertically.
        EXPECT_TRUE(Inside(rect, panel) || !RectsMeet(rect, panel)) << part;
    }
}

// Two 16:9 screens and one 4:3 screen, because the dialog and the splash may scale differently
// when the aspect changes. The shape's name becomes the test name's suffix.
INSTANTIATE_TEST_SUITE_P(Screens, SplashUnderDialogTest,
                         ::testing::Values(ScreenShape{"1280x720", {1280, 720}}, ScreenShape{"1920x1080", {1920, 1080}},
                                           ScreenShape{"1440x1080", {1440, 1080}}),
                         [](const ::testing::TestParamInfo<ScreenShape>& screen) { return std::string(screen.param.name); });

} // namespace
