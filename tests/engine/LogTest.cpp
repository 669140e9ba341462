#include "engine/core/Log.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

TEST(Log, ListenersSeeEveryLineVerbatimUntilRemoved)
{
    std::vector<std::string> seen;
    int id = eng::Log::AddListener([&](eng::Log::Level, const std::string& line) { seen.push_back(line); });
    eng::Log::Info("Game state is >>>>>>>>>>>>None to Splash");
    eng::Log::Warning("  padded  ");
    eng::Log::RemoveListener(id);
    eng::Log::Info("after");
    EXPECT_EQ(seen, (std::vector<std::string>{"Game state is >>>>>>>>>>>>None to Splash", "  padded  "}));
}

// A run's log file holds that run's lines only, never the lines of an earlier run into the same file.
TEST(Log, FileStartsEmptyOnEveryOpen)
{
    TempDir dir;
    const std::filesystem::path path = dir / "run.log";
    std::ofstream(path) << "an earlier run's line\n";
    ASSERT_TRUE(eng::Log::OpenFile(path.string()));
    eng::Log::Info("this run's line");
    ASSERT_TRUE(eng::Log::OpenFile(""));
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("earlier"), std::string::npos) << text;
    EXPECT_NE(text.find("this run's line"), std::string::npos) << text;
}
