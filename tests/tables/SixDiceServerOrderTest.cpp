#include "tables/SixDiceTestWorld.h"

#include "core/PopupWindow.h"
#include "support/ScriptedTableServer.h"
#include "tables/ChipMovement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using GameState = MiniGameManager::GameState;

// The chips a player sees on the table: every shown chip under the table's chip holder.
int ChipsShown(HeadlessWorld& world)
{
    int shown = 0;
    if (eng::Object* holder = world.Find(std::string(SixDiceTestWorld::Table) + "ChipHolder")) {
        for (const auto& chip : holder->Children()) {
            shown += chip->ActiveInHierarchy() ? 1 : 0;
        }
    }
    return shown;
}

// The chips lying in the six piles.
int ChipsInPiles(const SixDiceTableView& view)
{
    int piled = 0;
    for (int spot = 0; spot < 6 && view.chipMovement != nullptr; ++spot) {
        if (const ChipMovement::BetRegion* region = view.chipMovement->Region(spot)) {
            piled += region->chipCount;
        }
    }
    return piled;
}

// The real table screen against a scripted Six Dice server on 127.0.0.1, with the server's lines in the
// orders a real server can send them: a rejoin's "Refresh" with the user's stake, throws and winnings that
// the rules cannot make, more players than seats.
class SixDiceServerOrderTest : public ::testing::Test {
protected:
    static constexpr const char* Level =
        "GID:1001,ante:2000,bet1:10000,bet2:20000,bet3:50000,bet4:0,PL:5,MAX_BT:500000,maxRounds:0,entryAmt:0,LVL:1,"
        "LG:Bronze";

    SixDiceServerOrderTest()
    {
        SixDiceTestWorld::User().Name("Ann");
        SixDiceTestWorld::User().Chips(600000);
        SixDiceTestWorld::User().loginAckSessionId = "sessionsecret42";
        table.AnswerHeartbeats();
    }
    ~SixDiceServerOrderTest() override { table.Server().AllowUnread(); }

    void Send(const std::string& line) { table.Deliver(t.world, line); }
    std::string Expect(const std::string& pattern) { return table.ExpectMatch(t.world, pattern); }

    // Joins the level served here (its chips as the games list gives them) and takes the table.
    void Join(const std::string& level = Level)
    {
        GameModelFactory& models = GameModelFactory::Instance();
        auto& levels = models.gameData.gameBetData[GameManager::GameType::SixDice];
        levels.emplace_back("SixDice", std::to_string(table.Port()), "127.0.0.1", level);
        t.game->CurrentGameType(GameManager::GameType::SixDice);
        t.game->gameBetData = std::make_unique<GameBetData>(levels.back());
        t.game->JoinGame(0);
        ASSERT_TRUE(table.Server().WaitForClient());
        Expect(R"(gameInit#.*)");
        Send("gameInitA#tbid:77,gid:G1,gTime:20");
    }

    // A rejoin's answer: the round runs with `seconds` of betting left and Ann's stakes as `annCards`.
    void Refresh(std::int64_t annChips, const std::string& annCards, int seconds = 12)
    {
        Send("Refresh#gid:G1-rdNum:1~pos:1,plN:Ann,ch:" + std::to_string(annChips) +
             ",co:5,ps:p,picId:3,lv:4,lg:Gold,usrCards:" + annCards +
             "$pos:2,plN:Bob,ch:90000,co:1,ps:p,picId:5,lv:2,lg:Bronze,usrCards:5^20000&~actUsr:NA,time:" +
             std::to_string(seconds) + ",prize:0");
    }

    void StartRound(int round, std::int64_t annChips)
    {
        Send("Start#gid:G1-rdNum:" + std::to_string(round) + "~pos:1,plN:Ann,ch:" + std::to_string(annChips) +
             ",co:5,ps:p,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:90000,co:1,ps:p,picId:5,lv:2,lg:Bronze~actUsr:NA,"
             "prize:0.0");
    }

