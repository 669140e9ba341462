// End-to-end runs of the casino binary at a Six Dice table in the orders a real server and a quick player
// take: a rejoin into a round where the user's stake already lies, two taps on one number within a frame,
// and leaving the tutorial while it holds the clock.
#include "support/CasinoRun.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptSteps.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedTablePeer.h"
#include "support/TableRejoinRun.h"
#include "support/TempDir.h"

#include "engine/backend/sdl/SdlPictureDecoder.h"
#include "engine/core/Object.h"
#include "engine/render/Picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr const char* Table = "Canvas/SixDiceTable/";

eng::Picture LoadPng(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    auto picture = eng::SdlPictureDecoder().Decode(bytes.str(), error);
    EXPECT_TRUE(picture.has_value()) << file << ": " << error;
    return picture.value_or(eng::Picture{});
}

// Where the number button lies on the run's 1280x720 screen, from the table scene laid out the same way.
eng::Rect NumberButtonOnScreen(int number)
{
    HeadlessWorld world;
    EXPECT_TRUE(world.LoadScene("SixDice"));
    world.Step(2);
    const eng::Object* button = world.Find(std::string(Table) + "Table/Numbers/" + std::to_string(number));
    EXPECT_NE(button, nullptr);
    return button != nullptr ? button->Rect().screenRect : eng::Rect{};
}

// The share of the pixels inside `area` that differ between two frames of the same size.
double ShareChanged(const eng::Picture& a, const eng::Picture& b, const eng::Rect& area)
{
    if (a.width != b.width || a.height != b.height || a.width == 0) {
        ADD_FAILURE() << "frames of different sizes";
        return 1.0;
    }
    int changed = 0;
    int all = 0;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height) && y < a.height; ++y) {
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width) && x < a.width; ++x) {
            const std::size_t at = static_cast<std::size_t>((y * a.width + x) * 4);
            int difference = 0;
            for (int c = 0; c < 3; ++c) {
                difference += std::abs(static_cast<int>(a.rgba[at + c]) - static_cast<int>(b.rgba[at + c]));
            }
            changed += difference > 24 ? 1 : 0;
            ++all;
        }
    }
    return all > 0 ? static_cast<double>(changed) / all : 1.0;
}

class SixDiceServerOrderE2ELobbyPort : public ::testing::Test {
protected:
    TempDir dir;
};

// The lobby's "loginAck" sends the client back into a running round where 20K of the user's lie on 3: CLEAR
// gives them back on the screen and on the wire, and the next stake is the only one the next line carries.
TEST_F(SixDiceServerOrderE2ELobbyPort, ARejoinsRestoredStakeIsClearedAndGivenBackAndTheNextStakeStandsAlone)
{
    ScriptedTablePeer table;
    const std::string script = std::string() +
        "waitlog \"Connected to SixDice\" 300\n"
        "waitlog \"stream  :Refresh\" 60\n"
        "waittext 140K 10\n"
        "snapshot " + (dir / "restored.png").string() + "\n"
        "click " + Table + "Table/ClearBet\n"
        "waittext 160K 5\n"
        "toggle " + Table + "Table/BetChips/10000 on\n"
        "click " + Table + "Table/Numbers/6\n"
        "waittext 150K 5\n"
        "snapshot " + (dir / "new-stake.png").string() + "\n"
        // The dealer's message of the betting window has hidden itself by then.
        "wait 4\n"
        "click " + Table + "Buttons/Back\n"
        "waittext \"Do you want to leave the table?\" 2\n"
        "clicktext Yes\n"
        "wait 3\n"
        "quit\n";
    TableRejoinRun casino(dir, script, table, TableRejoinRun::SixDiceTable77(table.Port()));
    if (!casino.Joined(table, "gameInitA#tbid:77,gid:G1,gTime:30")) {
        FAIL() << casino.Finish().output;
    }
    table.Send("Refresh#gid:G1-rdNum:1~pos:1,plN:Player7,ch:140000,co:20,ps:p,gd:m,picId:1,lv:1,lg:Bronze,"
               "usrCards:3^20000&$pos:2,plN:Bob,ch:90000,co:1,ps:p,gd:m,picId:5,lv:2,lg:Bronze,usrCards:5^10000&"
               "~actUsr:NA,time:25,prize:0");

    const std::optional<std::string> clear = table.Await("clearBets#");
    ASSERT_TRUE(clear) << casino.Finish().output;
    EXPECT_EQ(*clear, "clearBets#77");
    const std::optional<std::string> stake = table.Await("cummulative#");
    ASSERT_TRUE(stake) << casino.Finish().output;
    EXPECT_EQ(*stake, "cummulative#77-1@1:0,2:0,3:0,4:0,5:0,6:10000");
    const RunResult& run = casino.Finish();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "restored.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "new-stake.png"));
}

