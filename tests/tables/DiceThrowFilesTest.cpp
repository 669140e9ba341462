#include "tables/dice/RollAnimation.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Every committed recording, in assets/throws/diceN/, must replay on a view of N dice: it parses, lists
// only dice 0..N-1, has frames, and gives every die a resting pose.
TEST(DiceThrowFilesTest, EveryCommittedThrowParses)
{
    std::filesystem::path root = std::filesystem::path(testpaths::AssetsDir()) / "throws";
    std::map<int, int> filesPerCount;
    for (const auto& folder : std::filesystem::directory_iterator(root)) {
        std::string name = folder.path().filename().string();
        if (!folder.is_directory() || name.rfind("dice", 0) != 0) {
            continue;
        }
        int dice = std::stoi(name.substr(4));
        for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
            if (file.path().extension() != ".json") {
                continue;
            }
            ++filesPerCount[dice];
            std::ifstream in(file.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            std::string error;
            // Parsing for one die more than the folder says would keep a stray id; parsing for the
            // folder's count and comparing sizes catches it.
            auto loose = RollAnimation::Parse(text.str(), 1000, error);
            auto animation = RollAnimation::Parse(text.str(), dice, error);
            ASSERT_TRUE(animation && loose) << file.path() << ": " << error;
            EXPECT_FALSE(animation->frames.empty()) << file.path();
            EXPECT_EQ(animation->frames, loose->frames) << file.path() << " names a die beyond " << dice;
            for (int id = 0; id < dice; ++id) {
                EXPECT_NE(animation->LastPose(id), nullptr) << file.path() << " has no resting pose of die " << id;
            }
            EXPECT_EQ(animation->lastFrame.size(), static_cast<std::size_t>(dice)) << file.path();
        }
    }
    // Six Dice throws six dice; Dice Poker and its demonstration table five. Several throws each, so
    // that consecutive rounds do not look alike.
    EXPECT_GE(filesPerCount[6], 3);
    EXPECT_GE(filesPerCount[5], 3);
}

} // namespace