    std::int64_t Pile(int number) const
    {
        const ChipMovement::BetRegion* region = SixDiceTestWorld::View()->chipMovement->Region(number - 1);
        return region != nullptr ? region->betAmount : -1;
    }

    // A dialog with the text is queued.
    static bool DialogQueued(const std::string& text)
    {
        for (const PopupWindow* dialog : PopupQueueManager::Instance()->Dialogs()) {
            if (dialog->message == text) {
                return true;
            }
        }
        return false;
    }

    // A rejoin's refresh names 6 s of betting left (after the round's own window ran for 2 s when
    // `countdownRan`); the heartbeat answer `answer` comes 3 s in. The window ends 6 s after the refresh,
    // and a tap after that is refused on the screen.
    void ExpectRejoinWindowOfSixSeconds(bool countdownRan, const std::string& answer)
    {
        Join();
        if (countdownRan) {
            Send("Stime#tbID:77,leftTime:5");
            Expect("PS#");
            StartRound(1, 110000);
            ASSERT_TRUE(t.Click("Table/Numbers/3"));
            Expect(R"(cummulative#77-1@1:0,2:0,3:10000,4:0,5:0,6:0)");
            t.world.Advance(2.0);
        }
        Refresh(100000, "3^10000&", 6);
        ASSERT_EQ(t.State(), GameState::BettingTime) << "the refresh opens the betting for its 6 s";
        t.world.Advance(3.0);
        Send(answer);
        t.world.Advance(2.0);
        EXPECT_EQ(t.State(), GameState::BettingTime) << "5 s into a 6 s window";
        t.world.Advance(1.8);
        EXPECT_EQ(t.State(), GameState::WaitingForRandomNumbers) << "6.8 s into a 6 s window";
        const std::int64_t before = SixDiceTestWorld::User().InChips();
        t.Click("Table/Numbers/1");
        EXPECT_EQ(SixDiceTestWorld::User().InChips(), before);
        EXPECT_EQ(SixDiceTestWorld::Controller()->sixDiceBetDetails[1], 0);
        EXPECT_EQ(t.Label("Table/BetPlaced/BetAmountPlaced"), "10K");
        EXPECT_FALSE(t.world.LogContains("on number :1"));
    }

    // Round 1's window (18 s) runs out; "G#rTime:2" comes after it (or in the countdown before round 2 when
    // `inTheCountdown`); round 2's window then runs whole though a bare answer comes in it.
    void ExpectTheNextWindowWholeAfterASpentTime(bool inTheCountdown)
    {
        Join();
        Send("Stime#tbID:77,leftTime:5");
        Expect("PS#");
        StartRound(1, 110000);
        ASSERT_EQ(t.State(), GameState::BettingTime);
        ASSERT_TRUE(t.AdvanceUntil([this] { return t.State() == GameState::WaitingForRandomNumbers; }, 20.0));
        if (!inTheCountdown) {
            Send("G#rTime:2");
        }
        Send("RANDOM_NUMS#1:1,2:1,3:1,4:1,5:1,6:1");
        Send("DiceWinnings#Ann@1:0,2:0,3:0,4:0,5:0,6:0~110000,5&Bob@1:0,2:0,3:0,4:0,5:0,6:0~90000,1");
        Send("ResultEnd#");
        Send("resultTime#tbID:5");
        ASSERT_EQ(t.State(), GameState::WaitingToStart);
        if (inTheCountdown) {
            Send("G#rTime:2");
        }
        EXPECT_EQ(GameModelFactory::Instance().gameData.refreshGameTime, 0) << "the spent time is not kept";
        StartRound(2, 110000);
        ASSERT_EQ(t.State(), GameState::BettingTime);
        Send("G#");
        t.world.Advance(5.0);
        EXPECT_EQ(t.State(), GameState::BettingTime) << "5 s into an 18 s window";
        ASSERT_TRUE(t.Click("Table/Numbers/2"));
        Expect(R"(cummulative#77-2@1:0,2:10000,3:0,4:0,5:0,6:0)");
    }

