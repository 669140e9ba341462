// The Slots lines through the real lobby interpreter, with the hooks the game manager wires at start-up.

#include "lobby/LobbyUI.h"
#include "net/LobbyServerResponseFixture.h"
#include "net/WireGrammar.h"
#include "slots/SlotsGameData.h"
#include "slots/SlotsLobbyReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lobbytest {
namespace {

using Effect = SlotsGameData::WinEffect;
using Suit = SlotsGameData::Suit;

// Three card groups are joined by "@", each a label, "&" and five codes; "~" leads to the five
// reel times. The groups become rows 0 to 2 of the grid, so h10 stands at [0][1], sc at [1][3] and
// d9 at [2][4]. The highlights expected below are worked out on this grid.
constexpr const char* Cards = "SlotCards#1&h1,h10,h11,h12,h13@2&d2,d3,jc,sc,c5@3&s7,s8,s9,c9,d9~1,2,3.5,5,7";

class SlotsLinesTest : public LobbyResponseTest {
protected:
    // The reader itself writes to this model, so a test can prepare a spin in it directly and then
    // read back what a line changed.
    SlotsGameData& Model() { return SlotsLobbyReader::Model(); }
    // A spin asks for its answer: the lines that follow belong to it.
    void AskForASpin(std::int64_t stake = 20000)
    {
        // Clearing comes first and takes the last spin's cards away: until a new SlotCards line
        // arrives, a paying result line fails.
        Model().ClearDataForNewSpin();
        Model().playedStake = stake;
        Model().answers.SpinRequested();
    }

