#include "tables/InBetweenTestWorld.h"

#include "core/MiscHelper.h"
#include "core/PopupQueueManager.h"
#include "tables/GameServerRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GameState = MiniGameManager::GameState;
using GameRequests = ServerRequestBase::GameRequests;

// The real In Between table offline, its dealer dealing the cards a test puts on top of the deck.
class InBetweenOfflineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.EnterOffline());
        // The deck is built at the join; the first deal comes 8.5 s later.
        ASSERT_TRUE(t.AdvanceUntil([] { return InBetweenTestWorld::Dealer() != nullptr &&
                                              InBetweenTestWorld::Dealer()->deck.size() == 52; },
                                   3.0));
        dealer = InBetweenTestWorld::Dealer();
        dealer->drawPosition = [](int) { return 0; };
        InBetweenTestWorld::User().Coins(1000);
    }

    // The next deal gives these cards, in order: they are taken from where they lie in the deck to its top.
    void Stack(const std::vector<std::string>& cards)
    {
        for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
            std::erase(dealer->deck, *it);
            dealer->deck.insert(dealer->deck.begin(), *it);
        }
    }
    bool WaitForLine(const std::string& command, std::size_t count = 1, double seconds = 30.0)
    {
        return t.AdvanceUntil([&] { return t.DealerLines(command).size() >= count; }, seconds);
    }
    std::string Last(const std::string& command) const
    {
        const auto lines = t.DealerLines(command);
        return lines.empty() ? std::string() : lines.back();
    }
    // The user raises from the table screen's request path, as Draw does.
    void Raise(std::int32_t chips, std::int32_t coins)
    {
        InBetweenTestWorld::Controller()->raiseChips = chips;
        InBetweenTestWorld::Controller()->raiseCoins = coins;
        GameServerRequest::SendToCurrentGame(GameRequests::Raise);
    }

    InBetweenTestWorld t;
    InBetweenOffline* dealer = nullptr;
};

struct RaiseCase {
    const char* name;
    std::vector<std::string> cards;
    std::int32_t raise;
    std::int32_t coins;
    const char* userCards;   // the "UserCards" line
    const char* payoutRow;   // the "HighlightPayout" line
    const char* result;      // the "CU" line, with K the coins after the raise
    std::int64_t chipsAfter; // InChips once the result is read
    std::int64_t coinsAfter;
};

// Chips are 500000, less the 3000 ante; coins 1000. The result line pays by the spread of the first two
// cards, loses the raise outside them, takes twice the raise on a similar rank, and pays the side bet by
// the hand of all three.
const RaiseCase RaiseCases[] = {
    {"SpreadFourWins", {"h5", "h9", "h7"}, 1000, 0, "UserCards#h5,h9:Guest:0:Enable", "HighlightPayout#1",
     "CU#1,Guest,RaiseAmount:4000,AtTable:500000,PrizePool:4000,Rake:0,CS:0,CC:0,CW:0,CD:0@1,RaiseCoins:0,Coins:1000,"
     "JokpotValue:FLUSH",
     500000, 1000},
    {"LowerCardFirstAndALoss", {"d9", "c3", "s12"}, 5000, 0, "UserCards#c3,d9:Guest:0:Disable", "HighlightPayout#2",
     "CU#0,Guest,RaiseAmount:5000,AtTable:492000,PrizePool:150000,Rake:0,CS:0,CC:0,CW:0,CD:0@0,RaiseCoins:1,"
     "Coins:1000,JokpotValue:",
     492000, 1000},
    {"SimilarRankLosesTwiceAndAStraightPays", {"s5", "d7", "h5"}, 2000, 10, "UserCards#s5,d7:Guest:0:Enable",
     "HighlightPayout#0",
     "CU#0,Guest,RaiseAmount:2000,AtTable:493000,PrizePool:150000,Rake:0,CS:4000,CC:0,CW:0,CD:0@1,RaiseCoins:20,"
     "Coins:1010,JokpotValue:STRAIGHT",
     493000, 1010},
    {"StraightFlushJackpotWithATenfoldWin", {"h4", "h6", "h5"}, 1000, 10, "UserCards#h4,h6:Guest:0:Enable",
     "HighlightPayout#0",
     "CU#1,Guest,RaiseAmount:10000,AtTable:506000,PrizePool:10000,Rake:0,CS:0,CC:0,CW:0,CD:0@1,RaiseCoins:50,"
     "Coins:1040,JokpotValue:STRAIGHT FLUSH",
     506000, 1040},
    {"LostSideBetKeepsTheStakeOff", {"c2", "c4", "d9"}, 1000, 25, "UserCards#c2,c4:Guest:0:Enable",
     "HighlightPayout#0",
     "CU#0,Guest,RaiseAmount:1000,AtTable:496000,PrizePool:150000,Rake:0,CS:0,CC:0,CW:0,CD:0@0,RaiseCoins:1,"
     "Coins:975,JokpotValue:",
     496000, 975},
    {"SpreadNineAceLowPaysOneAndAHalf", {"c1", "s10", "d5"}, 333, 0, "UserCards#c1,s10:Guest:0:Disable",
     "HighlightPayout#3",
     "CU#1,Guest,RaiseAmount:499,AtTable:497166,PrizePool:499,Rake:0,CS:0,CC:0,CW:0,CD:0@0,RaiseCoins:1,Coins:1000,"
     "JokpotValue:",
     497166, 1000},
};

