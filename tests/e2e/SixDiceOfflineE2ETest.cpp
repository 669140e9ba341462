#include "support/CasinoRun.h"
#include "support/ScriptSteps.h"
#include "support/StdRegex.h"
#include "support/TempDir.h"

#include "engine/platform/Prefs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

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

// From the lobby's offline panel to the Six Dice table, where the first round stakes 490,000 of the
// 498,000 left after the ante on the 1 and loses (the seed's throw shows a single 1): the script stops at
// the low-balance dialog that the 8,000 left bring.
std::string LoseAllButEightThousand()
{
    const std::string table = "Canvas/SixDiceTable/Table/";
    std::string script = scriptsteps::OfflineSixDiceStakesOnOne(9);
    script += "toggle " + table + "BetChips/10000 on\n";
    for (int i = 0; i < 4; ++i) {
        script += "click " + table + "Numbers/1\n";
    }
    return script + "waitlog \"<<Offline>> DiceWinning\" 20\n"
                    "waittext \"Your balance is insufficient to continue\" 30\n";
}

// Without a network the client starts offline in the lobby; its offline panel leads to the Six Dice table,
// where three rounds are played from the table screen. Leaving the table returns to the lobby with the
// last round's balance stored.
TEST(SixDiceOfflineE2ETest, ThreeRoundsFromTheLobbysOfflinePanelPayByTheDiceCounts)
{
    TempDir dir;
    const std::string table = "Canvas/SixDiceTable/Table/";
    std::string script = scriptsteps::ReachOfflineLobby() +
                         "expect Canvas/Lobby active\n"
                         "expect OfflineCanvas/OfflineGame active\n"
                         "click OfflineCanvas/OfflineGame/OfflineGamePar/SixDice\n";
    const std::vector<std::vector<std::string>> plays = {
        {"toggle " + table + "BetChips/10000 on", "click " + table + "Numbers/1", "click " + table + "Numbers/2",
         "click " + table + "Numbers/3"},
        {"toggle " + table + "BetChips/20000 on", "click " + table + "Numbers/4", "click " + table + "Numbers/4",
         "click " + table + "Numbers/6"},
        {"toggle " + table + "BetChips/50000 on", "click " + table + "Numbers/5", "toggle " + table + "BetChips/10000 on",
         "click " + table + "Numbers/5", "click " + table + "Numbers/2"},
    };
    for (const auto& play : plays) {
        script += "waitlog \"<<Offline>> FinalAmount\" 40\nwait 0.5\n";
        for (const std::string& command : play) {
            script += command + "\n";
        }
        script += "waitlog \"<<Offline>> RandomNumber\" 20\nwaitlog \"<<Offline>> DiceWinning\" 20\n"
                  "waitlog \"<<Offline>> ResultEnd\" 20\n";
    }
    script += scriptsteps::LeaveTableToLobbyAndQuit("Canvas/SixDiceTable/Buttons/Back");
    const LoggedRunResult run = RunLogged(dir, script, "--fixed-step 0.02 --seed 7 --set network=off");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string& log = run.log;
    EXPECT_NE(log.find("Six Dice\n"), std::string::npos) << "the offline panel's button did not lead to the table";

    const std::vector<Round> rounds = ReadRounds(log);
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

    // Back in the lobby, the balance the last round gave is the stored one.
    eng::Prefs prefs(dir / "data" / "prefs.sqlite");
    EXPECT_EQ(prefs.GetInt64("chips", -1), balance);
}

// A lost round leaves too few chips: the low-balance dialog offers "RELOAD CHIPS", the table shows the
// notice, and the next round is played with the reloaded 500,000 chips.
TEST(SixDiceOfflineE2ETest, ReloadChipsAtTheLowBalanceDialogPlaysOnWithTheReloadedChips)
{
    TempDir dir;
    const std::string table = "Canvas/SixDiceTable/Table/";
    std::string script = LoseAllButEightThousand();
    script += "clicktext \"RELOAD CHIPS\"\n"
              "waittext \"Chips have been reloaded\" 5\n"
              "waitlog \"<<Offline>> FinalAmount\" 40\n"
              "wait 0.5\n"
              "click " + table + "Numbers/2\n"
              "waitlog \"<<Offline>> DiceWinning\" 20\n"
              "quit\n";
    const LoggedRunResult run = RunLogged(dir, script, "--fixed-step 0.02 --seed 7 --set network=off");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string& log = run.log;
    EXPECT_EQ(log.find("No interpreter for the simulated line"), std::string::npos);

    const std::vector<Round> rounds = ReadRounds(log);
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_EQ(rounds[0].stakes[1], 490000);
    EXPECT_EQ(rounds[0].totalChips, 8000) << "the round was lost";
    constexpr std::array<std::int64_t, 7> payout{0, 0, 3, 5, 10, 20, 100};
    const std::int64_t won = rounds[1].stakes[2] * payout[static_cast<std::size_t>(rounds[1].counts[2])];
    EXPECT_EQ(rounds[1].stakes[2], 10000);
    EXPECT_EQ(rounds[1].totalChips, 500000 - 2000 - 10000 + won) << "the round after the reload plays on 500,000";
}

// The same lost round, then the table waits under the low-balance dialog: no round starts and no ante is
// taken however long the player looks at it, and "Go To Lobby" stores the 8,000 the round left.
TEST(SixDiceOfflineE2ETest, AShortBalanceStartsNoRoundAndGoToLobbyKeepsWhatTheRoundLeft)
{
    TempDir dir;
    const std::string script = LoseAllButEightThousand() +
                               "wait 20\n"
                               "waittext \"Your balance is insufficient to continue\" 1\n"
                               "clicktext \"Go To Lobby\"\n"
                               "wait 3\n"
                               "expect Canvas/Lobby active\n"
                               "quit\n";
    const LoggedRunResult run = RunLogged(dir, script, "--fixed-step 0.02 --seed 7 --set network=off");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string& log = run.log;
    const std::size_t lost = log.find("<<Offline>> DiceWinning");
    ASSERT_NE(lost, std::string::npos);
    EXPECT_EQ(log.find("<<Offline>> FinalAmount", lost), std::string::npos) << "no round after the lost one";
    ASSERT_EQ(ReadRounds(log).size(), 1u);
    EXPECT_EQ(ReadRounds(log)[0].totalChips, 8000);
    eng::Prefs prefs(dir / "data" / "prefs.sqlite");
    EXPECT_EQ(prefs.GetInt64("chips", -1), 8000);
}

} // namespace
