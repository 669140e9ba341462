// The log of a returning guest's session (sign-in, leaderboard, video, purchase, referral bonus) never shows
// the account's two credentials, its user code and its guest id: every line that carries one shows it as the
// session id is shown, "***" and the last four.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"

#include "engine/platform/Prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

constexpr const char* kUserCode = "UCODE4821XYZ";
constexpr const char* kGuestId = "GST55510077";

// The guest's sign-in answer with the stored account, as the lobby sends it to a returning guest.
std::string ReturningGuestAnswer()
{
    std::string line = std::string("gstLoginSuc#S0*name:Player7,sid:sess123456,f:0,chips:150000,coins:20,uc:") +
                       kUserCode + ",gstId:" + kGuestId + ",bc:0,bco:0,bt:HB,tm:0:30:0";
    for (int i = 11; i < 22; ++i) {
        line += ",f:0";
    }
    return line + ",lb:3:1100:5,Amateur:Enable";
}

// The log lines that hold `secret`.
std::string LinesHolding(const std::string& log, const std::string& secret)
{
    std::istringstream in(log);
    std::string found;
    for (std::string line; std::getline(in, line);) {
        if (line.find(secret) != std::string::npos) {
            found += line + "\n";
        }
    }
    return found;
}

TEST(LoggedCredentialsLobbyPort, AReturningGuestsSessionLogsNeitherTheUserCodeNorTheGuestId)
{
    TempDir dir;
    {
        eng::Prefs stored(dir / "data" / "prefs.sqlite");
        stored.SetString("name", "Player7");
        stored.SetString("userCode", kUserCode);
        stored.SetString("guestId", kGuestId);
    }
    const std::string level = "GID:41,GC:Multiplayer,dspName:T41,ante:100000,bet1:200000,bet2:0,bet3:0,bet4:0,PL:5,"
                              "MAX_BT:500000,MPOT:400000,maxRounds:0,entryAmt:0.0,LVL:1,LG:Bronze";
    const std::string answers = ReturningGuestAnswer() + "\n" +
        "GamesData#sid:sess123456*SixDice@" + level + "*sd@sname:SixDice,port:4524,address:127.0.0.1\n" +
        "IAPProductIds#chips_1,chips_2\n" +
        "AddsSwitch#VIDEO@corvane:true~logo@adRotator:false\n" +
        "LRDAck#";
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    AnswerStartUp(lobby, answers);
    lobby.Reply("iapUpdate#.*", "iapUpdateAck#success:chips_1\nClaimYourRefferedBonus#");
    lobby.Reply("iapCart#.*",
                "CartData#Chips@chips_1:10000:0:12000:0,chips_2:50000:10:65000:0$BestBuy@chips_2:50000:150:125000:0");

    const std::string script = std::string() +
        "waitlog \"Login to MainMenu\" 300\n"
        "wait 2\n"
        "click Canvas/Lobby/Hud/Footer/Layout/Leaderboard\n"
        "waitlog \"Request URL is    : AVR#\" 10\n"
        "wait 1\n"
        "back\n"
        "wait 1\n"
        "click Canvas/Lobby/Hud/Footer/Layout/VideoAd\n"
        "wait 1\n"
        "back\n"
        "wait 1\n"
        "click Canvas/Lobby/GameList/Content/WidgetOne/WidgetOne/Stake\n"
        "wait 1\n"
        "click Canvas/Popups/StakePopup/PopupBG/Content/Stakes/0/Play\n"
        "waittext \"BUY CHIPS\" 5\n"
        "clicktext \"BUY CHIPS\"\n"
        "wait 1\n"
        "waittext \"INR 80.00\" 5\n"
        "click Canvas/Popups/ShopPopup/PopupBG/Content/ChipsScroll/View/Content/0/0\n"
        "waitlog \"purchase of chips_1 confirmed\" 30\n"
        "waitlog \"Request URL is    : CLMB#\" 10\n"
        "wait 1\n"
        "quit\n";
    const LoggedRunResult result =
        RunLogged(dir, script, "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1 --set store.result=success");
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string& log = result.log;
    // The roads that carry the credentials were all taken, each logged with its mask.
    for (const char* masked : {"gstSignIn#name:Player7,uCode:***1XYZ,gstId:***0077", "LRData#***1XYZ",
                               "AVR#***1XYZ", "VideoReward#***1XYZ", "iapCart#***1XYZ", "iapInit#chips_1:***1XYZ_",
                               "CLMB#***1XYZ", "Analytics sandbox: user id ***1XYZ"}) {
        EXPECT_NE(log.find(masked), std::string::npos) << masked << "\n" << log;
    }
    EXPECT_EQ(LinesHolding(log, kUserCode), "") << "the user code was logged";
    EXPECT_EQ(LinesHolding(log, kGuestId), "") << "the guest id was logged";
    lobby.AllowUnread();
}

// A spin at the slot machine online writes the user code into its request line, as the table games' dice
// roll does: the log shows it masked like every other line that carries it, whatever its command word.
TEST(LoggedCredentialsLobbyPort, AnOnlineSpinLogsTheUserCodeMasked)
{
    TempDir dir;
    {
        eng::Prefs stored(dir / "data" / "prefs.sqlite");
        stored.SetString("name", "Player7");
        stored.SetString("userCode", kUserCode);
        stored.SetString("guestId", kGuestId);
    }
    const std::string level = "GID:41,GC:Multiplayer,dspName:T41,ante:1000,bet1:1000,bet2:0,bet3:0,bet4:0,PL:5,"
                              "MAX_BT:500000,MPOT:400000,maxRounds:0,entryAmt:0.0,LVL:1,LG:Bronze";
    ScriptedServer lobby{ScriptedServer::LobbyPort};
    AnswerStartUp(lobby, ReturningGuestAnswer() + "\nGamesData#sid:sess123456*SixDice@" + level + "^" +
                             SlotsGamesEntry() + "*sd@sname:SixDice,port:4524,address:127.0.0.1\nLRDAck#");
    std::string spinAnswer;
    for (const std::string& line : SlotsLosingAnswer()) {
        spinAnswer += (spinAnswer.empty() ? "" : "\n") + line;
    }
    lobby.Reply("slotBetting#.*", spinAnswer);
    const std::string script =
        "waitlog \"Login to MainMenu\" 300\n"
        "wait 2\n"
        "click Canvas/Lobby/GameList/Content/WidgetThree/WidgetThree\n"
        "waitlog \"Slots State: Enter --> Enter\" 30\n"
        "wait 1\n"
        "click Canvas/SlotsGameView/HUD/Footer/Right/SpinButton\n"
        "waitlog \"--> EndSpin\" 60\n"
        "wait 1\n"
        "quit\n";
    const LoggedRunResult result = RunLogged(dir, script, "--fixed-step 0.02 --seed 3 --set lobby.host=127.0.0.1");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.log.find("Request URL is    : slotBetting#10000,0,***1XYZ"), std::string::npos) << result.log;
    EXPECT_EQ(LinesHolding(result.log, kUserCode), "") << "the user code was logged";
    EXPECT_EQ(LinesHolding(result.log, kGuestId), "") << "the guest id was logged";
    lobby.AllowUnread();
}

} // namespace
