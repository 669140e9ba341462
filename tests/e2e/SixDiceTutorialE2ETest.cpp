#include "support/CasinoRun.h"
#include "support/ScriptSteps.h"
#include "support/StdRegex.h"
#include "support/TempDir.h"

#include "engine/platform/Prefs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int Occurrences(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// From "PLAY OFFLINE" (no network) to the offline panel's "Tutorial": the two instructions while the clock
// stands, a chip and a number, the throw and the win, a second round, and back to the lobby with the
// player's stored balance untouched by the lesson's chips.
TEST(SixDiceTutorialE2ETest, TheOfflinePanelsTutorialTeachesARoundAndLeavesTheBalanceAlone)
{
    TempDir dir;
    const std::string table = "Canvas/SixDiceTable/Table/";
    // No timed command may run while the tutorial holds the clock: those wait in game time.
    const std::string script = scriptsteps::ReachOfflineLobby() +
                               "click OfflineCanvas/OfflineGame/OfflineGamePar/Tutorial\n"
                               "waitlog \"<<SixDiceTutorial>> StartTime\" 20\n"
                               "expect SixDiceTutorial/Tutorial active\n"
                               "wait 11.5\n"
                               "expect SixDiceTutorial/Tutorial/Step1 active\n"
                               "waitlog \"GameTimeReq\" 5\n"
                               "expect SixDiceTutorial/Tutorial/Step1 inactive\n"
                               "expect SixDiceTutorial/Tutorial/Step2 active\n"
                               "toggle " + table + "BetChips/20000 on\n"
                               "click " + table + "Numbers/4\n"
                               "expect SixDiceTutorial/Tutorial inactive\n"
                               "waitlog \"<<Offline>> RandomNumber\" 20\n"
                               "waitlog \"<<SixDiceTutorial>> DiceWinning\" 20\n"
                               "wait 0.6\n"
                               "expect " + table + "Numbers/4/WinEffect active\n"
                               "expect EffectsCamera/BigWin active\n"
                               "waitlog \"<<SixDiceTutorial>> StartGame\" 40\n"
                               "wait 0.5\n"
                               "expect SixDiceTutorial/Tutorial inactive\n"
                               "click " + table + "Numbers/1\n"
                               "waitlog \"<<SixDiceTutorial>> DiceWinning\" 40\n" +
                               scriptsteps::LeaveTableToLobbyAndQuit("Canvas/SixDiceTable/Buttons/Back");
    const LoggedRunResult run = RunLogged(dir, script, "--fixed-step 0.02 --seed 7 --set network=off");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string& log = run.log;

    // Both rounds threw the friendly dice for the stake and paid it by the offline payout rule (three dice:
    // five times the stake), on top of the script's chips after the ante.
    EXPECT_NE(log.find("<<Offline>> RandomNumber : RANDOM_NUMS#1:0,2:0,3:0,4:3,5:2,6:1"), std::string::npos);
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(DiceWinning : DiceWinnings#\w+@1:0,2:0,3:0,4:100000,5:0,6:0~208000,50)")));
    EXPECT_NE(log.find("<<Offline>> RandomNumber : RANDOM_NUMS#1:3,2:2,3:1,4:0,5:0,6:0"), std::string::npos);
    EXPECT_EQ(Occurrences(log, "<<SixDiceTutorial>> DiceWinning"), 2);
    EXPECT_EQ(log.find("Dropped a tutorial line"), std::string::npos);

    // The lesson's chips never reach the stored balance: a new offline player's balance stays.
    eng::Prefs prefs(dir / "data" / "prefs.sqlite");
    EXPECT_EQ(prefs.GetInt64("chips", -1), 500000);
}

} // namespace