class InBetweenOfflineRaiseTest : public InBetweenOfflineTest, public ::testing::WithParamInterface<RaiseCase> {};

TEST_P(InBetweenOfflineRaiseTest, ResultLineFollowsTheRules)
{
    const RaiseCase& c = GetParam();
    Stack(c.cards);
    ASSERT_TRUE(WaitForLine("UserCards#"));
    EXPECT_EQ(Last("UserCards#"), c.userCards);
    EXPECT_EQ(Last("HighlightPayout#"), c.payoutRow);
    EXPECT_EQ(Last("DeckCount#"), "DeckCount#49");
    EXPECT_EQ(t.State(), GameState::Start);

    Raise(c.raise, c.coins);
    ASSERT_EQ(t.DealerLines("raise#").size(), 1u);
    EXPECT_EQ(InBetweenTestWorld::User().Coins(), 1000 - c.coins) << "the side bet is paid when placed";
    // The table screen acknowledges the raise 3.5 s later; the result follows at once.
    ASSERT_TRUE(WaitForLine("CU#", 1, 5.0));
    EXPECT_EQ(Last("CU#"), c.result);
    EXPECT_EQ(InBetweenTestWorld::User().InChips(), c.chipsAfter);
    EXPECT_EQ(InBetweenTestWorld::User().Coins(), c.coinsAfter);
    EXPECT_EQ(InBetweenTestWorld::Model()->idleGameCount, 0);
    // The round ends and the next one is counted down.
    ASSERT_TRUE(t.AdvanceUntil([&] { return t.world.LogContains("InbetweenOffline Result Time called"); }, 10.0));
}

