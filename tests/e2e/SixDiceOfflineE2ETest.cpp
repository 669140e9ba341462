#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path realAssets = CASINO_DEFAULT_ASSETS_DIR;

// The real assets with a launch scene that goes straight to an offline Six Dice table (the lobby's road
// there is not this test's subject).
void MakeAssets(const fs::path& dir)
{
    fs::create_directories(dir / "scenes");
    for (const char* folder : {"prefabs", "Resources", "throws", "StreamingAssets", "bundles"}) {
        if (fs::exists(realAssets / folder)) {
            fs::create_directory_symlink(realAssets / folder, dir / folder);
        }
    }
    fs::create_symlink(realAssets / "scenes" / "SixDice.json", dir / "scenes" / "SixDice.json");
    std::ofstream(dir / "scenes" / "GameLaunch.json") << R"({ "objects": [
  { "name": "GameManager",
    "components": [ { "type": "GameManager", "properties": { "isOnline": false, "isAutoLogin": false } },
                    { "type": "ScreenManager" }, { "type": "PopupQueueManager" }, { "type": "AudioManager" },
                    { "type": "SixDiceOfflineEntry" } ],
    "children": [ { "name": "LoadingPanel", "active": false, "children": [ { "name": "Loading" } ] } ] },
  { "name": "Canvas", "tag": "Canvas", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] } } ] })";
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Round {
    std::array<std::int64_t, 7> stakes{};   // by number 1 to 6
    std::array<int, 7> counts{};            // dice showing each number
    std::int64_t totalChips = -1;           // the balance the round's winnings line gives
};

// Splits the log into rounds: the stakes placed ("bet amount is"), the throw ("RANDOM_NUMS") and the
// balance after the round (the "DiceWinnings" line's chips).
std::vector<Round> ReadRounds(const std::string& log)
{
    std::vector<Round> rounds;
    Round current;
    const std::regex bet(R"(bet amount is :(\d+)  on number :(\d))");
    const std::regex dice(R"(RANDOM_NUMS#1:(\d),2:(\d),3:(\d),4:(\d),5:(\d),6:(\d))");
    const std::regex winnings(R"(<<Offline>> DiceWinning : DiceWinnings#[^@]*@[^~]*~(\d+),)");
    std::istringstream lines(log);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, bet)) {
            current.stakes[static_cast<std::size_t>(std::stoi(m[2]))] += std::stoll(m[1]);
        } else if (line.find("<<Offline>> RandomNumber") != std::string::npos && std::regex_search(line, m, dice)) {
            for (int n = 1; n <= 6; ++n) {
                current.counts[static_cast<std::size_t>(n)] = std::stoi(m[n]);
            }
        } else if (std::regex_search(line, m, winnings)) {
            current.totalChips = std::stoll(m[1]);
            rounds.push_back(current);
            current = Round{};
        }
    }
    return rounds;
}

TEST(SixDiceOfflineE2ETest, ThreeRoundsFromTheTableScreenPayByTheDiceCounts)
{
    TempDir dir;
    MakeAssets(dir / "assets");
    const std::string table = "Canvas/SixDiceTable/Table/";
    std::string script;
    const std::vector<std::vector<std::string>> plays = {
        {"toggle " + table + "BetChips/10000 on", "click " + table + "Numbers/1", "click " + table + "Numbers/2",
         "click " + table + "Numbers/3"},
        {"toggle " + table + "BetChips/20000 on", "click " + table + "Numbers/4", "click " + table + "Numbers/4",
         "click " + table + "Numbers/6"},
        {"toggle " + table + "BetChips/50000 on", "click " + table + "Numbers/5", "toggle " + table + "BetChips/10000 on",
         "click " + table + "Numbers/5", "click " + table + "Numbers/2"},
    };
    for (const auto& play : plays) {
        script += "waitlog <<Offline>> FinalAmount 40\nwait 0.5\n";
        for (const std::string& command : play) {
            script += command + "\n";
        }
        script += "waitlog <<Offline>> RandomNumber 20\nwaitlog <<Offline>> DiceWinning 20\nwaitlog <<Offline>> ResultEnd 20\n";
    }
    script += "quit\n";
    std::ofstream(dir / "play.script") << script;

    const std::string command = std::string(CASINO_BINARY) + " --headless --fixed-step 0.02 --seed 7 --set network=off" +
                                " --assets-dir " + (dir / "assets").string() + " --data-dir " + (dir / "data").string() +
                                " --script " + (dir / "play.script").string() + " --log " + (dir / "run.log").string() +
                                " > " + (dir / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(dir / "out.txt");

    const std::vector<Round> rounds = ReadRounds(ReadAll(dir / "run.log"));
    ASSERT_EQ(rounds.size(), 3u);
    constexpr std::array<std::int64_t, 7> payout{0, 0, 3, 5, 10, 20, 100};
    constexpr std::int64_t ante = 2000;
    std::int64_t balance = 500000; // the offline balance of a new player
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        SCOPED_TRACE("round " + std::to_string(r + 1));
        std::int64_t staked = 0;
        std::int64_t won = 0;
        int dice = 0;
        for (std::size_t n = 1; n <= 6; ++n) {
            staked += rounds[r].stakes[n];
            won += rounds[r].stakes[n] * payout[static_cast<std::size_t>(rounds[r].counts[n])];
            dice += rounds[r].counts[n];
        }
        EXPECT_EQ(dice, 6);
        EXPECT_GT(staked, 0);
        balance = balance - ante - staked + won;
        EXPECT_EQ(rounds[r].totalChips, balance);
    }
    EXPECT_EQ(rounds[0].stakes[1], 10000);
    EXPECT_EQ(rounds[1].stakes[4], 40000);
    EXPECT_EQ(rounds[2].stakes[5], 60000);
}

} // namespace
