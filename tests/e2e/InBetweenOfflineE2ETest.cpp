#include "support/CasinoRun.h"
#include "support/ScriptSteps.h"
#include "support/StdRegex.h"
#include "support/TempDir.h"

#include "engine/platform/Prefs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

int Rank(const std::string& code)
{
    return std::stoi(code.substr(1));
}

// One offline round as the log tells it: the chips at its start, the cards, the raise, how it ended.
struct Round {
    std::int64_t chipsAtStart = -1;
    std::int64_t coinsAtStart = -1;
    std::int64_t ante = 0;
    int lo = 0;
    int hi = 0;
    std::optional<int> third;
    std::int64_t raise = 0;
    bool push = false;
    bool dropped = false;
};

std::vector<Round> ReadRounds(const std::string& log, std::int64_t& chipsAfterLast, std::int64_t& coinsAfterLast)
{
    std::vector<Round> rounds;
    const std::regex start(R"(Response : Start#[^~]*~[^~]*,ch:(\d+),co:(\d+),)");
    const std::regex ante(R"(Response : FinalAmount#[^:]*:(\d+)@(\d+))");
    const std::regex cards(R"(Response : UserCards#([hdsc]\d+),([hdsc]\d+):)");
    const std::regex raise(R"(Response : raise#[^:]*:([hdsc]\d+):(\d+):(\d+):)");
    const std::regex result(R"(Response : CU#\d,[^,]*,RaiseAmount:\d+,AtTable:(\d+),.*Coins:(\d+),)");
    const std::regex drop(R"(Response : DR#[^:]*:(\d+))");
    std::istringstream lines(log);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, start)) {
            rounds.push_back(Round{});
            rounds.back().chipsAtStart = std::stoll(m[1]);
            rounds.back().coinsAtStart = std::stoll(m[2]);
        } else if (rounds.empty()) {
            continue;
        } else if (std::regex_search(line, m, ante)) {
            rounds.back().ante = std::stoll(m[2]);
        } else if (std::regex_search(line, m, cards)) {
            rounds.back().lo = Rank(m[1]);
            rounds.back().hi = Rank(m[2]);
        } else if (line.find("Response : Push#") != std::string::npos) {
            rounds.back().push = true;
        } else if (std::regex_search(line, m, raise)) {
            rounds.back().third = Rank(m[1]);
            rounds.back().raise = std::stoll(m[2]);
        } else if (std::regex_search(line, m, result)) {
            chipsAfterLast = std::stoll(m[1]);
            coinsAfterLast = std::stoll(m[2]);
        } else if (std::regex_search(line, m, drop)) {
            rounds.back().dropped = true;
            chipsAfterLast = std::stoll(m[1]);
        }
    }
    return rounds;
}

// The chips a round leaves, by the rules applied to its cards.
std::int64_t Settle(const Round& r)
{
    std::int64_t chips = r.chipsAtStart - r.ante;
    if (r.push) {
        return chips + r.ante;
    }
    if (!r.third) {
        return chips; // dropped, by hand or by the turn timer
    }
    const int spread = r.hi - r.lo;
    const int c = *r.third;
    chips -= r.raise;
    if (c == r.lo || c == r.hi) {
        return chips - r.raise;
    }
    if (c > r.lo && c < r.hi) {
        const float multiplier = spread == 2 ? 10.0f : spread <= 5 ? 4.0f : spread <= 8 ? 2.0f : 1.5f;
        return chips + static_cast<std::int64_t>(multiplier * static_cast<float>(r.raise));
    }
    return chips;
}

