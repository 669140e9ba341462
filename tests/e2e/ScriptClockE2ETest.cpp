// Headless runs of the casino binary while the game holds its clock (the Six Dice tutorial waits for the
// player's first tap at time scale 0): a script's waits and time-outs and the --seconds limit count
// unscaled time, so such a run always ends. And an offline fixed-step run never waits between frames.
#include "support/ProcessRun.h"
#include "support/ScriptSteps.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The tutorial from the offline lobby up to its first round's start, where it stops the clock.
std::string ToTheFrozenTutorial()
{
    return scriptsteps::ReachOfflineLobby() +
           "click OfflineCanvas/OfflineGame/OfflineGamePar/Tutorial\n"
           "waitlog \"<<SixDiceTutorial>> StartGame\" 40\n";
}

ProcessRun RunScript(const TempDir& dir, const std::string& script, const std::vector<std::string>& extra)
{
    const std::filesystem::path file = dir / "script.txt";
    std::ofstream(file) << script;
    std::vector<std::string> arguments = {testpaths::CasinoBinary(), "--headless", "--fixed-step", "0.02",
                                          "--seed", "7", "--set", "network=off", "--data-dir",
                                          (dir / "data").string(), "--script", file.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return ProcessRun::Run(arguments);
}

TEST(ScriptClock, WaitsAndTimeOutsEndWhileTheTutorialHoldsTheClock)
{
    TempDir dir;
    // Twelve seconds of a running clock would bring the round's dice: their absence shows the clock stood.
    const ProcessRun run = RunScript(dir, ToTheFrozenTutorial() + "wait 1\nwaittext \"Nobody Shows This\" 12\nquit\n", {});
    ASSERT_FALSE(run.hung) << "the script never ended:\n" << run.out;
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    const std::vector<std::string> errors = ProcessRun::Lines(run.err);
    ASSERT_EQ(errors.size(), 1u) << run.err;
    EXPECT_TRUE(errors[0].ends_with("script.txt:6: waittext \"Nobody Shows This\" timed out after 12 s")) << errors[0];
    EXPECT_NE(run.out.find("<<SixDiceTutorial>> StartGame"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("<<Offline>> RandomNumber"), std::string::npos) << "the clock ran on";
}

TEST(ScriptClock, TheSecondsLimitEndsARunWhoseClockStands)
{
    TempDir dir;
    const ProcessRun run = RunScript(dir, ToTheFrozenTutorial(), {"--seconds", "30"});
    ASSERT_FALSE(run.hung) << "the run never ended:\n" << run.out;
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::size_t stop = run.out.find("Stopped at the time limit after 30.00 s (");
    ASSERT_NE(stop, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("frames), on the scene SixDice", stop), std::string::npos) << run.out;
}

// A sleep is a voluntary context switch, so the count tells a run that waits every frame from one that
// does not without timing anything.
TEST(ScriptClock, AnOfflineFixedStepRunDoesNotWaitBetweenFrames)
{
    TempDir dir;
    constexpr int frames = 3000;
    const ProcessRun run = ProcessRun::Run({testpaths::CasinoBinary(), "--headless", "--fixed-step", "0.02", "--frames",
                                            std::to_string(frames), "--set", "network=off", "--data-dir",
                                            (dir / "data").string()});
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_LT(run.voluntarySwitches, frames / 4) << "frames wait for real time with no peer to wait for";
}

} // namespace
