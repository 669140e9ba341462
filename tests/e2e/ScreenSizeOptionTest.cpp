/*
 * Runs the casino binary through the shell with its output caught in a temporary directory, then
 * checks either the PNG it wrote or the exit status and message a bad --size gives.
 */
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include "../engine/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <string>

namespace {

// Gives the binary's exit status as the shell passes it on, or -1 when the shell did not exit
// normally, which matches neither the 0 nor the 2 expected below.
int RunCasino(const TempDir& dir, const std::string& arguments)
{
    // The shell splits the arguments into words; 2>&1 follows the file redirect so that error
    // lines land in out.txt too.
    const std::string command = testpaths::CasinoBinary() + " --headless --fixed-step 0.02 --set network=off --data-dir " +
                                (dir.Path() / "data").string() + " " + arguments + " > " +
                                (dir.Path() / "out.txt").string() + " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Call after RunCasino, which overwrites out.txt on each run.
std::string Output(const TempDir& dir)
{
    std::ifstream in(dir.Path() / "out.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The headless run draws on a surface of the asked size, so a 4:3 screen can be looked at.
TEST(ScreenSizeOption, TheSnapshotHasTheAskedSize)
{
    TempDir dir;
    const auto file = dir.Path() / "lobby.png";
    ASSERT_EQ(RunCasino(dir, "--frames 5 --size 1440x1080 --snapshot " + file.string()), 0) << Output(dir);
    const eng::Picture picture = OffscreenWorld::LoadPng(file);
    EXPECT_EQ(picture.width, 1440);
    EXPECT_EQ(picture.height, 1080);
}

TEST(ScreenSizeOption, ASizeThatIsNoSizeIsRefusedWithOneLine)
{
    // 10x10 and 100000x1080 are well formed but still refused for their values, and 1440x1080x3
    // shows that a valid start is not enough.
    for (const char* size : {"1440", "1440x", "x1080", "0x1080", "1440x-5", "10x10", "100000x1080", "1440x1080x3", "axb"}) {
        TempDir dir;
        EXPECT_EQ(RunCasino(dir, std::string("--frames 1 --size ") + size), 2) << size;
        EXPECT_NE(Output(dir).find("--size needs WIDTHxHEIGHT"), std::string::npos) << size << ": " << Output(dir);
    }
}

} // namespace
