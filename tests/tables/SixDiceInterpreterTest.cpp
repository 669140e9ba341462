/*
 * Hands raw wire lines straight to the response interpreter, with no server or socket in between,
 * then reads the round model and the user's details to see what each line changed. The last test
 * goes the other way and checks the request text built from the user's table, game and round.
 * Lines sent within one test act on the same model and user, so their order matters: later
 * expectations rest on what earlier lines left behind. Malformed lines must end in
 * WireGrammar::Error.
 */
#include "tables/SixDiceTestWorld.h"

#include "net/WireGrammar.h"
#include "tables/sixdice/SixDiceServerResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The Six Dice interpreter on its own: lines handed to it directly, the round model read back.
class SixDiceInterpreterTest : public ::testing::Test {
protected:
    // The user's name set here is the one the winnings lines are matched against, so tests that
    // expect an entry for the user must spell it "Ann".
    SixDiceInterpreterTest()
    {
        GameModelFactory::Instance().gameData.InitSixDiceData();
        SixDiceTestWorld::User().Name("Ann");
        t.game->CurrentGameType(GameManager::GameType::SixDice);
    }

    // Dereferences the world's model without a null check, so it is only for use once the fixture
    // is built.
    SixDiceGameData& Model() { return *SixDiceTestWorld::Model(); }

    // Declared before the interpreter, so the world exists when the interpreter is constructed and
    // is destroyed after it.
    SixDiceTestWorld t;
    SixDiceServerResponse interpreter;
};

// The payload is the part after "RANDOM_NUMS#": pairs of face and how many dice show it.
struct ThrowCase {
    std::string payload;
    bool fails;
    std::vector<int> sortedFaces; // when it does not fail
};

TEST_F(SixDiceInterpreterTest, ThrowCountsBecomeFacesOrFailTheLine)
{
    // A valid line names the six faces with counts adding up to six: 1, 2, 0, 0, 1, 2 gives one 1,
    // two 2s, one 5 and two 6s. The second good case also shows that a throw replaces the previous
    // faces, since six are expected and not twelve.
    const ThrowCase cases[] = {
        {"1:0,2:0,3:6,4:0,5:0,6:0", false, {3, 3, 3, 3, 3, 3}},
        {"1:1,2:2,3:0,4:0,5:1,6:2", false, {1, 2, 2, 5, 6, 6}},
        {"1:2,2:1,3:0", true, {}},                             // three dice for six
        {"1:1,2:1,3:0,4:0,5:0,6:0", true, {}},                 // two dice for six
        {"1:4,2:3,3:0,4:0,5:0,6:0", true, {}},                 // seven dice drawn from six
        {"1:1,2:1,3:1,4:1,5:1,6:1,7:0", true, {}},             // a seventh face
        {"1:-1,2:3,3:0,4:0,5:0,6:0", true, {}},                // a negative count
        {"1:x,2:3,3:0,4:0,5:0,6:0", true, {}},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.payload);
        if (c.fails) {
            EXPECT_THROW(interpreter.ProcessResponse("RANDOM_NUMS#" + c.payload), WireGrammar::Error);
            continue;
        }
        ASSERT_NO_THROW(interpreter.ProcessResponse("RANDOM_NUMS#" + c.payload));
        // Sorting a copy keeps the check independent of the order in which the dice are stored.
        std::vector<int> faces = Model().randomNumbers;
        std::sort(faces.begin(), faces.end());
        EXPECT_EQ(faces, c.sortedFaces);
    }
}

TEST_F(SixDiceInterpreterTest, OnlineThrowsLeaveTheHotCountsAndOfflineThrowsAddToThem)
{
    // Online, the throw fills the round's own counts while the running totals stay at zero.
    interpreter.ProcessResponse("RANDOM_NUMS#1:0,2:0,3:6,4:0,5:0,6:0");
    EXPECT_EQ(Model().diceNumberOccurance, (std::array<int, 6>{0, 0, 6, 0, 0, 0}));
    EXPECT_EQ(Model().totalDiceNumberOccurance, (std::array<int, 6>{}));
    t.game->isOnline = false;
    interpreter.ProcessResponse("RANDOM_NUMS#1:0,2:0,3:6,4:0,5:0,6:0");
    EXPECT_EQ(Model().totalDiceNumberOccurance, (std::array<int, 6>{0, 0, 6, 0, 0, 0}));
    EXPECT_THROW(interpreter.ProcessResponse("HD#rdNum:1-1:3,2:5,3:5"), WireGrammar::Error);
    // The hot dice line overwrites the totals: face 3 stood at 6 from the offline throw and
    // becomes 5, where adding would give 11.
    interpreter.ProcessResponse("HD#rdNum:4-1:3,2:5,3:5,4:0,5:1,6:2");
    EXPECT_EQ(Model().totalDiceNumberOccurance, (std::array<int, 6>{3, 5, 5, 0, 1, 2}));
}

