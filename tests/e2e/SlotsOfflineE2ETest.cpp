#include "slots/SlotsGameData.h"
#include "support/CasinoRun.h"
#include "support/ScriptSteps.h"
#include "support/StdRegex.h"
#include "support/TempDir.h"
#include "support/TextSplit.h"

#include "engine/platform/Prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One spin as the log shows it: the grid line, the result line, the balances shown from its start to the
// next spin's.
struct Spin {
    std::string cards;
    std::string result;
    std::vector<std::int64_t> balances;
};

// The grid of a "SlotCards" line, [row][reel].
std::vector<std::vector<std::string>> Grid(const std::string& cards)
{
    std::vector<std::vector<std::string>> grid;
    const std::string rows = cards.substr(cards.find('#') + 1, cards.find('~') - cards.find('#') - 1);
    for (const std::string& row : SplitText(rows, '@')) {
        grid.push_back(SplitText(row.substr(row.find('&') + 1), ','));
    }
    return grid;
}

// Every card a scored line of the result names lies on that line's five places of the grid.
void ExpectLinesOnTheGrid(const std::string& cards, const std::string& result)
{
    const std::vector<std::vector<std::string>> grid = Grid(cards);
    ASSERT_EQ(grid.size(), 3u) << cards;
    const std::string lines = result.substr(result.find('#') + 1, result.find('@') - result.find('#') - 1);
    for (const std::string& line : SplitText(lines, '$')) {
        const std::vector<std::string> fields = SplitText(line, '&');
        ASSERT_GE(fields.size(), 2u) << line;
        std::vector<std::string> onLine;
        for (const SlotsGameData::SlotIndex& at : SlotsGameData::GetPatternIndices(std::stoi(fields[0]))) {
            onLine.push_back(grid.at(static_cast<std::size_t>(at.rowIndex)).at(static_cast<std::size_t>(at.reelIndex)));
        }
        for (const std::string& card : fields.size() > 2 ? SplitText(fields[2], ',') : std::vector<std::string>{}) {
            EXPECT_NE(std::find(onLine.begin(), onLine.end(), card), onLine.end()) << card << " is not on " << line;
        }
    }
}

std::vector<Spin> ReadSpins(const std::string& log, std::int64_t& opening)
{
    std::vector<Spin> spins;
    std::istringstream lines(log);
    std::string line;
    const std::regex balance(R"(Slots balance: (-?\d+))");
    std::smatch m;
    while (std::getline(lines, line)) {
        if (line.find("--> StartSpin") != std::string::npos) {
            spins.emplace_back();
        } else if (line.find("SlotCardsResult#") != std::string::npos && !spins.empty()) {
            spins.back().result = line.substr(line.find("SlotCardsResult#"));
        } else if (line.find("SlotCards#") != std::string::npos && !spins.empty() && spins.back().cards.empty()) {
            spins.back().cards = line.substr(line.find("SlotCards#"));
        } else if (std::regex_search(line, m, balance)) {
            (spins.empty() ? opening : spins.back().balances.emplace_back()) = std::stoll(m[1]);
        }
    }
    return spins;
}

// The line bet's multiple each scored line pays, by the hand named on the result line.
std::int64_t Multiples(const std::string& result)
{
    static const std::map<std::string, std::int64_t> pays = {
        {"TWO_PAIR", 4},         {"THREE_OF_KIND", 5}, {"FOUR_OF_KIND", 50}, {"FIVE_OF_A_KIND", 400},
        {"FULL_HOUSE", 40},      {"STRAIGHT", 20},     {"FLUSH", 25},        {"STRAIGHT_FLUSH", 100},
        {"ROYAL_FLUSH", 200},
    };
    std::int64_t total = 0;
    const std::regex hand(R"([#$]\d&([A-Z_]+)&)");
    for (auto it = std::sregex_iterator(result.begin(), result.end(), hand); it != std::sregex_iterator(); ++it) {
        if (const auto pay = pays.find((*it)[1].str()); pay != pays.end()) {
            total += pay->second;
        }
    }
    return total;
}

} // namespace

// Offline from the lobby's Slots tile: five tapped spins, then a hold on the spin button that turns
// auto-spin on for the offline run of five. Every balance the screen shows follows the logged results: the
// stake (nine lines of the default line bet) off at the start, the hands' multiples of the line bet on after.
TEST(SlotsOfflineE2ETest, TenSpinsFromTheLobbyTileOneHeldForAutoSpinPayByTheLoggedHands)
{
    TempDir dir;
    const std::string spin = "Canvas/SlotsGameView/HUD/Footer/Right/SpinButton";
    std::string script = scriptsteps::ReachOfflineLobby() +
                         "click Canvas/Lobby/GameList/Content/WidgetThree/WidgetThree\n"
                         "waitlog \"Slots State: Enter --> Enter\" 20\nwait 1\n";
    for (int i = 0; i < 5; ++i) {
        script += "click " + spin + "\nwaitlog \"--> EndSpin\" 60\nwait 2.5\n";
    }
    script += "hold " + spin + " 1.2\nwait 1\nexpect Canvas/SlotsGameView/HUD/Footer/Right/StopAutoSpin active\n";
    for (int i = 0; i < 5; ++i) {
        script += "waitlog \"--> EndSpin\" 60\n";
    }
    script += "wait 3\nexpect " + spin + " active\n"
              "click Canvas/SlotsGameView/HUD/Back\nwait 0.5\nclicktext Leave\nwait 3\n"
              "expect Canvas/Lobby active\nquit\n";
    const LoggedRunResult run = RunLogged(dir, script, "--fixed-step 0.02 --seed 7 --set network=off");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string& log = run.log;
    EXPECT_NE(log.find("event Slots_autospin_hold"), std::string::npos);

    std::int64_t balance = -1;
    const std::vector<Spin> spins = ReadSpins(log, balance);
    ASSERT_EQ(spins.size(), 10u) << "five taps and five automatic spins, and the hold's release no extra spin";
    EXPECT_EQ(balance, 500000);
    constexpr std::int64_t lineBet = 10000;
    bool freeSpin = false;
    for (std::size_t i = 0; i < spins.size(); ++i) {
        SCOPED_TRACE("spin " + std::to_string(i + 1) + ": " + spins[i].result);
        ASSERT_FALSE(spins[i].result.empty());
        ASSERT_FALSE(spins[i].balances.empty());
        ExpectLinesOnTheGrid(spins[i].cards, spins[i].result);
        if (!freeSpin) {
            balance -= 9 * lineBet;
        }
        EXPECT_EQ(spins[i].balances.front(), balance) << "the stake is taken at the start";
        balance += Multiples(spins[i].result) * lineBet;
        EXPECT_EQ(spins[i].balances.back(), balance) << "the win is paid after the lines";
        freeSpin = spins[i].result.find("@FreeSpins") != std::string::npos;
    }
    // Leaving kept the last balance, for the lobby and the next start.
    eng::Prefs prefs(dir / "data" / "prefs.sqlite");
    EXPECT_EQ(prefs.GetInt64("chips", -1), balance);
}