// Offline, two taps on 3 within one frame of the third round: the pile is re-laid while its first chip has
// not yet flown, and no chip outside the pile is drawn, then or in the next countdown.
TEST(SixDiceServerOrderE2ETest, TwoTapsInAFrameOfTheThirdRoundLeaveNoChipOutsideAPile)
{
    TempDir dir;
    const std::string table = std::string(Table) + "Table/";
    std::string script = scriptsteps::ReachOfflineLobby() + "click OfflineCanvas/OfflineGame/OfflineGamePar/SixDice\n";
    for (int round = 1; round <= 2; ++round) {
        script += "waitlog \"<<Offline>> FinalAmount\" 40\nwait 1.5\n"
                  "toggle " + table + "BetChips/10000 on\n"
                  "click " + table + "Numbers/" + std::to_string(round) + "\n"
                  "click " + table + "Numbers/4\n"
                  "waitlog \"<<Offline>> ResultEnd\" 40\n";
    }
    script += "wait 3\n"
              "snapshot " + (dir / "countdown-before.png").string() + "\n"
              "waitlog \"<<Offline>> FinalAmount\" 40\nwait 1.5\n"
              "toggle " + table + "BetChips/10000 on\n"
              "click " + table + "Numbers/3\n"
              "click " + table + "Numbers/3\n"
              "wait 1.5\n"
              "snapshot " + (dir / "pile.png").string() + "\n"
              "waitlog \"<<Offline>> ResultEnd\" 40\n"
              "wait 3\n"
              "snapshot " + (dir / "countdown-after.png").string() + "\n" +
              scriptsteps::LeaveTableToLobbyAndQuit(std::string(Table) + "Buttons/Back");
    const LoggedRunResult run = RunLogged(dir, script, "--fixed-step 0.02 --seed 7 --set network=off");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.log.find("bet amount is :10000  on number :3"), std::string::npos);

    const eng::Rect number3 = NumberButtonOnScreen(3);
    ASSERT_GT(number3.width, 0.0f);
    const eng::Picture before = LoadPng(dir / "countdown-before.png");
    const eng::Picture pile = LoadPng(dir / "pile.png");
    const eng::Picture after = LoadPng(dir / "countdown-after.png");
    // The check sees chips: the pile of the third round changes the number's picture.
    EXPECT_GT(ShareChanged(before, pile, number3), 0.02);
    // The countdown after the round shows the number as the countdown before it did.
    EXPECT_LT(ShareChanged(before, after, number3), 0.01);
}

// The tutorial holds the clock at its second step: the settings still open and close, the back key and BACK
// open "Leave Table", and "Yes" leaves for the lobby with the player's balance untouched.
TEST(SixDiceServerOrderE2ETest, TheTutorialIsLeftAtItsSecondStep)
{
    TempDir dir;
    const std::string script = scriptsteps::ReachOfflineLobby() +
                               "click OfflineCanvas/OfflineGame/OfflineGamePar/Tutorial\n"
                               "waitlog \"<<SixDiceTutorial>> StartTime\" 20\n"
                               "wait 11.5\n"
                               "waitlog \"GameTimeReq\" 5\n"
                               "expect SixDiceTutorial/Tutorial/Step2 active\n"
                               "click " + std::string(Table) + "Buttons/SettingsButton\n"
                               "wait 0.5\n"
                               "expect SocialCanvas/TableSettingsPopup active\n"
                               "click SocialCanvas/TableSettingsPopup/Panel/Close\n"
                               "wait 0.5\n"
                               "expect SocialCanvas/TableSettingsPopup inactive\n"
                               // The dealer's message of the round's start takes no press of its own.
                               "back\n"
                               "waittext \"Do you want to leave the table?\" 2\n"
                               "clicktext No\n"
                               "wait 0.5\n"
                               "expect SixDiceTutorial/Tutorial/Step2 active\n"
                               "click " + std::string(Table) + "Buttons/Back\n"
                               "waittext \"Do you want to leave the table?\" 2\n"
                               "wait 0.5\n"
                               "snapshot " + (dir / "leave.png").string() + "\n"
                               "clicktext Yes\n"
                               "wait 3\n"
                               "expect Canvas/Lobby active\n"
                               "quit\n";
    const LoggedRunResult run = RunLogged(dir, script, "--fixed-step 0.02 --seed 7 --set network=off");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.log.find("<<Offline>> RandomNumber"), std::string::npos) << "the lesson never went on";
    EXPECT_TRUE(std::filesystem::exists(dir / "leave.png"));
}

} // namespace