    ScriptedTableServer table;
    SixDiceTestWorld t;
};

TEST_F(SixDiceServerOrderTest, ARejoinsRestoredStakeIsATappedStakeThatClearGivesBack)
{
    Join();
    Refresh(40000, "3^10000&");
    ASSERT_EQ(t.State(), GameState::BettingTime);
    // The stake shows as a tapped one: its number's label, the total, the pile. Bob's stake is not Ann's.
    EXPECT_EQ(t.Label("Table/Numbers/3/BetAmount/UserBet/Text"), "10K");
    EXPECT_EQ(t.Label("Table/Numbers/5/BetAmount/UserBet/Text"), "0");
    EXPECT_EQ(t.Label("Table/BetPlaced/BetAmountPlaced"), "10K");
    EXPECT_EQ(Pile(3), 10000);
    EXPECT_EQ(Pile(5), 0);
    t.world.Advance(1.0);
    EXPECT_EQ(ChipsShown(t.world), ChipsInPiles(*SixDiceTestWorld::View()));

    ASSERT_TRUE(t.Click("Table/ClearBet"));
    Expect("clearBets#77");
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 50000);
    EXPECT_EQ(t.Label("Table/BetPlaced/BetAmountPlaced"), "-");
    t.world.Advance(1.5);
    EXPECT_EQ(t.Label("Players/Ann/Chips"), "50K");
    EXPECT_EQ(ChipsShown(t.world), 0);

    ASSERT_TRUE(t.Click("Table/BetChips/10000"));
    ASSERT_TRUE(t.Click("Table/Numbers/6"));
    Expect(R"(cummulative#77-1@1:0,2:0,3:0,4:0,5:0,6:10000)");
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 40000);
    EXPECT_EQ(t.Label("Table/BetPlaced/BetAmountPlaced"), "10K");
}

TEST_F(SixDiceServerOrderTest, ARestoredStakeCountsTowardsTheTableMaximum)
{
    Join();
    Refresh(100000, "3^490000&");
    ASSERT_EQ(t.State(), GameState::BettingTime);
    ASSERT_TRUE(t.Click("Table/BetChips/20000"));
    ASSERT_TRUE(t.Click("Table/Numbers/1"));
    EXPECT_TRUE(DialogQueued("You can bet 500K amount maximum!"));
    EXPECT_EQ(SixDiceTestWorld::Controller()->sixDiceBetDetails[1], 0);
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 100000);
}

// A refresh in the middle of the user's own betting (a reconnection) names the stake already on the
// table: it is shown once, not added to what lies there.
TEST_F(SixDiceServerOrderTest, ARefreshOfTheStakeAlreadyTappedKeepsOneStake)
{
    Join();
    Send("Stime#tbID:77,leftTime:5");
    Expect("PS#");
    StartRound(1, 60000);
    ASSERT_TRUE(t.Click("Table/Numbers/2"));
    Expect(R"(cummulative#77-1@1:0,2:10000,3:0,4:0,5:0,6:0)");
    Refresh(50000, "2^10000&");
    EXPECT_EQ(t.Label("Table/BetPlaced/BetAmountPlaced"), "10K");
    EXPECT_EQ(Pile(2), 10000);
    EXPECT_EQ(SixDiceTestWorld::View()->chipMovement->Region(1)->chipCount, 1);
    EXPECT_EQ(SixDiceTestWorld::Controller()->sixDiceBetDetails[2], 10000);
    EXPECT_EQ(t.Label("Table/Numbers/2/BetAmount/UserBet/Text"), "10K");
}

