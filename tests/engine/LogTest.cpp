#include "engine/core/Log.h"

#include <gtest/gtest.h>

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
