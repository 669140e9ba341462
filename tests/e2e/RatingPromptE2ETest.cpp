#include "support/CasinoRun.h"
#include "support/ScriptSteps.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A won offline round, then back to the lobby: the rating prompt waits until the loading panel of the way
// back has gone, so it opens where the player sees it, and it stays until the player closes it.
TEST(RatingPromptE2ETest, AfterAWonRoundThePromptOpensOnceTheLoadingPanelHasGone)
{
    TempDir dir;
    const std::string table = "Canvas/SixDiceTable/Table/";
    // The seed's first throw pays the stakes on 2 and 5.
    const std::string script = scriptsteps::ReachOfflineLobby() +
                               "click OfflineCanvas/OfflineGame/OfflineGamePar/SixDice\n"
                               "waitlog \"<<Offline>> FinalAmount\" 40\nwait 0.5\n"
                               "toggle " + table + "BetChips/20000 on\n"
                               "click " + table + "Numbers/2\nclick " + table + "Numbers/5\n"
                               "waitlog \"<<Offline>> ResultEnd\" 40\nwait 1\n"
                               "click Canvas/SixDiceTable/Buttons/Back\nwait 0.5\nclicktext Yes\n"
                               "wait 0.5\n"
                               "expect GameManager/LoadingPanel active\n"
                               "expect Canvas/Popups/RateUsPopup inactive\n"
                               "wait 4\n"
                               "expect GameManager/LoadingPanel inactive\n"
                               "expect Canvas/Popups/RateUsPopup active\n"
                               "wait 5\n"
                               "expect Canvas/Popups/RateUsPopup active\n"
                               "quit\n";
    const LoggedRunResult run = RunLogged(dir, script, "--fixed-step 0.02 --seed 7 --set network=off");
    ASSERT_EQ(run.status, 0) << run.output;
}

} // namespace