// Online, the third round's two taps on one number within a frame: the re-laid pile is all that shows, and
// nothing stays on the number into the next countdown.
TEST_F(SixDiceServerOrderTest, TwoTapsInAFrameOfTheThirdRoundLeaveNoChipOutsideAPile)
{
    Join();
    for (int round = 1; round <= 3; ++round) {
        Send("Stime#tbID:77,leftTime:5");
        Expect(round == 1 ? "PS#" : "NG#");
        StartRound(round, 200000);
        t.world.Advance(1.0);
        auto* number = t.world.Find("Canvas/SixDiceTable/Table/Numbers/3")->GetComponent<eng::Button>();
        ASSERT_TRUE(number->Press());
        if (round == 3) {
            ASSERT_TRUE(number->Press());
        }
        t.world.Step();
        Expect(R"(cummulative#77-\d+@1:0,2:0,3:10000,4:0,5:0,6:0)");
        if (round < 3) {
            // A second pile, so the third round's pool holds more than the chip it takes back.
            ASSERT_TRUE(t.Click("Table/Numbers/4"));
            Expect(R"(cummulative#77-\d+@1:0,2:0,3:10000,4:10000,5:0,6:0)");
        } else {
            Expect(R"(cummulative#77-3@1:0,2:0,3:20000,4:0,5:0,6:0)");
            t.world.Advance(1.0);
            EXPECT_EQ(ChipsShown(t.world), ChipsInPiles(*SixDiceTestWorld::View()));
            EXPECT_EQ(Pile(3), 20000);
        }
        t.PumpUntil([&] { return t.State() == GameState::WaitingForRandomNumbers; });
        Send("RANDOM_NUMS#1:0,2:0,3:3,4:0,5:3,6:0");
        Send("DiceWinnings#Ann@1:0,2:0,3:50000,4:0,5:0,6:0~250000,5&Bob@1:0,2:0,3:0,4:0,5:0,6:0~90000,1");
        t.world.Advance(6.0); // the win counted up and the chips sent
        Send("ResultEnd#");
        Send("resultTime#17426:5");
        t.world.Advance(1.0);
        EXPECT_EQ(ChipsShown(t.world), 0) << "round " << round;
    }
}

TEST_F(SixDiceServerOrderTest, ChipsNotAboveZeroAreLeftOutOfTheLevel)
{
    Join("GID:1001,ante:2000,bet1:10000,bet2:-50000,bet3:0,bet4:0,PL:5,MAX_BT:500000,maxRounds:0,entryAmt:0,LVL:1,"
         "LG:Bronze");
    EXPECT_TRUE(t.world.LogContains("bet2:-50000"));
    EXPECT_FALSE(t.Shown("Canvas/SixDiceTable/Table/BetChips/-50000"));
    EXPECT_FALSE(t.Shown("Canvas/SixDiceTable/Table/BetChips/0"));
    Send("Stime#tbID:77,leftTime:5");
    Expect("PS#");
    StartRound(1, 248000);
    EXPECT_FALSE(t.Click("Table/BetChips/-50000"));
    EXPECT_FALSE(t.Click("Table/BetChips/0"));
    ASSERT_TRUE(t.Click("Table/Numbers/4"));
    ASSERT_TRUE(t.Click("Table/Numbers/4"));
    Expect(R"(cummulative#77-1@1:0,2:0,3:0,4:10000,5:0,6:0)");
    Expect(R"(cummulative#77-1@1:0,2:0,3:0,4:20000,5:0,6:0)");
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 228000);
}

TEST_F(SixDiceServerOrderTest, ThrowsAndBalancesTheRulesCannotMakeAreRefused)
{
    Join();
    Send("Stime#tbID:77,leftTime:5");
    Expect("PS#");
    StartRound(1, 60000);
    t.PumpUntil([&] { return t.State() == GameState::WaitingForRandomNumbers; });

    Send("RANDOM_NUMS#1:1,2:1,3:0,4:0,5:0,6:0");
    EXPECT_EQ(t.State(), GameState::WaitingForRandomNumbers);
    EXPECT_TRUE(t.world.LogContains("fewer dice"));
    Send("RANDOM_NUMS#1:1,2:1,3:1,4:1,5:1,6:1");
    EXPECT_EQ(t.State(), GameState::DiceRoll);

    Send("DiceWinnings#Ann@1:0,2:0,3:0,4:0,5:0,6:0~-5000,5&Bob@1:0,2:0,3:0,4:0,5:0,6:0~88000,1");
    EXPECT_EQ(t.State(), GameState::DiceRoll);
    EXPECT_NE(t.Label("Players/Ann/Chips"), "-5,000");
    Send("DiceWinnings#Ann@1:0,2:0,3:0,4:0,5:0,6:0~60000,5&Bob@1:0,2:0,3:0,4:0,5:0,6:0~88000,1");
    EXPECT_EQ(t.State(), GameState::DiceWinnings);
    EXPECT_EQ(t.Label("Players/Bob/Chips"), "88K");
    // A corrected repeat moves the label with the model.
    Send("DiceWinnings#Bob@1:0,2:0,3:0,4:0,5:0,6:0~86000,1");
    EXPECT_EQ(t.Label("Players/Bob/Chips"), "86K");
}

