// An end-to-end run of the casino binary into a running Dice Poker table: the lobby's "loginAck" names the
// table, the client rejoins it, the user plays a round (sees the dice, raises, accepts a side show) and
// leaves with "close#" and the game id.
#include "support/CasinoRun.h"
#include "support/LobbyLines.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedTablePeer.h"
#include "support/TableRejoinRun.h"
#include "support/TempDir.h"
#include "support/TurnTableScript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

// The path ends in a slash so that widget names can be appended directly to form the full paths
// the script clicks.
constexpr const char* Table = "Canvas/DicePokerTable/";

class DicePokerEndToEndLobbyPort : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the snapshots of one test can't
    // satisfy the file checks of another.
    TempDir dir;
};

// Two sides run in step here. The script drives the user inside the casino, while the test body
// plays the table server. Most script steps wait for a server line to show up in the log, and the
// body waits for the client's answer before it sends on. Moving a line on one side can therefore
// leave the other waiting until its timeout.
TEST_F(DicePokerEndToEndLobbyPort, TheLoginAckRejoinsARunningTableWhereTheUserPlaysARoundAndLeaves)
{
    // The peer comes before the casino run because its port goes into the lobby's answers. Being
    // declared first, it is also destroyed after the run that uses it.
    ScriptedTablePeer table;
    // Table is a plain char pointer, which can't be added to a literal, hence the conversion to
    // std::string.
    const std::string panel = std::string(Table) + "Panel/";
    const std::string script = std::string() +
        "waitlog \"Connected to DicePoker\" 300\n"
        "waitlog \"stream  :NxtAct#pn:Player7\" 60\n"
        "click " + panel + "Roll\n"
        "waitlog \"stream  :UserCards\" 30\n"
        "click " + panel + "BetBG/BetPlus\n"
        "click " + panel + "Bet\n"
        "waittext \"Bob requesting a side show\" 60\n"
        "wait 0.6\n"
        "snapshot " + (dir / "sideshow.png").string() + "\n"
        "clicktext Accept\n"
        "waitlog \"stream  :dpWinner\" 60\n"
        "wait 0.3\n"
        "snapshot " + (dir / "winner.png").string() + "\n"
        "waitlog \"stream  :ResultEnd\" 60\n"
        "wait 1\n"
        "click " + Table + "Buttons/Back\n"
        "waittext \"Do you want to leave the table?\" 2\n"
        "clicktext Yes\n"
        "wait 3\n"
        "quit\n";
    // The ids given here come back in later checks: G1 in the join, diceSeen#, sideshowAcpt# and
    // close# lines, T7 in the join, raise# and raiseA# lines.
    TableRejoinRun casino(dir, script, table, {GamesData(table.Port(), Level(41, 1000, 5000, 10000, 20000)),
                                        "loginAck#gid:G1,gd:31,gn:CommonTimerDicePoker,tid:T7"});
    if (!casino.AtTable()) {
        FAIL() << casino.Finish().output;
    }
    const std::optional<std::string> join = table.Await("gameInit#");
    // GoogleTest evaluates the streamed message only when the assertion fails, so Finish() isn't
    // called here while the run is still in progress.
    ASSERT_TRUE(join) << casino.Finish().output;
    EXPECT_NE(join->find("gdid:31"), std::string::npos) << *join;
    EXPECT_NE(join->find(",gid:G1,tbid:T7"), std::string::npos) << *join;

    // One string serves both Seats# and Start#, so the two lines can't disagree about players or
    // chips. A '$' separates the seats.
    const std::string seats = "pos:1,plN:Player7,ch:150000,co:20,ps:p,gd:m,picId:1,lv:1,lg:Bronze$"
                              "pos:2,plN:Bob,ch:90000,co:1,ps:p,gd:m,picId:5,lv:2,lg:Bronze$"
                              "pos:3,plN:Cara,ch:64000,co:1,ps:p,gd:f,picId:7,lv:3,lg:Silver";
    table.Send("gameInitA#tbid:T7,gid:G1,gTime:30");
    table.Send("Seats#" + seats);
    table.Send("Start#gid:G1-rdNum:1~" + seats + "~actUsr:Bob,prize:0.0~minBet:100@maxBet:200@sideshow:disable");
    table.Send("CFS#Player7:h12,Bob:s5,Cara:d9@Bob");
    // Each player has paid 1,000: 150,000 becomes 149,000, 90,000 becomes 89,000 and 64,000
    // becomes 63,000. The later lines keep this sum going: Bob's 100 makes the pot 3,100, the
    // user's 400 makes 3,500 and Cara's 400 makes 3,900, the amount won.
    table.Send("FinalAmount#Player7:149000,Bob:89000,Cara:63000@1000");
    table.Send("raise#pn:Bob,br:100,chips:88900,pa:3100");
    // The script's first turn wait matches on the user's name, so Roll is clicked only after this
    // line, not on a turn of Bob or Cara.
    table.Send("NxtAct#pn:Player7,minBet:100,maxBet:400,sideshow:enable");
    ASSERT_TRUE(table.Await("diceSeen#Player7:G1")) << casino.Finish().output;
    // The dice go out only after diceSeen#, the answer to the Roll click. The script holds its bet
    // clicks until this line is logged.
    table.Send("UserCards#uc:3,3,6,6,6@pn:Player7@x:0@min:100@max:400");
    const std::optional<std::string> raise = table.Await("raise#");
    ASSERT_TRUE(raise) << casino.Finish().output;
    // The click on BetPlus has moved the bet from the minimum of 100 to 400, the maximum sent with
    // the dice.
    EXPECT_EQ(*raise, "raise#Player7:T7:1:400@0");
    table.Send("raise#pn:Player7,br:400,chips:148600,pa:3500");
    ASSERT_TRUE(table.Await("raiseA#T7:1")) << casino.Finish().output;
    table.Send("NxtAct#pn:Cara,minBet:100,maxBet:400,sideshow:disable");
    table.Send("PlayerStatus#pn:Cara,st:Seen");
    table.Send("raise#pn:Cara,br:400,chips:62600,pa:3900");
    table.Send("NxtAct#pn:Bob,minBet:100,maxBet:400,sideshow:enable");
    // This brings up the request text the script waits for; its click on Accept then produces the
    // sideshowAcpt# awaited next.
    table.Send("sideshowReq#pn:Bob,opp:Player7");
    ASSERT_TRUE(table.Await("sideshowAcpt#Player7:G1")) << casino.Finish().output;
    // The user's dice are the same 3,3,6,6,6 as in UserCards# and in the last RdmNums# line.
    table.Send("sideshowWinner#pn:Player7@x:1@pn:Player7~uc:3,3,6,6,6$pn:Bob~uc:1,2,4,5,6");
    table.Send("RdmNums#2:2:3:4:4,Two pair,Cara");
    table.Send("RdmNums#1:2:4:5:6,High Card,Bob");
    table.Send("RdmNums#3:3:6:6:6,Flush,Player7");
    // The user's throw settles and gathers before the winners come.
    ASSERT_TRUE(table.LetTimePass(3)) << casino.Finish().output;
    // The script takes its winner snapshot shortly after this line, so time has to pass before
    // ResultEnd# moves it on to the Back button.
    table.Send("dpWinner#Player7:3900");
    ASSERT_TRUE(table.LetTimePass(1)) << casino.Finish().output;
    table.Send("ResultEnd#");
    // The line follows from Back and then Yes in the leave dialog. The script waits a little
    // before it quits, which gives the client time to log that it left.
    const std::optional<std::string> leave = table.Await("close#");
    ASSERT_TRUE(leave) << casino.Finish().output;
    EXPECT_EQ(*leave, "close#G1");

    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("Leaving Game: DicePoker"), std::string::npos) << result.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "sideshow.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "winner.png"));
}

