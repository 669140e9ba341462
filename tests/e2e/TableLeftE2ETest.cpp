// A run of the casino binary at a Six Dice table whose server drops while Leave Table is open: the table's
// NETWORK dialog waits behind it, and the player's Yes reaches the lobby, which stays in play with nothing
// of the dead table over it.
#include "support/ScriptedLobby.h"
#include "support/ScriptedTablePeer.h"
#include "support/TableRejoinRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TableLeftEndToEndLobbyPort, ADropUnderLeaveTableThenYesReachesALiveLobby)
{
    TempDir dir;
    ScriptedTablePeer table;
    const std::string script = std::string() +
        "waitlog \"Connected to SixDice\" 300\n"
        "waitlog \"stream  :Refresh\" 60\n"
        "wait 5\n"
        "click Canvas/SixDiceTable/Buttons/Back\n"
        "waittext \"Do you want to leave the table?\" 2\n"
        // The table drops meanwhile; its dialog waits behind this one.
        "waitlog \"socket state is    Disconnected (SixDice)\" 60\n"
        "wait 1\n"
        "clicktext Yes\n"
        "wait 4\n"
        "expect Canvas/Lobby active\n"
        "snapshot " + (dir / "lobby-after-leave.png").string() + "\n"
        "quit\n";
    TableRejoinRun casino(dir, script, table,
                          {GamesData(table.Port(), Level(11, 2000, 10000, 20000, 50000)),
                           "loginAck#gid:G1,gd:11,gn:SixDice,tid:77"});
    if (!casino.AtTable()) {
        FAIL() << casino.Finish().output;
    }
    ASSERT_TRUE(table.Await("gameInit#")) << casino.Finish().output;
    table.Send("gameInitA#tbid:77,gid:G1,gTime:30");
    table.Send("Refresh#gid:G1-rdNum:1~pos:1,plN:Player7,ch:140000,co:20,ps:p,gd:m,picId:1,lv:1,lg:Bronze,"
               "usrCards:3^20000&$pos:2,plN:Bob,ch:90000,co:1,ps:p,gd:m,picId:5,lv:2,lg:Bronze,usrCards:5^10000&"
               "~actUsr:NA,time:25,prize:0");
    // Four heartbeats (12 s of game time) later Leave Table is open.
    ASSERT_TRUE(table.LetTimePass(4)) << casino.Finish().output;
    table.Drop();
    const RunResult& run = casino.Finish();
    ASSERT_EQ(run.status, 0) << run.output;
    const std::size_t yes = run.output.find("SixDice_leavetable_popup_yes");
    ASSERT_NE(yes, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Dropped the dialog \"NETWORK\" queued at SixDice"), std::string::npos) << run.output;
    // Nothing took the connected player offline or into a resume.
    for (const char* after : {"to Reconnecting", "Disc_popup_playoffline", "Disc_popup_retry", "to DisconnectedInGame"}) {
        EXPECT_EQ(run.output.find(after, yes), std::string::npos) << after << "\n" << run.output;
    }
}

} // namespace