TEST_F(SixDiceServerOrderTest, TheUserSitsInSeatZeroWhateverHisPlaceInALongList)
{
    Join();
    std::string records;
    for (const char* name : {"P0", "P1", "P2", "P3", "P4", "P5"}) {
        records += std::string("pos:1,plN:") + name + ",ch:70000,co:1,ps:w,picId:1,lv:1,lg:Bronze$";
    }
    records += "pos:7,plN:Ann,ch:55000,co:5,ps:w,picId:3,lv:4,lg:Gold";
    Send("Seats#" + records);
    eng::Object* seats = t.world.Find("Canvas/SixDiceTable/Players");
    ASSERT_NE(seats, nullptr);
    std::vector<std::string> names;
    for (const auto& seat : seats->Children()) {
        names.push_back(seat->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "P0", "P1", "P2", "P3"}));
    EXPECT_EQ(t.Label("Players/Ann/Chips"), "55K");
}

// A rejoin's betting window is the table's: the refresh's time left opens it once, whatever countdown ran
// before it, and no later heartbeat answer stretches it.
TEST_F(SixDiceServerOrderTest, ARejoinsWindowIsNotSetBackByABareHeartbeatAnswer)
{
    ExpectRejoinWindowOfSixSeconds(false, "G#");
}

TEST_F(SixDiceServerOrderTest, ARejoinsWindowIsNotStretchedByAHeartbeatAnswerNamingMoreTime)
{
    ExpectRejoinWindowOfSixSeconds(false, "G#rTime:20");
}

TEST_F(SixDiceServerOrderTest, ARefreshDuringTheRoundsOwnWindowKeepsTheBettingOpenForItsTime)
{
    ExpectRejoinWindowOfSixSeconds(true, "G#");
}

// A heartbeat answer naming time is the time of the window running when the table wrote it. One that comes
// after the round's window closed, or during the countdown before the next round, is spent: the next
// round's window runs its whole time, and a bare answer in it does not cut it.
TEST_F(SixDiceServerOrderTest, AHeartbeatTimeAfterTheWindowClosedDoesNotCutTheNextWindow)
{
    ExpectTheNextWindowWholeAfterASpentTime(false);
}

TEST_F(SixDiceServerOrderTest, AHeartbeatTimeInTheCountdownDoesNotCutTheNextWindow)
{
    ExpectTheNextWindowWholeAfterASpentTime(true);
}

