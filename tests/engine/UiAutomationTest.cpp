/*
 * These tests run small text scripts against a user interface scene without a window and compare
 * what the controls did. ScriptRun owns the app and the automation and alternates their steps
 * until the script ends. The tests cover a script that works through many commands, commands that
 * fail while running, and arguments that are refused while loading.
 */
#include "UiTestScene.h"
#include "support/TestPaths.h"

#include "engine/automation/Automation.h"
#include "engine/core/App.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fixture scene in a headless App, driven by a script the way `casino --script` drives it.
struct ScriptRun : ClickLog {
    // Each frame advances the time by a fixed 0.1, so waits and timeouts in the scripts do not
    // depend on the speed of the machine. The automation is declared after the app because it is
    // built on it and must be destroyed first.
    eng::App app{[] {
        eng::App::Options o;
        o.screenSize = {1920, 1080};
        o.fixedStep = 0.1;
        return o;
    }()};
    eng::Automation automation{app};

    // EXPECT is used because ASSERT contains a return statement that a constructor does not allow.
    ScriptRun() { EXPECT_TRUE(app.Scenes().LoadSceneFileNow((testpaths::FixturesDir() + "/ui/UiScene.json"))); }

    // Runs the script to its end (at most 200 frames); returns the status.
    eng::Automation::Status Run(const std::string& script)
    {
        std::string error;
        EXPECT_TRUE(automation.LoadText(script, "test.script", error)) << error;
        // The automation steps before the app, so the app processes a command in the same frame.
        // The 200 frames allow 20 seconds of script time. A script that is still busy then returns
        // Running, which matches neither result the tests expect.
        for (int frame = 0; frame < 200 && !app.QuitRequested(); ++frame) {
            if (automation.Step() != eng::Automation::Status::Running) {
                break;
            }
            app.Step();
        }
        return automation.GetStatus();
    }
    template <class T>
    T& Get(const char* path)
    {
        // The path must exist and the object must have the component, as neither pointer is
        // checked.
        return *app.Scenes().Find(path)->GetComponent<T>();
    }
};

TEST(UiAutomation, ScriptDrivesControlsByPath)
{
    ScriptRun run;
    // Some results differ from what was asked. The field keeps "hello" of "hello world", and the
    // slider moves from the requested 6.7 to 7. Switching C on also switches B off, and that event
    // comes first. The button found by its text "Play Now" is Front again, hence its two clicks.
    auto status = run.Run("wait 0.2\n"
                          "click Canvas/Front\n"
                          "clicktext \"Play Now\"\n"
                          "click //TopButton\n"
                          "toggle Canvas/Toggles/C on\n"
                          "type Canvas/Field \"hello world\"\n"
                          "slide Canvas/Slider 6.7\n"
                          "waittext \"hello\" 1\n"
                          "waittext \"Play Now\" 1\n");
    EXPECT_EQ(status, eng::Automation::Status::Finished) << run.automation.Error();
    EXPECT_EQ(run.events, (std::vector<std::string>{"clicked Front", "clicked Front", "clicked TopButton",
                                                    "toggled B off", "toggled C on"}));
    EXPECT_TRUE(run.Get<eng::Toggle>("Canvas/Toggles/C").IsOn());
    EXPECT_EQ(run.Get<eng::InputField>("Canvas/Field").GetText(), "hello");
    EXPECT_FLOAT_EQ(run.Get<eng::Slider>("Canvas/Slider").Value(), 7);
}

TEST(UiAutomation, CommandsThatCannotBeCarriedOutFailWithOneClearLine)
{
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"click Canvas/Missing\n", "test.script:1: click: no object at path 'Canvas/Missing'"},
        {"click Canvas/Locked\n", "test.script:1: click: 'Canvas/Locked' is not interactable"},
        {"click Canvas/Overlay\n", "test.script:1: click: 'Canvas/Overlay' has no button, toggle or pointer trigger"},
        {"click HiddenCanvas/Cover\n", "test.script:1: click: 'HiddenCanvas/Cover' is not active"},
        {"clicktext Nowhere\n", "test.script:1: clicktext: no active button shows \"Nowhere\""},
        {"toggle Canvas/Toggles/B off\n", "test.script:1: toggle: 'Canvas/Toggles/B' stays on: its group keeps one toggle on"},
        {"slide Canvas/Front 3\n", "test.script:1: slide: 'Canvas/Front' is not a slider"},
        {"wait 0.1\ntype Canvas/Group/Inside x\n", "test.script:2: type: 'Canvas/Group/Inside' is not an input field"},
        {"waittext \"never shown\" 0.5\n", "test.script:1: waittext \"never shown\" timed out after 0.5 s"},
    };
    for (const Case& c : cases) {
        // A new scene for each row, since a failed script ends the run and an earlier row must not
        // influence a later one.
        ScriptRun run;
        EXPECT_EQ(run.Run(c.script), eng::Automation::Status::Failed) << c.script;
        EXPECT_EQ(run.automation.Error(), c.error);
    }
}

TEST(UiAutomation, BadArgumentsAreRejectedWhenTheScriptLoads)
{
    // In order: a missing path, a word that is neither on nor off, a value that is not a number,
    // and a missing text.
    const char* bad[] = {"click\n", "toggle Canvas/Toggles/A maybe\n", "slide Canvas/Slider fast\n", "type Canvas/Field\n"};
    for (const char* script : bad) {
        // No scene is loaded, so the refusal must rest on the arguments alone and not on whether
        // the objects exist.
        eng::App app;
        eng::Automation automation(app);
        std::string error;
        EXPECT_FALSE(automation.LoadText(script, "bad.script", error)) << script;
        EXPECT_TRUE(error.starts_with("bad.script:1: ")) << error;
    }
}

} // namespace
