/*
 * Tests the script runner at two levels. Most tests load a script into an Automation on a headless
 * world and step both by hand, checking the status, the error text and the game time used. The
 * last test starts the casino binary as a separate process and checks its exit code and output.
 * Syntax errors surface in LoadText, while failed expectations and timeouts surface in Step, with
 * the script name and line in front of both.
 */
#include "support/HeadlessWorld.h"
#include "support/TestPaths.h"

#include "engine/automation/Automation.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>

using eng::Automation;
using eng::Object;

namespace {

// Runs a script against the world until it ends, fails or the frame budget is spent.
Automation::Status RunScript(HeadlessWorld& world, Automation& automation, int maxFrames = 2000)
{
    // The script steps before the frame does, so commands that need no time run without a frame
    // passing. Quit is checked again after the step, because the script itself may have asked for
    // it and no further frame should run then.
    for (int i = 0; i < maxFrames && !world.App().QuitRequested(); ++i) {
        if (automation.Step() != Automation::Status::Running || world.App().QuitRequested()) {
            break;
        }
        world.Step();
    }
    // A script that quits can still be Running here, so callers that expect a quit check
    // QuitRequested as well.
    return automation.GetStatus();
}

class AutomationScript : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so world already exists when the objects are
    // created.
    AutomationScript()
    {
        Object& canvas = Object::Create("Canvas");
        Object::Create("Hidden", &canvas).SetActive(false);
        Object& popup = Object::Create("Popup", &canvas);
        Object::Create("Title", &popup);
    }
    HeadlessWorld world;
};

} // namespace

TEST_F(AutomationScript, BadLinesAreRejectedBeforeAnythingRuns)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"wait 1\nclik Canvas", "s.txt:2: unknown command 'clik'"},
        {"wait soon", "s.txt:1: usage: wait SECONDS"},
        {"wait -1", "s.txt:1: usage: wait SECONDS"},
        {"expect Canvas visible", "s.txt:1: usage: expect PATH active|inactive"},
        {"waitlog \"open quote", "s.txt:1: unclosed quote"},
        {"quit now", "s.txt:1: quit takes no arguments"},
    };
    for (const auto& [script, expected] : cases) {
        Automation automation(world.App());
        std::string error;
        EXPECT_FALSE(automation.LoadText(script, "s.txt", error)) << script;
        EXPECT_EQ(error, expected) << script;
    }
}

TEST_F(AutomationScript, ExpectFollowsThePathRules)
{
    Automation automation(world.App());
    std::string error;
    // The wait after quit must not be reached; because it is left over, the status stays Running
    // and not finished.
    ASSERT_TRUE(automation.LoadText("# comment\n\nexpect Canvas/Hidden inactive\nexpect //Popup/Title active\n"
                                    "expect Canvas/Popup active\nback\nquit\nwait 100\n",
                                    "s.txt", error));
    EXPECT_EQ(RunScript(world, automation), Automation::Status::Running) << automation.Error();
    EXPECT_TRUE(world.App().QuitRequested());
    EXPECT_EQ(eng::Time::FrameCount(), 0) << "the whole script ran between frames";
    // The back press was requested between frames, so it shows only once a frame has run.
    world.Step();
    EXPECT_TRUE(eng::Input::BackPressedThisFrame());
}

TEST_F(AutomationScript, MissingPathsAndStatesFailWithOneClearLine)
{
    // The first two cases differ in kind: Nope does not exist, while Hidden exists but is
    // inactive. The full path Canvas/Hidden finds it, as the third case shows, but a search with
    // // passes over it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"expect Canvas/Nope active", "s.txt:1: expect: no object at path 'Canvas/Nope'"},
        {"expect //Hidden inactive", "s.txt:1: expect: no object at path '//Hidden'"},
        {"wait 0.5\nexpect Canvas/Hidden active", "s.txt:2: expect: 'Canvas/Hidden' is inactive, expected active"},
    };
    for (const auto& [script, expected] : cases) {
        Automation automation(world.App());
        std::string error;
        ASSERT_TRUE(automation.LoadText(script, "s.txt", error)) << error;
        EXPECT_EQ(RunScript(world, automation), Automation::Status::Failed) << script;
        EXPECT_EQ(automation.Error(), expected);
    }
}

TEST_F(AutomationScript, WaitlogWaitsInGameTimeAndTimesOut)
{
    Automation automation(world.App());
    std::string error;
    // In the second line the last word is the timeout and the words before it are the text, even
    // without quotes.
    ASSERT_TRUE(automation.LoadText("waitlog \"score 5\" 1\nwaitlog never seen 0.5", "s.txt", error)) << error;
    world.App().Advance(0.1);
    automation.Step();
    eng::Log::Info("score 5 reached");
    // The first waitlog is met without another frame, so the time measured from here belongs to
    // the second one alone.
    double before = eng::Time::TimeSinceStart();
    EXPECT_EQ(RunScript(world, automation), Automation::Status::Failed);
    EXPECT_EQ(automation.Error(), "s.txt:2: waitlog \"never seen\" timed out after 0.5 s");
    EXPECT_NEAR(eng::Time::TimeSinceStart() - before, 0.5, 0.02);
}

namespace {

struct RunResult {
    int status;
    std::string output;
};

// Runs the real casino binary headless with a script; output holds stdout and stderr.
RunResult RunCasino(const std::filesystem::path& dir, const std::string& script, const std::string& extra = "")
{
    std::filesystem::path file = dir / "script.txt";
    std::ofstream(file) << script;
    // The shell splits this line, so extra may hold several arguments, as "--set novalue" does.
    // The redirect is needed because popen reads only stdout.
    std::string command = testpaths::CasinoBinary() + " --headless --fixed-step 0.05 --data-dir " + dir.string() +
                          " --script " + file.string() + " " + extra + " 2>&1";
    RunResult result{-1, {}};
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::array<char, 512> buffer{};
    // Lines longer than the buffer arrive in pieces and are joined again by the append.
    while (fgets(buffer.data(), buffer.size(), pipe.get())) {
        result.output += buffer.data();
    }
    // Releasing the pointer first means the pipe is closed just once, and here, where the result
    // of pclose is needed. On an early exit through an exception the pointer would close it
    // instead.
    int raw = pclose(pipe.release());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

} // namespace

TEST_F(AutomationScript, TheCasinoBinaryRunsScriptsAndExitsWithTheirStatus)
{
    // The exit codes tell the outcomes apart: 0 for a script that quits, 1 for one that fails
    // while running, 2 for a bad script line or option.
    RunResult ok = RunCasino(world.DataDir(), "waitlog \"None to Splash\"\nexpect Canvas active\nquit\n");
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_NE(ok.output.find("Game state is >>>>>>>>>>>>None to Splash"), std::string::npos);

    RunResult missing = RunCasino(world.DataDir(), "wait 0.1\nexpect Canvas/NoSuchScreen active\n");
    EXPECT_EQ(missing.status, 1) << missing.output;
    EXPECT_NE(missing.output.find("script.txt:2: expect: no object at path 'Canvas/NoSuchScreen'"), std::string::npos)
        << missing.output;

    RunResult badLine = RunCasino(world.DataDir(), "jump Canvas\n");
    EXPECT_EQ(badLine.status, 2);
    EXPECT_NE(badLine.output.find("script.txt:1: unknown command 'jump'"), std::string::npos) << badLine.output;

    RunResult badOption = RunCasino(world.DataDir(), "quit\n", "--set novalue");
    EXPECT_EQ(badOption.status, 2);
    EXPECT_NE(badOption.output.find("--set needs KEY=VALUE"), std::string::npos) << badOption.output;
}