INSTANTIATE_TEST_SUITE_P(Cases, InBetweenOfflineRaiseTest, ::testing::ValuesIn(RaiseCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The start banner stands where the table prints its title and rule: they step aside while it shows and
// come back with the round.
TEST_F(InBetweenOfflineTest, TheTitleAndRuleHideWhileTheStartBannerShows)
{
    const char* banner = "Canvas/Panel/StartTimerPanel";
    ASSERT_TRUE(t.AdvanceUntil([&] { return t.Shown(banner); }, 12.0));
    t.world.Step();
    EXPECT_FALSE(t.Shown("TableWorldCanvas/Table/Title"));
    EXPECT_FALSE(t.Shown("TableWorldCanvas/Table/Rule"));
    ASSERT_TRUE(t.AdvanceUntil([&] { return !t.Shown(banner); }, 20.0));
    t.world.Step();
    EXPECT_TRUE(t.Shown("TableWorldCanvas/Table/Title"));
    EXPECT_TRUE(t.Shown("TableWorldCanvas/Table/Rule"));
}

TEST_F(InBetweenOfflineTest, SpreadBelowTwoIsAPushThatRefundsTheAnteWithoutATimerDrop)
{
    Stack({"c7", "h8", "d2"});
    ASSERT_TRUE(WaitForLine("UserCards#"));
    EXPECT_EQ(Last("HighlightPayout#"), "HighlightPayout#4");
    EXPECT_EQ(Last("Push#"), "Push#3000");
    EXPECT_EQ(InBetweenTestWorld::User().InChips(), 500000);
    // The screen shows the push and answers with Push, which ends the turn as a drop by hand.
    ASSERT_TRUE(t.AdvanceUntil([&] { return t.world.LogContains("InbetweenOffline Result Time called"); }, 10.0));
    EXPECT_TRUE(t.world.LogContains("DR#Guest:500000"));
    EXPECT_TRUE(t.world.LogContains("BurnCard#Guest"));
    EXPECT_EQ(InBetweenTestWorld::Model()->idleGameCount, 0);
}

TEST_F(InBetweenOfflineTest, ThreeOfAKindIsRecordedButTheSpreadMakesItAPush)
{
    Stack({"h5", "d5", "s5"});
    ASSERT_TRUE(WaitForLine("UserCards#"));
    EXPECT_EQ(dealer->jackpotValue, "THREE OF KIND");
    EXPECT_EQ(dealer->coinsWin, 10);
    EXPECT_TRUE(dealer->doubleCard);
    EXPECT_EQ(Last("Push#"), "Push#3000");
    EXPECT_TRUE(t.DealerLines("CU#").empty());
}

TEST_F(InBetweenOfflineTest, DropByHandTakesTheCardsAndResetsTheIdleCount)
{
    Stack({"h2", "s11", "c6"});
    ASSERT_TRUE(WaitForLine("UserCards#"));
    ASSERT_TRUE(t.Click("Footer/Right/Drop"));
    EXPECT_TRUE(t.world.LogContains("DR#Guest:497000"));
    EXPECT_EQ(t.State(), GameState::TurnOver);
    EXPECT_EQ(InBetweenTestWorld::Model()->idleGameCount, 0);
    EXPECT_TRUE(t.DealerLines("CU#").empty());
}

TEST_F(InBetweenOfflineTest, RaiseBeyondTheChipsIsRefusedWithADialogAndTheTurnGoesOn)
{
    Stack({"h2", "s11", "c6"});
    ASSERT_TRUE(WaitForLine("UserCards#"));
    Raise(600000, 0);
    EXPECT_EQ(Last("raise#"), std::string("raise#") + InBetweenOffline::RefusedRaiseText);
    EXPECT_FALSE(InBetweenTestWorld::Model()->cardsToDeal.has_value());
    t.world.Step();
    EXPECT_TRUE(InBetweenTestWorld::DialogShows(InBetweenOffline::RefusedRaiseText));
    Raise(0, 0);
    EXPECT_EQ(t.DealerLines("raise#").size(), 2u);
    // The timer drop still ends the turn.
    ASSERT_TRUE(t.AdvanceUntil([&] { return t.world.LogContains("DR#Guest:"); }, 14.0));
}

// While the raise chooser is open the raise box beneath it shows the amount chosen, the one Draw sends.
TEST_F(InBetweenOfflineTest, TheRaiseBoxFollowsTheChooser)
{
    Stack({"h2", "s11", "c6"});
    ASSERT_TRUE(WaitForLine("UserCards#"));
    t.world.Step();
    ASSERT_TRUE(t.Click("Footer/Right/Raise"));
    ASSERT_TRUE(t.Shown(std::string(InBetweenTestWorld::Panel) + "BetSlider"));
    t.Slide("BetSlider/BetSlider", 1.0f);
    const std::string box = t.Label(std::string(InBetweenTestWorld::Panel) + "Footer/Right/BetAmountBG/Text");
    EXPECT_EQ(box, MiscHelper::ToKiloFormat(InBetweenTestWorld::View()->currentChipsBet));
    EXPECT_NE(box, MiscHelper::ToKiloFormat(InBetweenTestWorld::Data().ibOfflineMinBet)) << "the chooser stands at its top";
}

// Offline the player has no coins: the jackpot side bet's slider stays hidden on a deal that allows it.
TEST_F(InBetweenOfflineTest, TheJackpotSliderHidesWithNoCoinsToStake)
{
    InBetweenTestWorld::User().Coins(0);
    Stack({"h5", "h9", "h7"});
    ASSERT_TRUE(WaitForLine("UserCards#"));
    ASSERT_EQ(Last("UserCards#"), "UserCards#h5,h9:Guest:0:Enable");
    t.world.Step();
    EXPECT_FALSE(t.Shown(std::string(InBetweenTestWorld::Panel) + "JackpotSlider"));
}

TEST_F(InBetweenOfflineTest, IdleRoundsWarnFromTheThirdAndEndTheLoopAfterTheFourth)
{
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Stack({"h2", "s11", "c6"}); // no push: the turn timer drops for the user
        ASSERT_TRUE(t.AdvanceUntil([&] { return t.world.LogCount("ResultEnd#") >= round ||
                                                 t.world.LogCount("MiniGameState: RoundEnd") >= round; },
                                   40.0));
        EXPECT_EQ(InBetweenTestWorld::Model()->idleGameCount, round);
    }
    t.world.Advance(12.0);
    EXPECT_EQ(t.world.LogCount("InbetweenOffline Result Time called"), 3);
    EXPECT_EQ(t.DealerLines("Start#").size(), 4u);
    EXPECT_TRUE(InBetweenTestWorld::DialogShows("INACTIVE: You have been idle for 3 rounds"));
}

TEST_F(InBetweenOfflineTest, StopDuringTheCountdownHoldsTheRoundAndResumeCountsDownAgain)
{
    t.world.Advance(3.0); // the countdown runs
    GameServerRequest::SendToCurrentGame(GameRequests::StopOffline);
    t.world.Advance(10.0);
    EXPECT_TRUE(t.DealerLines("Start#").empty());
    GameServerRequest::SendToCurrentGame(GameRequests::ResumeOffline);
    EXPECT_EQ(t.world.LogCount("InbetweenOffline Result Time called"), 1);
    ASSERT_TRUE(WaitForLine("Start#", 1, 7.0));
    // A resume without a stop does nothing.
    GameServerRequest::SendToCurrentGame(GameRequests::ResumeOffline);
    EXPECT_EQ(t.world.LogCount("InbetweenOffline Result Time called"), 1);
}

TEST_F(InBetweenOfflineTest, NoRoundStartsBelowThreeAntes)
{
    InBetweenTestWorld::User().InChips(8999);
    t.world.Advance(10.0);
    EXPECT_TRUE(t.DealerLines("Start#").empty());
    EXPECT_TRUE(t.DealerLines("FinalAmount#").empty());
}

TEST_F(InBetweenOfflineTest, ALowDeckIsRenewedBeforeTheNextRound)
{
    dealer->deck = {"h2", "s11", "c6", "d3", "d4"};
    ASSERT_TRUE(WaitForLine("UserCards#"));
    EXPECT_EQ(Last("DeckCount#"), "DeckCount#2");
    ASSERT_TRUE(t.Click("Footer/Right/Drop"));
    ASSERT_TRUE(WaitForLine("UserCards#", 2, 20.0));
    EXPECT_EQ(Last("DeckCount#"), "DeckCount#49");
}

// The player leaves with BACK -> Yes at a moment of the turn; what the balance holds afterwards.
struct LeaveCase {
    const char* name;
    std::vector<std::string> cards;
    bool draw;             // MAX, then DRAW, before the leave
    bool waitForResult;    // the leave comes after the result was read
    std::int64_t balance;  // the stored chips after the leave
};

// Chips are 500000, less the 3000 ante; MAX raises the 150000 pot. A drawn raise is settled by its third
// card whether the player stays to see it or not, and only once.
const LeaveCase LeaveCases[] = {
    {"BeforeDrawingKeepsTheTableChips", {"h5", "h9", "h7"}, false, false, 497000},
    {"BetweenDrawAndResultAWinIsPaid", {"h5", "h9", "h7"}, true, false, 947000},
    {"BetweenDrawAndResultASimilarRankCostsThePenalty", {"s5", "d7", "h5"}, true, false, 197000},
    {"BetweenDrawAndResultALossKeepsTheRaise", {"d9", "c3", "s12"}, true, false, 347000},
    {"AfterTheResultAWinIsPaidOnce", {"h5", "h9", "h7"}, true, true, 947000},
};

class InBetweenOfflineLeaveTest : public InBetweenOfflineTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(InBetweenOfflineLeaveTest, TheBalanceAfterTheLeaveSettlesADrawnRaise)
{
    const LeaveCase& c = GetParam();
    Stack(c.cards);
    ASSERT_TRUE(WaitForLine("UserCards#"));
    t.world.Step(2);
    if (c.draw) {
        ASSERT_TRUE(t.Click("Footer/Right/MaxBet"));
        ASSERT_TRUE(t.Click("Footer/Right/Draw"));
        ASSERT_EQ(t.DealerLines("raise#").size(), 1u);
        EXPECT_EQ(InBetweenTestWorld::User().InChips(), 347000);
    }
    if (c.waitForResult) {
        ASSERT_TRUE(WaitForLine("CU#", 1, 5.0));
        t.world.Step(2);
    } else {
        t.world.Advance(1.0);
    }
    t.world.App().GetInput().FeedBack();
    t.world.Step();
    ASSERT_TRUE(InBetweenTestWorld::DialogShows("Leave Table"));
    PopupQueueManager::Existing()->Dialogs().front()->Button1Action();
    t.world.Advance(3.0);
    EXPECT_EQ(InBetweenTestWorld::User().Chips(), c.balance);
    EXPECT_EQ(t.DealerLines("CU#").size(), c.waitForResult ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, InBetweenOfflineLeaveTest, ::testing::ValuesIn(LeaveCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(InBetweenDeckTest, FreshDeckListsTheFiftyTwoCodesBySuitThenRank)
{
    const auto deck = InBetweenOffline::FreshDeck();
    ASSERT_EQ(deck.size(), 52u);
    EXPECT_EQ(deck.front(), "h1");
    EXPECT_EQ(deck[12], "h13");
    EXPECT_EQ(deck[13], "d1");
    EXPECT_EQ(deck[26], "s1");
    EXPECT_EQ(deck.back(), "c13");
}

} // namespace

// The INACTIVE dialog is the only way on from a table that deals no more: back answers it as its OK does.
TEST_F(InBetweenOfflineTest, BackOnTheInactiveDialogLeavesTheTableAsItsOkDoes)
{
    for (int round = 1; round <= 4; ++round) {
        Stack({"h2", "s11", "c6"});
        ASSERT_TRUE(t.AdvanceUntil([&] { return t.world.LogCount("ResultEnd#") >= round ||
                                                 t.world.LogCount("MiniGameState: RoundEnd") >= round; },
                                   40.0));
    }
    t.world.Advance(12.0);
    ASSERT_TRUE(InBetweenTestWorld::DialogShows("INACTIVE: You have been idle for 3 rounds"));
    t.world.App().GetInput().FeedBack();
    EXPECT_TRUE(t.PumpUntil([] {
        const GameManager* manager = GameManager::Existing();
        return manager != nullptr && manager->LoadedSceneName() == GameManager::SceneLobby;
    })) << "back left a lit table where nothing happens";
}