// Offline, the lobby's In Between tile opens the table; five rounds are played from the table screen:
// a raise chosen on the slider, a raise at the minimum, a drop, a turn left to the timer and a raise at the
// maximum. Each round's balance follows the rules applied to the cards the log shows.
TEST(InBetweenOfflineE2ETest, FiveRoundsFromTheTableScreenPayByTheCards)
{
    TempDir dir;
    const std::string right = "Canvas/Panel/Footer/Right/";
    std::string script = scriptsteps::ReachOfflineLobby() +
                         "click Canvas/Lobby/GameList/Content/WidgetTwo/WidgetTwo\n";
    const std::vector<std::vector<std::string>> plays = {
        {"click " + right + "Raise", "slide Canvas/Panel/BetSlider/BetSlider 0.5", "click " + right + "Draw"},
        {"click " + right + "Draw"},
        {"click " + right + "Drop"},
        {},
        {"click " + right + "MaxBet", "click " + right + "Draw"},
    };
    for (const auto& play : plays) {
        script += "waitlog \"Response : HighlightPayout#\" 40\nwait 1\n";
        for (const std::string& command : play) {
            script += command + "\n";
        }
        script += "waitlog \"Response : ResultEnd#\" 40\n";
    }
    script += scriptsteps::LeaveTableToLobbyAndQuit("Canvas/Panel/Back");
    // This seed deals no push in the five rounds, so every planned tap finds its buttons on.
    CasinoRun run(dir, script, "--fixed-step 0.02 --seed 11 --set network=off --log " + (dir / "run.log").string());
    const RunResult result = run.Wait();
    ASSERT_EQ(result.status, 0) << result.output.substr(result.output.size() > 4000 ? result.output.size() - 4000 : 0);

    std::int64_t chipsAfterLast = -1;
    std::int64_t coinsAfterLast = -1;
    const std::vector<Round> rounds = ReadRounds(result.output, chipsAfterLast, coinsAfterLast);
    ASSERT_GE(rounds.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE("round " + std::to_string(i + 1));
        const Round& r = rounds[i];
        EXPECT_FALSE(r.push) << "the seed was chosen for no push";
        EXPECT_EQ(r.ante, 3000);
        const std::int64_t settled = Settle(r);
        const std::int64_t after = i + 1 < rounds.size() ? rounds[i + 1].chipsAtStart : chipsAfterLast;
        EXPECT_EQ(after, settled);
        EXPECT_EQ(r.coinsAtStart, 0);
    }
    EXPECT_GT(rounds[0].raise, 0);
    EXPECT_EQ(rounds[1].raise, 15000) << "the slider reset to the offline minimum";
    EXPECT_TRUE(rounds[2].dropped);
    EXPECT_FALSE(rounds[2].third.has_value());
    EXPECT_TRUE(rounds[3].dropped) << "the turn timer dropped for the user";
    EXPECT_EQ(rounds[4].raise, 150000) << "the pot is the maximum";

    eng::Prefs prefs(dir / "data" / "prefs.sqlite");
    const std::int64_t expected = Settle(rounds[4]);
    EXPECT_EQ(prefs.GetInt64("chips", -1), expected);
}

// Offline, the player draws at the maximum and leaves with BACK -> Yes before the result is shown: the
// third card is on the table, so the balance the lobby keeps is the raise settled by it.
TEST(InBetweenOfflineE2ETest, LeavingBetweenDrawAndTheResultSettlesTheRaise)
{
    TempDir dir;
    const std::string right = "Canvas/Panel/Footer/Right/";
    const std::string script = scriptsteps::ReachOfflineLobby() +
                               "click Canvas/Lobby/GameList/Content/WidgetTwo/WidgetTwo\n"
                               "waitlog \"Response : HighlightPayout#\" 40\n"
                               "wait 1\n"
                               "click " + right + "MaxBet\n"
                               "click " + right + "Draw\n"
                               "wait 0.5\n" +
                               scriptsteps::LeaveTableToLobbyAndQuit("Canvas/Panel/Back");
    // The seed of the five-round run: its first round is no push.
    CasinoRun run(dir, script, "--fixed-step 0.02 --seed 11 --set network=off");
    const RunResult result = run.Wait();
    ASSERT_EQ(result.status, 0) << result.output.substr(result.output.size() > 4000 ? result.output.size() - 4000 : 0);
    std::int64_t chipsAfterLast = -1;
    std::int64_t coinsAfterLast = -1;
    const std::vector<Round> rounds = ReadRounds(result.output, chipsAfterLast, coinsAfterLast);
    ASSERT_EQ(rounds.size(), 1u);
    ASSERT_TRUE(rounds[0].third.has_value());
    EXPECT_EQ(rounds[0].raise, 150000);
    EXPECT_EQ(result.output.find("Response : CU#"), std::string::npos) << "left before the result";
    eng::Prefs prefs(dir / "data" / "prefs.sqlite");
    EXPECT_EQ(prefs.GetInt64("chips", -1), Settle(rounds[0]));
}

} // namespace
