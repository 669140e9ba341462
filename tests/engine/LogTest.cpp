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

// An account code is shown masked wherever it stands in any line, whatever the line's command word, and only
// where it stands whole: inside a longer run of letters and digits it is some other text.
TEST(Log, AHiddenCodeIsMaskedWhereverItStandsWhole)
{
    struct Case {
        const char* written;
        const char* shown;
    };
    const Case cases[] = {
        {"Request URL is    : slotBetting#20000,0,UC99110042", "Request URL is    : slotBetting#20000,0,***0042"},
        {"Slots: no lobby connection for slotBetting#20000,0,UC99110042",
         "Slots: no lobby connection for slotBetting#20000,0,***0042"},
        {"Request URL is    : rollDice#UC99110042", "Request URL is    : rollDice#***0042"},
        {"Facebook login for user id 100004455667788", "Facebook login for user id ***7788"},
        {"https://graph.example/100004455667788/picture?type=large", "https://graph.example/***7788/picture?type=large"},
        {"gstId:GST7", "gstId:***"},
        {"UC99110042 and UC99110042_17 twice", "***0042 and ***0042_17 twice"},
        {"XUC99110042 UC991100423 1000044556677889", "XUC99110042 UC991100423 1000044556677889"},
        {"pulse#", "pulse#"},
    };
    eng::Log::HideSecret("UC99110042");
    eng::Log::HideSecret("100004455667788");
    eng::Log::HideSecret("GST7");
    // Too short to stand for an account, or no code at all.
    eng::Log::HideSecret("NA");
    eng::Log::HideSecret("UC4");
    eng::Log::HideSecret("");
    std::vector<std::string> seen;
    const int id = eng::Log::AddListener([&](eng::Log::Level, const std::string& line) { seen.push_back(line); });
    for (const Case& c : cases) {
        eng::Log::Warning(c.written);
    }
    eng::Log::Info("NA UC4");
    eng::Log::RemoveListener(id);
    ASSERT_EQ(seen.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(seen[i], cases[i].shown);
    }
    EXPECT_EQ(seen.back(), "NA UC4");

    eng::Log::ForgetSecrets();
    seen.clear();
    const int again = eng::Log::AddListener([&](eng::Log::Level, const std::string& line) { seen.push_back(line); });
    eng::Log::Info("rollDice#UC99110042");
    eng::Log::RemoveListener(again);
    EXPECT_EQ(seen, (std::vector<std::string>{"rollDice#UC99110042"}));
}