TEST_F(SixDiceInterpreterTest, WinningsNameTheUsersEntryOrNone)
{
    SixDiceTestWorld::User().InChips(5000);
    // Splitting on "&" puts Bob at position 0, an empty part at 1 and Ann at 2, yet only two
    // entries are stored, so Ann lies at list index 1 with id 2.
    interpreter.ProcessResponse("DiceWinnings#Bob@1:0~10,1&&Ann@1:0,2:30000,3:0,4:0,5:0,6:0~125000.0,40");
    ASSERT_EQ(Model().playersWinningDetails.size(), 2u);
    const PlayerDiceWinnings& ann = Model().playersWinningDetails[1];
    EXPECT_EQ(ann.id, 2); // empty parts count for the position
    EXPECT_EQ(ann.coins, "40");
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 125000);
    // The index names a position of the line, not of the list: a reader never gets another's entry.
    EXPECT_EQ(SixDiceTestWorld::User().sixDiceWinningDetailsIndex, 2);
    EXPECT_EQ(Model().UserWinnings(), nullptr);

    // Emptying the list first lets position and list index agree: Ann is alone at 0, so the lookup
    // finds her entry.
    Model().Clear();
    interpreter.ProcessResponse("DiceWinnings#Ann@1:0,2:700~1700,0");
    ASSERT_NE(Model().UserWinnings(), nullptr);
    EXPECT_EQ(Model().UserWinnings()->WinOnNumber(2), 700);
    EXPECT_EQ(Model().UserWinnings()->WinOnNumber(6), 0); // a short list reads as no win

    // A later round whose winnings do not name the user must not keep the old index.
    Model().Clear();
    // Bob's balance of 10 must not reach the user, whose chips stay at the 1700 of the round
    // before.
    interpreter.ProcessResponse("DiceWinnings#Bob@1:0,2:0,3:0,4:0,5:0,6:0~10,1");
    EXPECT_EQ(SixDiceTestWorld::User().sixDiceWinningDetailsIndex, -1);
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 1700);

    // In turn: no "@" after the name, no "~" part, a win that is not a number, and a balance that
    // is not a number.
    for (const char* bad : {"DiceWinnings#Ann~1:0", "DiceWinnings#Ann@1:0,2:5", "DiceWinnings#Ann@1:zz~1,0",
                            "DiceWinnings#Ann@1:0~lots,0"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(interpreter.ProcessResponse(bad), WireGrammar::Error);
    }
}

TEST_F(SixDiceInterpreterTest, TableTotalsPlayersNumbersAndBalances)
{
    Model().AddPlayerToTable("plN:Ann,ch:100,ps:p");
    Model().AddPlayerToTable("plN:Bob,ch:200,ps:p");
    interpreter.ProcessResponse("cummulativeAck#1:0,2:5000,3:0,4:0,5:0,6:0");
    EXPECT_EQ(Model().OpponentsBetAmountOnNumbers, (std::vector<std::string>{"0", "5000", "0", "0", "0", "0"}));
    // The six earlier amounts are dropped before reading starts, which is why two remain
    // afterwards.
    EXPECT_THROW(interpreter.ProcessResponse("cummulativeAck#1:0,2:5000"), WireGrammar::Error);
    EXPECT_EQ(Model().OpponentsBetAmountOnNumbers.size(), 2u); // what was read before the failure stays

    // Carl has no seat and is passed over without failing the line.
    interpreter.ProcessResponse("NonZeroNums#Bob~1,6&Carl~2&ann~3");
    EXPECT_EQ(Model().GetTablePlayerInfo("Bob")->betNumbers, (std::vector<int>{1, 6}));
    EXPECT_TRUE(Model().GetTablePlayerInfo("Ann")->betNumbers.empty()); // names match exactly

    // Unlike the bet numbers, balances find "Ann" from "ann"; the fraction is cut, 1500.9 to 1500,
    // and an unknown name is ignored.
    interpreter.ProcessResponse("PlayersBal#ann:1500.9&Nobody:3");
    EXPECT_EQ(Model().GetTablePlayerInfo("Ann")->chips, 1500);
    EXPECT_THROW(interpreter.ProcessResponse("PlayersBal#Bob:many"), WireGrammar::Error);
}

TEST_F(SixDiceInterpreterTest, RequestLinesCarryTheRunningStakesAsDecimalText)
{
    // Distinct values show where each field lands: "T9-4" is table and round, "G3,4,T9" is game,
    // round and table.
    UserDetails& user = SixDiceTestWorld::User();
    user.tableId = "T9";
    user.gameId = "G3";
    user.roundNumber = 4;
    // No controller: the stakes read as zeros.
    EXPECT_EQ(SixDiceServerRequest::FormatSixDiceRequest(ServerRequestBase::GameRequests::SendSixDiceBet),
              "cummulative#T9-4@1:0,2:0,3:0,4:0,5:0,6:0");
    EXPECT_EQ(SixDiceServerRequest::FormatSixDiceRequest(ServerRequestBase::GameRequests::SubmitSixDiceBetAmount),
              "submitBet#gameID:G3,4,T9@1:0,2:0,3:0,4:0,5:0,6:0");
    EXPECT_EQ(SixDiceServerRequest::FormatSixDiceRequest(ServerRequestBase::GameRequests::HotNumber), "hotDice#T9");
    EXPECT_EQ(SixDiceServerRequest::FormatSixDiceRequest(ServerRequestBase::GameRequests::ClearBet), "clearBets#T9");
    // A request with no Six Dice line of its own yields empty text rather than an error.
    EXPECT_EQ(SixDiceServerRequest::FormatSixDiceRequest(ServerRequestBase::GameRequests::StopOffline), "");
}

} // namespace
