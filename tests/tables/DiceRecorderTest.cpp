/*
 * Runs the throw recorder as a separate program and judges it by its exit code and the files it
 * leaves behind. RunRecorder goes through the shell and returns the exit code, and ReadAll fetches
 * the written bytes, which are compared as text or handed to RollAnimation::Parse. Each test
 * writes into its own TempDir, so the runs do not see each other's files.
 */
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "tables/dice/RollAnimation.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns -1 when the shell did not exit normally, for example when a signal ended it; exit codes
// run from 0 to 255, so -1 matches no expected value.
int RunRecorder(const std::string& arguments)
{
    std::string command = testpaths::ThrowRecorderBinary() + " " + arguments + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DiceRecorderTest, SameSeedWritesTheSameFiles)
{
    TempDir dir;
    ASSERT_EQ(RunRecorder("--dice 3 --throws 2 --seed 7 --out-dir " + (dir / "a").string()), 0);
    ASSERT_EQ(RunRecorder("--dice 3 --throws 2 --seed 7 --out-dir " + (dir / "b").string()), 0);
    ASSERT_EQ(RunRecorder("--dice 3 --throws 2 --seed 8 --out-dir " + (dir / "c").string()), 0);
    for (const char* name : {"throw01.json", "throw02.json"}) {
        std::string a = ReadAll(dir / "a" / name);
        // ReadAll gives an empty string for a file that cannot be opened, so without this check
        // two missing files would count as equal.
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, ReadAll(dir / "b" / name)) << name;
        EXPECT_NE(a, ReadAll(dir / "c" / name)) << name;
    }
    EXPECT_NE(ReadAll(dir / "a" / "throw01.json"), ReadAll(dir / "a" / "throw02.json"));
}

TEST(DiceRecorderTest, WritesTheThrowLayout)
{
    TempDir dir;
    auto path = dir / "one.json";
    ASSERT_EQ(RunRecorder("--dice 4 --delay 0.2 --seed 3 --out " + path.string()), 0);
    std::string text = ReadAll(path);
    ASSERT_EQ(text.rfind("{\"Dices\":[\n[\n{\"Id\":", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 3), "]}\n");
    std::size_t lastFrame = text.find("],\n],\n\"LastFrame\":[\n");
    ASSERT_NE(lastFrame, std::string::npos);
    std::string tail = text.substr(lastFrame);
    // The tail starts with the three line ends of the searched text, then come four die lines and
    // the closing "]}" line: 8 in all.
    EXPECT_EQ(std::count(tail.begin(), tail.end(), '\n'), 3 + 4 + 1) << tail; // one line per die
    EXPECT_NE(text.find("\"IsCollided\":\"True\""), std::string::npos);

    std::string error;
    auto animation = RollAnimation::Parse(text, 4, error);
    ASSERT_TRUE(animation) << error;
    ASSERT_GT(animation->frames.size(), 10u);
    // The dice leave one after another, 0.2 s apart, while a tick is 0.04 s: the first frames list one
    // die, and every die is listed before the end.
    EXPECT_EQ(animation->frames.front().size(), 1u);
    std::vector<bool> listed(4, false);
    std::size_t most = 0;
    for (const auto& frame : animation->frames) {
        most = std::max(most, frame.size());
        for (const auto& entry : frame) {
            listed[static_cast<std::size_t>(entry.id)] = true;
        }
    }
    EXPECT_EQ(listed, std::vector<bool>(4, true));
    EXPECT_GE(most, 2u);
    ASSERT_EQ(animation->lastFrame.size(), 4u);
    for (const auto& pose : animation->lastFrame) {
        EXPECT_NEAR(pose.position.y, 0.5f, 0.01f) << "die " << pose.id << " rests flat on the floor";
    }
}

TEST(DiceRecorderTest, RefusesBadArguments)
{
    TempDir dir;
    EXPECT_EQ(RunRecorder("--dice 0"), 2);
    EXPECT_EQ(RunRecorder("--dice six"), 2);
    EXPECT_EQ(RunRecorder("--mass -1 --out " + (dir / "x.json").string()), 2);
    EXPECT_EQ(RunRecorder("--throws 2 --out " + (dir / "x.json").string()), 2);
    EXPECT_EQ(RunRecorder("--colour red"), 2);
    // Exit code 2 stands for refused arguments, while 1 is expected here, where the arguments are
    // fine but the file cannot be created.
    EXPECT_EQ(RunRecorder("--out /proc/none/x.json"), 1);
}

} // namespace