    // Interprets a line that must fail: it throws, raises no end event.
    void ExpectFails(const std::string& line)
    {
        // An earlier line of the same name may have raised its end event already, which would make
        // the last check fail.
        events.clear();
        EXPECT_THROW(Interpret(line), WireGrammar::Error) << line;
        // The event carries the text before "#": for "SltWinAmt#lots" it would be
        // "ResponseReceivedFromLobby:SltWinAmt".
        EXPECT_FALSE(Raised("ResponseReceivedFromLobby:" + line.substr(0, line.find('#')))) << line;
    }
};

TEST_F(SlotsLinesTest, SlotCardsFillTheGridByGroupPositionOrFailWhole)
{
    AskForASpin();
    // The labels 7, 8 and 9 match no row number, so the cards can reach rows 0 to 2 only by the
    // order of the groups.
    Interpret("SlotCards#7&h1,h10,h11,h12,h13@8&d2,d3,jc,sc,c5@9&s7,s8,s9,c9,d9~1,2,3.5,5,7");
    ASSERT_TRUE(Model().slotCards);
    EXPECT_EQ((*Model().slotCards)[0][1], "h10");
    EXPECT_EQ((*Model().slotCards)[1][3], "sc");
    EXPECT_EQ((*Model().slotCards)[2][4], "d9");
    EXPECT_EQ(Model().reelTime, (std::array<float, 5>{1.0f, 2.0f, 3.5f, 5.0f, 7.0f}));
    EXPECT_TRUE(Raised("ResponseReceivedFromLobby:SlotCards"));

    // The lines break one rule each: exactly three groups, five known codes in a group, five
    // non-negative numbers as times, and a label before the cards.
    const std::vector<std::string> failing = {
        "SlotCards#1&h1,h2,h3,h4,h5@2&d1,d2,d3,d4,d5~1,2,3,4,5",                            // two groups
        "SlotCards#1&h1,h2,h3,h4,h5@2&d1,d2,d3,d4,d5@3&s1,s2,s3,s4,s5@4&c1,c2,c3,c4,c5~1,2,3,4,5",
        "SlotCards#1&h1,h2,h3,h4@2&d1,d2,d3,d4,d5@3&s1,s2,s3,s4,s5~1,2,3,4,5",              // four cards
        "SlotCards#1&h1,h2,h3,h4,h5,h6@2&d1,d2,d3,d4,d5@3&s1,s2,s3,s4,s5~1,2,3,4,5",
        "SlotCards#1&h1,h2,h3,h4,h14@2&d1,d2,d3,d4,d5@3&s1,s2,s3,s4,s5~1,2,3,4,5",          // no such card
        "SlotCards#1&h1,h2,h3,h4,h5@2&d1,d2,d3,d4,d5@3&s1,s2,s3,s4,s5~1,2,3,4",             // four times
        "SlotCards#1&h1,h2,h3,h4,h5@2&d1,d2,d3,d4,d5@3&s1,s2,s3,s4,s5~1,2,3,4,5,6",
        "SlotCards#1&h1,h2,h3,h4,h5@2&d1,d2,d3,d4,d5@3&s1,s2,s3,s4,s5~1,2,-3,4,5",
        "SlotCards#1&h1,h2,h3,h4,h5@2&d1,d2,d3,d4,d5@3&s1,s2,s3,s4,s5~1,2,x,4,5",
        "SlotCards#1&h1,h2,h3,h4,h5@2&d1,d2,d3,d4,d5@3&s1,s2,s3,s4,s5",                     // no times
        "SlotCards#h1,h2,h3,h4,h5@2&d1,d2,d3,d4,d5@3&s1,s2,s3,s4,s5~1,2,3,4,5",              // no label
    };
    for (const std::string& line : failing) {
        ExpectFails(line);
        EXPECT_EQ((*Model().slotCards)[0][0], "h1") << "a failed line writes nothing: " << line;
        // The failing lines that have a fifth time give 5 there, so a 7 can only be left from the
        // good line above.
        EXPECT_EQ(Model().reelTime[4], 7.0f) << line;
    }
}

TEST_F(SlotsLinesTest, ResultLinesHighlightCardsAndSkipLinesWithoutAHand)
{
    AskForASpin();
    Interpret(Cards);
    // Entries are split by "$", and their payline, hand and cards by "&"; the win type follows
    // "@". INVALID and ONE_PAIR leave no result, so paylines 1, 12 and 5 end up at indices 0, 1
    // and 2.
    Interpret("SlotCardsResult#1&ROYAL_FLUSH&h1,h10,h11,h12,h13$2&INVALID&$3&ONE_PAIR&c9,d9$"
              "12&THREE_OF_KIND&c9,d9,s9$5&FLUSH&jc@BIG");
    ASSERT_EQ(Model().slotLineResults.size(), 3u);
    const SlotsGameData::SlotLineResult& royal = Model().slotLineResults[0];
    EXPECT_EQ(royal.result, Suit::RoyalFlush);
    EXPECT_EQ(royal.winAmount, 0);
    EXPECT_EQ(royal.isHighlighted, (std::array<bool, 5>{true, true, true, true, true}));
    // Payline 12 is payline 1: the top row, where none of the three nines lies.
    const SlotsGameData::SlotLineResult& three = Model().slotLineResults[1];
    EXPECT_EQ(three.slotIndices, SlotsGameData::GetPatternIndices(1));
    EXPECT_EQ(three.isHighlighted, (std::array<bool, 5>{}));
    // Payline 5 (valley): h1, d3, s9, sc, h13; only exact codes light up.
    const SlotsGameData::SlotLineResult& valley = Model().slotLineResults[2];
    EXPECT_EQ(valley.slotIndices[2], (SlotsGameData::SlotIndex{2, 2}));
    // jc stands in row 1 of the third column, where the valley is down in row 2, and the valley's
    // own card from row 1 beside it is sc, a different code.
    EXPECT_EQ(valley.isHighlighted, (std::array<bool, 5>{}));
    EXPECT_EQ(Model().winType, Effect::BigWin);

    AskForASpin();
    Interpret(Cards);
    Interpret("SlotCardsResult#1&INVALID&$2&ONE_PAIR&d2,d3@None");
    EXPECT_TRUE(Model().slotLineResults.empty());
    EXPECT_EQ(Model().winType, Effect::None);

    // The lines read before a failure stay; a paying line needs the cards of its spin.
    AskForASpin();
    Interpret(Cards);
    // The first entry is complete and gets stored; the second has no cards field, so the line
    // throws with one result already in the model.
    ExpectFails("SlotCardsResult#1&STRAIGHT&h1$2&FLUSH");
    EXPECT_EQ(Model().slotLineResults.size(), 1u);
    AskForASpin();
    Interpret(Cards);
    // Here the entry is complete, but the "@" with the win type is absent.
    ExpectFails("SlotCardsResult#1&STRAIGHT&h1");
    AskForASpin();
    // No SlotCards line has come since the last request, and the cards of earlier spins do not
    // count. An INVALID entry needs no grid, so the next line passes.
    ExpectFails("SlotCardsResult#1&STRAIGHT&h1@None");
    Interpret("SlotCardsResult#1&INVALID&@None");
}

TEST_F(SlotsLinesTest, WinAndFreeSpinAmountsAreSixtyFourBit)
{
    AskForASpin();
    Interpret(Cards);
    // The fraction is cut off, not rounded.
    Interpret("SltWinAmt#2500.9");
    EXPECT_EQ(Model().winAmount, 2500);
    // Beyond single precision and beyond 32 bits the amount survives whole.
    Interpret("SltWinAmt#16777217");
    // This is 2^24 + 1, the first whole number a float cannot hold; by way of a float it would
    // arrive as 16777216.
    EXPECT_EQ(Model().winAmount, 16777217);
    Interpret("SltWinAmt#5000000000");
    EXPECT_EQ(Model().winAmount, 5000000000);
    ExpectFails("SltWinAmt#lots");
    EXPECT_EQ(Model().winAmount, 5000000000);

    Interpret("FreeSpin#20000");
    EXPECT_TRUE(Model().freeSpin);
    EXPECT_EQ(Model().previousBetAmount, 20000);
    EXPECT_TRUE(Raised("ResponseReceivedFromLobby:FreeSpin"));
}

TEST_F(SlotsLinesTest, SpinLinesInTheLobbyChangeNothing)
{
    AskForASpin();
    Interpret(Cards);
    // A spin has been requested and its cards are in, yet in this state further spin lines are
    // dropped without an error.
    manager->SetGameState(State::MainMenu);
    events.clear();
    for (const char* line : {"SlotCards#1&h2,h2,h2,h2,h2@2&h2,h2,h2,h2,h2@3&h2,h2,h2,h2,h2~1,1,1,1,1",
                             "SlotCardsResult#1&STRAIGHT&h1@BIG", "SltWinAmt#900", "FreeSpin#500"}) {
        Interpret(line);
    }
    // The dropped line had h2 in every place, so a write to any cell, this one included, would
    // show.
    EXPECT_EQ((*Model().slotCards)[0][0], "h1");
    EXPECT_TRUE(Model().slotLineResults.empty());
    EXPECT_EQ(Model().winAmount, 0);
    EXPECT_FALSE(Model().freeSpin);
    EXPECT_TRUE(Events().empty());
}

TEST_F(SlotsLinesTest, GamesListSlotsEntryFillsTheRecords)
{
    Interpret(manager->OfflineGamesDataLine());
    EXPECT_EQ(Data().autoSpinCounter, 5);
    ASSERT_EQ(Model().slotsBetData.size(), 7u);
    EXPECT_EQ(Model().slotsBetData[6], (SlotsGameData::SlotsBetData{10000, 10000, 10000}));
    EXPECT_EQ(Model().betIncrementData,
              (std::vector<SlotsGameData::SlotsBetIncrementData>{
                  {1000, 10000, 1000}, {10000, 100000, 10000}, {100000, 300000, 50000}}));
    EXPECT_EQ(Model().slotsPayouts.size(), 10u);
    EXPECT_EQ(Model().slotsPayouts.at(Suit::FiveOfAKind), "400");
    EXPECT_TRUE(manager->isSlotsRedLineEnable);
    EXPECT_EQ(SlotsLobbyReader::MinimumBets(), std::vector<std::int64_t>(7, 10000));
    // The first call returns the hook, the second runs it.
    EXPECT_EQ(LobbyUI::SlotsMinimumBets()(), std::vector<std::int64_t>(7, 10000));

    // Steps: at a range's upper bound up takes the next range, down this one; outside every range +-1.
    struct Step {
        std::int64_t bet;
        bool up;
        std::int64_t step;
    };
    // 10,000 is the top of the first range and the bottom of the second, so up gives 10,000 and
    // down 1,000. Above 300,000 and below 1,000 there is no range, which leaves a step of 1.
    for (const Step& s : {Step{10000, true, 10000}, Step{10000, false, -1000}, Step{300000, true, 1},
                          Step{100000, false, -10000}, Step{1000, false, -1}, Step{5000, true, 1000}}) {
        EXPECT_EQ(Model().GetBetIncrementValue(s.bet, s.up), s.step) << s.bet << (s.up ? " up" : " down");
    }

    // Counted from 0, the counter put in front is field 0, the leagues are 1 to 7, SltLvl is 8, r1
    // is 9 and the payouts are 10, which makes the switch field 11. The seventh league has figures
    // of its own so that its row can be told apart.
    const std::string base = "1:1~2~3,2:1~2~3,3:1~2~3,4:1~2~3,5:1~2~3,6:1~2~3,7:4~5~6,SltLvl:2,r1:1~9~1";
    SlotsLobbyReader::ReadGamesEntry("ASP_COUNTER:3," + base + ",TWO_PAIR:4~BOGUS:9");
    EXPECT_TRUE(manager->isSlotsRedLineEnable) << "without field 11 the switch keeps its value";
    // The new payouts replace the ten read before instead of joining them.
    EXPECT_EQ(Model().slotsPayouts.size(), 1u) << "an unknown hand name is skipped";
    EXPECT_EQ(Model().slotsBetData[6], (SlotsGameData::SlotsBetData{4, 5, 6}));
    SlotsLobbyReader::ReadGamesEntry("ASP_COUNTER:3," + base + ",TWO_PAIR:4,sltInvldSwitch:True");
    EXPECT_FALSE(manager->isSlotsRedLineEnable) << "only \"true\" switches the red lines on";

    // A failure keeps what the steps before it wrote: the step ranges are new, the league rows are not.
    EXPECT_THROW(SlotsLobbyReader::ReadGamesEntry("ASP_COUNTER:9,1:7~7~7,2:7~7~7,3:7~7~7,4:7~7~7,5:7~7~7,6:7~7~7,"
                                                  "7:7~7~7,SltLvl:2,r1:2~8~2,TWO_PAIR:4~TWO_PAIR:5"),
                 WireGrammar::Error);
    // The repeated TWO_PAIR is what throws, and by then the counter is already stored.
    EXPECT_EQ(Data().autoSpinCounter, 9);
    EXPECT_EQ(Model().betIncrementData, (std::vector<SlotsGameData::SlotsBetIncrementData>{{2, 8, 2}}));
    EXPECT_EQ(Model().slotsBetData[6], (SlotsGameData::SlotsBetData{4, 5, 6}));
    EXPECT_THROW(SlotsLobbyReader::ReadGamesEntry("ASP_COUNTER:3,1:1~2"), WireGrammar::Error);
}

TEST(SlotsModel, WinTypeTextsAndPaylines)
{
    struct Row {
        const char* text;
        Effect effect;
    };
    SlotsGameData model;
    // One model serves all rows, so None straight after MegaWin shows that an unknown text resets
    // the effect. Upper and lower case count the same.
    for (const Row& row : {Row{"BigWin", Effect::BigWin}, Row{"BIG", Effect::BigWin}, Row{"huge", Effect::HugeWin},
                           Row{"Mega", Effect::MegaWin}, Row{"FreeSpins", Effect::None}, Row{"WIN", Effect::None},
                           Row{"", Effect::None}}) {
        model.SetWinType(row.text);
        EXPECT_EQ(model.winType, row.effect) << row.text;
    }
    // Writes one digit per column, the row the payline crosses there: "21012" starts at the
    // bottom, reaches the top in the middle column and comes down again.
    auto rows = [](std::int32_t id) {
        std::string text;
        for (const SlotsGameData::SlotIndex& at : SlotsGameData::GetPatternIndices(id)) {
            text += std::to_string(at.rowIndex);
        }
        return text;
    };
    EXPECT_EQ(rows(4), "21012");
    EXPECT_EQ(rows(6), "10001");
    EXPECT_EQ(rows(9), "22100");
    EXPECT_EQ(rows(0), "00000");
    // INVALID has no suit of its own: it reads as OnePair, whose multiplier is 0.
    EXPECT_EQ(SlotsGameData::GetSuit("INVALID"), Suit::OnePair);
    EXPECT_EQ(SlotsGameData::Multiplier(Suit::FiveOfAKind), 400);
    EXPECT_EQ(SlotsGameData::Multiplier(Suit::OnePair), 0);
}

} // namespace
} // namespace lobbytest
