#include "tables/SixDiceTestWorld.h"

#include "support/ScriptedTableServer.h"

#include <gtest/gtest.h>

#include <limits>

#include <chrono>
#include <string>

namespace {

using GameState = MiniGameManager::GameState;

// The real table screen against a scripted Six Dice server on 127.0.0.1: lines cross a real connection
// and are interpreted one per frame, as in a game.
class SixDiceProtocolTest : public ::testing::Test {
protected:
    SixDiceProtocolTest()
    {
        SixDiceTestWorld::User().Name("Ann");
        SixDiceTestWorld::User().Chips(50000);
        SixDiceTestWorld::User().loginAckSessionId = "sessionsecret42";
        table.AnswerHeartbeats();
    }
    ~SixDiceProtocolTest() override { table.Server().AllowUnread(); }

    // Sends a server line and runs frames until the client has interpreted it.
    void Send(const std::string& line)
    {
        table.Deliver(t.world, line);
    }
    // Runs frames until the client has sent its next line, which must match.
    std::string Expect(const std::string& pattern)
    {
        return table.ExpectMatch(t.world, pattern);
    }

    void JoinAndSeat()
    {
        t.JoinOnline(table.Port());
        ASSERT_TRUE(table.Server().WaitForClient());
        Expect(R"(gameInit#gdid:1001,sid:sessionsecret42,attab:50000,clientver:23\.0,apiver:3\.0)");
        Send("gameInitA#tbid:T7,gid:G1,gTime:6");
        Send("Seats#pos:1,plN:Ann,ch:50000,co:5,ps:w,gd:f,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:10000,co:1,ps:w,gd:m,picId:5,lv:2,lg:Bronze");
    }

    void StartRound(int round, std::int64_t annChips, std::int64_t bobChips)
    {
        Send("Start#gid:G1-rdNum:" + std::to_string(round) + "~pos:1,plN:Ann,ch:" + std::to_string(annChips) +
             ",co:5,ps:p,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:" + std::to_string(bobChips) +
             ",co:1,ps:p,picId:5,lv:2,lg:Bronze~actUsr:NA,prize:0.0");
        Send("FinalAmount#Ann:" + std::to_string(annChips - 2000) + ",Bob:" + std::to_string(bobChips - 2000) + "@2000");
    }

    ScriptedTableServer table;
    SixDiceTestWorld t;
};

TEST_F(SixDiceProtocolTest, TwoRoundsWithStakesThrowsAndWinnings)
{
    JoinAndSeat();
    EXPECT_EQ(SixDiceTestWorld::User().tableId, "T7");
    EXPECT_EQ(t.world.Find("Canvas/SixDiceTable/Players")->GetChild(1)->Name(), "Bob");

    // Round 1: the countdown asks for the first round 4 s before its end.
    Send("Stime#tbID:T7,leftTime:5");
    EXPECT_EQ(t.State(), GameState::WaitingToStart);
    Expect("PS#");
    StartRound(1, 50000, 10000);
    ASSERT_EQ(t.State(), GameState::BettingTime);
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 48000);