// Amounts no table can hold are refused whole: a negative balance in "FinalAmount" or "PlayersBal", a
// balance beyond the 64-bit range in "DiceWinnings"; the labels keep the last sound value.
TEST_F(SixDiceServerOrderTest, AmountsNoTableHoldsAreRefused)
{
    Join();
    Send("Stime#tbID:77,leftTime:5");
    Expect("PS#");
    StartRound(1, 60000);
    Send("FinalAmount#Ann:58000,Bob:88000@2000");
    ASSERT_EQ(SixDiceTestWorld::User().InChips(), 58000);
    t.world.Advance(1.0);
    ASSERT_EQ(t.Label("Players/Ann/Chips"), "58K");

    Send("FinalAmount#Ann:-7000,Bob:86000@2000");
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 58000);
    Send("FinalAmount#Ann:56000@-2000");
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 58000);
    t.world.Advance(1.0);
    EXPECT_EQ(t.Label("Players/Ann/Chips"), "58K");
    EXPECT_EQ(t.Label("Players/Bob/Chips"), "88K");

    Send("PlayersBal#Bob:-3");
    Send("PlayersBal#Bob:70000&Ann:-1");
    EXPECT_EQ(t.Label("Players/Bob/Chips"), "88K");

    t.PumpUntil([&] { return t.State() == GameState::WaitingForRandomNumbers; });
    Send("RANDOM_NUMS#1:1,2:1,3:1,4:1,5:1,6:1");
    Send("DiceWinnings#Ann@1:0,2:0,3:0,4:0,5:0,6:0~1e30,5&Bob@1:0,2:0,3:0,4:0,5:0,6:0~88000,1");
    EXPECT_EQ(t.State(), GameState::DiceRoll);
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 58000);
    Send("DiceWinnings#Ann@1:0,2:0,3:0,4:0,5:0,6:0~-5,5");
    Send("DiceWinnings#Ann@1:0,2:0,3:0,4:0,5:0,6:0~57000,5");
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 57000);
    t.world.Advance(2.0);
    EXPECT_EQ(t.Label("Players/Ann/Chips"), "57K");
}

// A tap refused for too few chips with a stake on the table: the dialog shows at the tap, takes the back
// key, and goes at the round's end once the won round covers the next one.
TEST_F(SixDiceServerOrderTest, ARefusedTapsDialogGoesWhenTheWonRoundCoversTheNext)
{
    Join();
    Send("Seats#pos:1,plN:Ann,ch:17000,co:5,ps:w,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:90000,co:1,ps:w,picId:5,lv:2,"
         "lg:Bronze");
    Send("Stime#tbID:77,leftTime:5");
    Expect("PS#");
    StartRound(1, 17000);
    Send("FinalAmount#Ann:15000,Bob:88000@2000");
    ASSERT_TRUE(PopupQueueManager::Instance()->Dialogs().empty());
    ASSERT_TRUE(t.Click("Table/Numbers/3"));
    Expect(R"(cummulative#77-1@1:0,2:0,3:10000,4:0,5:0,6:0)");
    ASSERT_TRUE(t.Click("Table/Numbers/4"));
    ASSERT_TRUE(DialogQueued("Your balance is insufficient to continue"));
    EXPECT_TRUE(PopupQueueManager::Instance()->Dialogs().front()->IsVisible) << "the dialog shows at the tap";
    EXPECT_NE(PopupQueueManager::Instance()->Dialogs().front()->backRule, PopupWindow::BackRule::Kept)
        << "a stake lies on the table";

    t.PumpUntil([&] { return t.State() == GameState::WaitingForRandomNumbers; });
    Send("RANDOM_NUMS#1:0,2:0,3:3,4:0,5:3,6:0");
    Send("DiceWinnings#Ann@1:0,2:0,3:50000,4:0,5:0,6:0~106000,5&Bob@1:0,2:0,3:0,4:0,5:0,6:0~90000,1");
    EXPECT_TRUE(DialogQueued("Your balance is insufficient to continue"));
    Send("ResultEnd#");
    t.world.Advance(1.0);
    EXPECT_FALSE(DialogQueued("Your balance is insufficient to continue")) << "106K cover the next round";
    Send("resultTime#17426:5");
    Expect("NG#");
    StartRound(2, 106000);
    ASSERT_EQ(t.State(), GameState::BettingTime);
    EXPECT_TRUE(PopupQueueManager::Instance()->Dialogs().empty());
    t.world.App().GetInput().FeedBack();
    t.world.Advance(0.5);
    ASSERT_FALSE(PopupQueueManager::Instance()->Dialogs().empty());
    EXPECT_EQ(PopupQueueManager::Instance()->Dialogs().front()->title, "Leave Table") << "the first BACK";
}


} // namespace