// The table connection drops in the middle of the user's turn. RETRY rejoins; the server refreshes the
// table (pot 7,300) and names the user again with a new minimum of 200: BET raises exactly that. Then a chat
// line typed with '#' goes out clean, and a received one with '#' shows whole.
TEST_F(DicePokerEndToEndLobbyPort, ARejoinMidTurnRaisesAtTheNewMinimumAndChatCarriesHashesWhole)
{
    TurnTableScript server(TurnTableScript::Game::DicePoker);
    // The peer belongs to the server script, so this is a reference to it and not a second table.
    ScriptedTablePeer& table = server.Peer();
    const std::string panel = std::string(Table) + "Panel/";
    // The two turn waits include minBet, 100 and then 200, so the second can't be met by the turn
    // from before the drop. The text 7K is the refreshed pot of 7,300 in short form.
    const std::string script = std::string() +
        "waitlog \"Connected to DicePoker\" 300\n"
        "waitlog \"stream  :NxtAct#pn:Player7,minBet:100\" 60\n"
        "waittext \"Disconnected from server\" 60\n"
        "wait 0.5\n"
        "snapshot " + (dir / "network.png").string() + "\n"
        "clicktext RETRY\n"
        "waitlog \"stream  :NxtAct#pn:Player7,minBet:200\" 60\n"
        "waittext \"7K\" 5\n"
        "wait 0.5\n"
        "snapshot " + (dir / "rejoined.png").string() + "\n"
        "click " + panel + "Bet\n"
        "waitlog \"stream  :raise#pn:Player7\" 30\n"
        "click " + Table + "Buttons/Chat\n"
        "type Canvas/Chat/PopupBG/Content/ChatInputField see you#later: ok\n"

        "click Canvas/Chat/PopupBG/Content/Send\n"
        "waittext \"part1#part2 and more\" 30\n"
        "wait 0.3\n"
        "snapshot " + (dir / "chat.png").string() + "\n"
        "quit\n";
    TableRejoinRun casino(dir, script, table, server.LobbyAnswers());
    if (!casino.AtTable()) {
        FAIL() << casino.Finish().output;
    }
    ASSERT_TRUE(server.Join(30)) << casino.Finish().output;
    server.StartRound();
    table.Send("raise#pn:Bob,br:100,chips:88900,pa:2100");
    server.UsersTurn("minBet:100,maxBet:400,show:enable");
    ASSERT_TRUE(table.LetTimePass(2)) << casino.Finish().output;
    // The drop comes only once the user's turn is out and time has passed, so the client loses the
    // connection with a turn open.
    table.Drop();

    // This is the second connection, made when the script clicks RETRY. The client must now open
    // with ReGameInit# instead of gameInit#.
    ASSERT_TRUE(table.WaitForClient()) << casino.Finish().output;
    const std::optional<std::string> rejoin = table.Await("ReGameInit#");
    ASSERT_TRUE(rejoin) << casino.Finish().output;
    EXPECT_NE(rejoin->find("tbid:T7,gid:G1,user:Player7,gdid:31"), std::string::npos) << *rejoin;
    server.Refresh(TurnTableScript::User, 20, "7300");
    server.UsersTurn("minBet:200,maxBet:800,show:enable");
    const std::optional<std::string> raise = table.Await("raise#");
    ASSERT_TRUE(raise) << casino.Finish().output;
    // The script clicks Bet without BetPlus, so the amount is the bare minimum. A raise of 100
    // would mean that the old turn's minimum had survived the rejoin.
    EXPECT_EQ(*raise, "raise#Player7:T7:1:200@0");
    // The pot grows from 7,300 to 7,500 by the user's 200.
    table.Send("raise#pn:Player7,br:200,chips:148800,pa:7500");
    ASSERT_TRUE(table.Await("raiseA#T7:1")) << casino.Finish().output;
    const std::optional<std::string> chat = table.Await("chat#");
    ASSERT_TRUE(chat) << casino.Finish().output;
    // The '#' and the ':' each become a space. The colon was already followed by one, which is why
    // two spaces stand before "ok".
    EXPECT_EQ(*chat, "chat#see you later  ok");
    // The text has a second '#' after the one that ends the command, so a client that split at
    // every '#' would lose "part2 and more", and the script's last wait would fail.
    table.Send("Chat#Bob:part1#part2 and more");

    const RunResult& result = casino.Finish();
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.find("TDr#"), std::string::npos) << "no timer drop for the turn before the drop";
    EXPECT_TRUE(std::filesystem::exists(dir / "rejoined.png"));
}

// The demonstration table is run by its start-scene option; a scene option that is no plain name is refused.
TEST(DicePokerEndToEnd, TheDemonstrationTableRunsFromTheSceneOption)
{
    TempDir dir;
    // The roll text must be inactive during the countdown and active after it, so both states are
    // checked around the wait.
    const std::string script = "waittext \"Game Starts in \" 2\n"
                               "expect Canvas/Demo/RollText inactive\n"
                               "wait 6\n"
                               "expect Canvas/Demo/RollText active\n"
                               "expect TopCanvas/StartTimePanel inactive\n"
                               "quit\n";
    CasinoRun demo(dir, script, "--fixed-step 0.02 --scene DicePokerDemo");
    const RunResult result = demo.Wait();
    EXPECT_EQ(result.status, 0) << result.output;
    // The first run has ended by now, so both can use the same directory. The script only quits,
    // so a run that accepted the path would still come to an end and fail the status check.
    CasinoRun refused(dir, "quit\n", "--scene ../scenes/DicePokerDemo");
    const RunResult refusal = refused.Wait();
    EXPECT_EQ(refusal.status, 2) << refusal.output;
    EXPECT_NE(refusal.output.find("--scene needs the name of a scene"), std::string::npos) << refusal.output;
}

} // namespace