    ASSERT_TRUE(t.Click("Table/BetChips/20000"));
    ASSERT_TRUE(t.Click("Table/Numbers/2"));
    Expect(R"(cummulative#T7-1@1:0,2:20000,3:0,4:0,5:0,6:0)");
    ASSERT_TRUE(t.Click("Table/Numbers/5"));
    Expect(R"(cummulative#T7-1@1:0,2:20000,3:0,4:0,5:20000,6:0)");
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 8000);
    EXPECT_EQ(t.Label("Table/BetPlaced/BetAmountPlaced"), "40K");

    Send("cummulativeAck#1:0,2:30000,3:0,4:0,5:20000,6:0");
    EXPECT_EQ(SixDiceTestWorld::Model()->OpponentsBetAmountOnNumbers,
              (std::vector<std::string>{"0", "30000", "0", "0", "20000", "0"}));
    EXPECT_EQ(t.Label("Table/Numbers/2/BetAmount/UserBet/Text"), "20K");
    EXPECT_EQ(t.Label("Table/Numbers/2/BetAmount/OpponentBet/Text"), "30K");
    Send("NonZeroNums#Ann~2,5&Bob~2");
    EXPECT_TRUE(t.Shown("Canvas/SixDiceTable/Players/Bob/Numbers/2/Highlight"));
    EXPECT_FALSE(t.Shown("Canvas/SixDiceTable/Players/Bob/Numbers/5/Highlight"));

    // The betting window (6 - 2 s) closes; then the throw with given counts.
    t.PumpUntil([&] { return t.State() == GameState::WaitingForRandomNumbers; });
    Send("RANDOM_NUMS#1:0,2:3,3:1,4:0,5:2,6:0");
    EXPECT_EQ(t.State(), GameState::DiceRoll);
    std::vector<int> faces = SixDiceTestWorld::Model()->randomNumbers;
    std::sort(faces.begin(), faces.end());
    EXPECT_EQ(faces, (std::vector<int>{2, 2, 2, 3, 5, 5}));

    Send("DiceWinnings#Ann@1:0,2:100000,3:0,4:0,5:60000,6:0~168000.0,40&Bob@1:0,2:50000,3:0,4:0,5:0,6:0~58000,3");
    EXPECT_EQ(t.State(), GameState::DiceWinnings);
    EXPECT_EQ(SixDiceTestWorld::User().sixDiceWinningDetailsIndex, 0);
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 168000);
    EXPECT_EQ(t.Label("Players/Bob/Chips"), "58K");
    EXPECT_TRUE(t.Shown("Canvas/SixDiceTable/Table/Numbers/2/WinEffect"));
    EXPECT_TRUE(t.Shown("Canvas/SixDiceTable/Table/Numbers/5/WinEffect"));
    EXPECT_TRUE(t.Shown("EffectsCamera/BigWin")); // three dice showed a won number
    Send("PlayersBal#Ann:168000&bob:58000.7");
    EXPECT_EQ(SixDiceTestWorld::Model()->GetTablePlayerInfo("Bob")->chips, 58000);
    Send("ResultEnd#");
    EXPECT_EQ(t.State(), GameState::RoundEnd);

    // Round 2: "NG#" now; the stakes start again from zero; winnings that name only Bob leave Ann's.
    Send("resultTime#17426:5");
    Expect("NG#");
    StartRound(2, 168000, 58000);
    ASSERT_TRUE(t.Click("Table/BetChips/10000"));
    ASSERT_TRUE(t.Click("Table/Numbers/1"));
    Expect(R"(cummulative#T7-2@1:10000,2:0,3:0,4:0,5:0,6:0)");
    ASSERT_TRUE(t.Click("Table/ClearBet"));
    Expect("clearBets#T7");
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 166000);
    ASSERT_TRUE(t.Click("Table/Numbers/4"));
    Expect(R"(cummulative#T7-2@1:0,2:0,3:0,4:10000,5:0,6:0)");
    ASSERT_TRUE(t.Click("Buttons/HotDiceBtn"));
    Expect("hotDice#T7");
    Send("HD#rdNum:2-1:3,2:5,3:5,4:0,5:1,6:2");
    EXPECT_EQ(t.world.Find("TopCanvas/HotNumbersPanel/BG/Panel/Row3/Text")->GetComponent<eng::Text>()->GetText(), "3");
    t.PumpUntil([&] { return t.State() == GameState::WaitingForRandomNumbers; });
    Send("RANDOM_NUMS#1:1,2:1,3:1,4:1,5:1,6:1");
    Send("DiceWinnings#Bob@1:0,2:0,3:0,4:0,5:0,6:0~56000,3");
    EXPECT_EQ(SixDiceTestWorld::User().sixDiceWinningDetailsIndex, -1);
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 156000);
    EXPECT_FALSE(t.Shown("EffectsCamera/YouWon"));
    Send("ResultEnd#");
    EXPECT_EQ(t.State(), GameState::RoundEnd);
}

TEST_F(SixDiceProtocolTest, MalformedSixDiceLinesAreDroppedAndTheTableGoesOn)
{
    JoinAndSeat();
    Send("Stime#tbID:T7,leftTime:5");
    Expect("PS#");
    StartRound(1, 50000, 10000);
    t.PumpUntil([&] { return t.State() == GameState::WaitingForRandomNumbers; });
    Send("RANDOM_NUMS#1:4,2:3,3:0,4:0,5:0,6:0"); // seven dice for six
    EXPECT_EQ(t.State(), GameState::WaitingForRandomNumbers);
    EXPECT_TRUE(t.world.LogContains("more dice than the line lists"));
    Send("RANDOM_NUMS#1:6,2:0,3:0,4:0,5:0,6:0");
    EXPECT_EQ(t.State(), GameState::DiceRoll);
}

// Each of these once wrapped: a balance at the top of 64 bits plus the ante, a round number at the top of
// 32 bits plus one, a betting time at the bottom of 32 bits minus the closing margin.
TEST_F(SixDiceProtocolTest, NumbersAtTheEndsOfTheirRangesSaturateInsteadOfWrapping)
{
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    t.JoinOnline(table.Port());
    ASSERT_TRUE(table.Server().WaitForClient());
    Expect(R"(gameInit#.*)");
    Send("gameInitA#tbid:T7,gid:G1,gTime:-2147483648");
    Send("Seats#pos:1,plN:Ann,ch:50000,co:5,ps:w,gd:f,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:10000,co:1,ps:w,gd:m,picId:5,lv:2,lg:Bronze");
    Send("Stime#tbID:T7,leftTime:5");
    Expect("PS#");
    StartRound(std::numeric_limits<std::int32_t>::max(), top, 10000);
    Send("FinalAmount#Ann:" + std::to_string(top) + ",Bob:8000@2000");
    const GameTablePlayerInfo* ann = GameModelFactory::Instance().gameData.GetDiceGamesData()->GetTablePlayerInfo("Ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->chips, top);
    // No betting window of about -2^31 s opens, and none of about +2^31 s either.
    ASSERT_NE(SixDiceTestWorld::View(), nullptr);
    EXPECT_EQ(SixDiceTestWorld::View()->bettingWindowSeconds, 0.0f);
    t.world.Advance(2.0);
    EXPECT_EQ(SixDiceTestWorld::User().roundNumber, std::numeric_limits<std::int32_t>::max());

    Send("Stime#tbID:T7,leftTime:5");
    EXPECT_EQ(SixDiceTestWorld::User().roundNumber, std::numeric_limits<std::int32_t>::max());
    EXPECT_NE(SixDiceTestWorld::Controller(), nullptr);
}

} // namespace
