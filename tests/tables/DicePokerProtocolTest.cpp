#include "tables/DicePokerTestWorld.h"
#include "tables/QueuedDialog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using GameState = MiniGameManager::GameState;

const std::string Records = "pos:1,plN:Ann,ch:50000,co:5,ps:p,gd:f,picId:3,lv:4,lg:Gold$"
                            "pos:2,plN:Bob,ch:10000,co:1,ps:p,gd:m,picId:5,lv:2,lg:Bronze";

// The real Dice Poker table screen against a scripted table server: lines cross a real connection and are
// interpreted one per frame, as in a game.
class DicePokerProtocolTest : public ::testing::Test {
protected:
    void RejoinAndSeat(int turnSeconds)
    {
        t.Rejoin();
        ASSERT_TRUE(t.table.Server().WaitForClient());
        t.Expect(R"(gameInit#gdid:31,sid:sessionsecret42,attab:\d+,clientver:23\.0,apiver:3\.0,gid:G1,tbid:T7)");
        t.Send("gameInitA#tbid:T7,gid:G1,gTime:" + std::to_string(turnSeconds));
        t.Send("Seats#" + Records);
        ASSERT_NE(t.Controller(), nullptr);
    }
    void StartRound(const std::string& firstToAct, const std::string& offer)
    {
        t.Send("Stime#tbID:T7,leftTime:5");
        t.Expect("PS#");
        t.Send("Start#gid:G1-rdNum:1~" + Records + "~actUsr:" + firstToAct + ",prize:0.0~minBet:100@maxBet:200@" + offer);
    }

    DicePokerTestWorld t;
};

TEST_F(DicePokerProtocolTest, ARoundWithTheUsersActionsASideShowAndTheWinners)
{
    RejoinAndSeat(30);
    EXPECT_EQ(t.world.Find("Canvas/DicePokerTable/Players")->GetChild(1)->Name(), "Bob");
    // Before any turn the play buttons are not usable.
    EXPECT_FALSE(t.Interactable("Panel/Bet"));
    EXPECT_FALSE(t.Interactable("Panel/Fold"));

    StartRound("Bob", "sideshow:disable");
    EXPECT_EQ(t.State(), GameState::WaitForTurn);
    EXPECT_EQ(t.Label("Panel/Show/Text"), "SIDE SHOW");
    EXPECT_FALSE(t.Interactable("Panel/Bet"));
    EXPECT_TRUE(t.Shown("Players/Bob/TimerBG"));

    t.Send("CFS#Ann:h5,Bob:s12,Zed:c1@Bob");
    EXPECT_EQ(t.Sprite("CFS/PlayerCards/Bob"), "Art/InbetweenCards/s12");
    EXPECT_TRUE(t.Shown("CFS/PlayerCards/Ann"));
    t.Send("FinalAmount#Ann:49000,Bob:9000@1000");
    EXPECT_EQ(t.User().InChips(), 49000);

    // Another player's raise: the pot grows, nothing is sent, the turn timer leaves that seat.
    t.Send("raise#pn:Bob,br:100,chips:8900,pa:2100");
    EXPECT_EQ(t.State(), GameState::TurnOver);
    EXPECT_EQ(t.Controller()->potAmount, 2100);
    EXPECT_FALSE(t.Shown("Players/Bob/TimerBG"));

    // The user's turn: see the dice, raise the most, then the server confirms.
    t.Send("NxtAct#pn:Ann,minBet:100,maxBet:400,show:enable");
    ASSERT_EQ(t.State(), GameState::Start);
    EXPECT_TRUE(t.Interactable("Panel/Bet"));
    EXPECT_TRUE(t.Interactable("Panel/Roll"));
    EXPECT_TRUE(t.Interactable("Panel/Show"));
    EXPECT_EQ(t.Label("Panel/Show/Text"), "SHOW");
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "100");
    ASSERT_TRUE(t.Click("Panel/Roll"));
    t.Expect("diceSeen#Ann:G1");
    t.Send("UserCards#uc:2,2,5,5,5@pn:Ann@x:0@min:100@max:400");
    EXPECT_EQ(t.Model()->randomNumbers, (std::vector<std::int32_t>{2, 2, 5, 5, 5}));
    EXPECT_FALSE(t.Interactable("Panel/Roll"));
    ASSERT_TRUE(t.Click("Panel/BetBG/BetPlus"));
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "400");
    EXPECT_TRUE(t.Interactable("Panel/BetBG/BetMinus"));
    ASSERT_TRUE(t.Click("Panel/Bet"));
    t.Expect("raise#Ann:T7:1:400@0");
    EXPECT_FALSE(t.Interactable("Panel/Bet"));
    t.Send("raise#pn:Ann,br:400,chips:48600,pa:2500");
    t.Expect(R"(raiseA#T7:1)");
    EXPECT_EQ(t.User().InChips(), 48600);

    // Bob asks the user for a side show; the user accepts; the server shows both hands.
    t.Send("NxtAct#pn:Bob,minBet:100,maxBet:400,sideshow:enable");
    EXPECT_EQ(t.State(), GameState::WaitForTurn);
    t.Send("sideshowReq#pn:Bob,opp:Ann");
    ASSERT_FALSE(PopupQueueManager::Existing()->Dialogs().empty());
    PopupWindow* dialog = PopupQueueManager::Existing()->Dialogs().front();
    EXPECT_EQ(dialog->title, "Side Show");
    EXPECT_EQ(dialog->message, "Bob requesting a side show");
    dialog->Button1Action();
    t.Expect("sideshowAcpt#Ann:G1");
    t.Send("sideshowWinner#pn:Ann@x:1@pn:Ann~uc:2,2,5,5,5$pn:Bob~uc:1,2,3,4,6");
    EXPECT_EQ(t.Model()->sideShowWinner, "Ann");
    EXPECT_TRUE(t.Shown("Players/Bob/DiceBG"));
    EXPECT_EQ(t.Sprite("Players/Bob/DiceBG/Die4"), "Art/Dice/6");
    EXPECT_TRUE(t.Shown("Players/Ann/SideShowWinner"));
    // A second result replaces the dice rather than adding five more.
    t.Send("sideshowWinner#pn:Ann@x:1@pn:Ann~uc:2,2,5,5,5$pn:Bob~uc:1,1,3,4,6");
    EXPECT_EQ(t.Model()->GetTablePlayerInfo("Bob")->dpRandomDiceNumbers.size(), 5u);
    t.world.Advance(2.0);
    EXPECT_FALSE(t.Shown("Players/Ann/SideShowWinner"));

    t.Send("RdmNums#1:2:3:4:6,High Card,Bob");
    EXPECT_EQ(t.Label("Players/Bob/Suit"), "High Card");
    t.Send("PlayerStatus#pn:Bob,st:Seen");
    EXPECT_EQ(t.Label("Players/Bob/SeenBG/Seen"), "Seen");

    // Bob raises (TurnOver), then the winners: shown although the state was already TurnOver.
    t.Send("raise#pn:Bob,br:400,chips:8500,pa:2900");
    t.Send("dpWinner#Ann:2900");
    EXPECT_EQ(t.Model()->wonUserName, (std::vector<std::string>{"Ann"}));
    EXPECT_TRUE(t.Shown("Players/Ann/WinnerImage"));
    t.world.Step(2);
    EXPECT_EQ(t.Label("Pot/PotAmount"), "0");
    t.world.Advance(2.0);
    EXPECT_FALSE(t.Shown("Players/Ann/WinnerImage"));

    t.Send("ResultEnd#");
    EXPECT_EQ(t.State(), GameState::RoundEnd);
    EXPECT_EQ(t.Label("Players/Bob/Suit"), "");
    EXPECT_EQ(t.Label("Players/Bob/SeenBG/Seen"), "Blind");
}

TEST_F(DicePokerProtocolTest, TheUsersTimeRunsOutAndMalformedLinesAreDropped)
{
    RejoinAndSeat(2);
    StartRound("Ann", "show:enable");
    ASSERT_EQ(t.State(), GameState::Start);
    // A die outside 1 to 6 fails the line; the faces stay as they were.
    t.Send("RdmNums#1:2:3:4:7,High Card,Bob");
    EXPECT_TRUE(t.world.LogContains("a die showing 7"));
    EXPECT_TRUE(t.Model()->randomNumbers.empty());
    // A cut card that is no card code shows nothing.
    t.Send("CFS#Ann:../../x,Bob:s3@Ann");
    EXPECT_FALSE(t.Shown("CFS/PlayerCards/Ann"));
    EXPECT_TRUE(t.Shown("CFS/PlayerCards/Bob"));
    // A single-item bet line is the server's notice.
    t.Send("raise#Not enough chips");
    EXPECT_EQ(GameModelFactory::Instance().gameData.serverMessage, "Not enough chips");
    EXPECT_EQ(t.State(), GameState::Start);

    t.world.Advance(2.2);
    t.Expect("TDr#G1@1");
    EXPECT_EQ(t.State(), GameState::WaitingForResponse);
    EXPECT_FALSE(t.Interactable("Panel/Bet"));
    EXPECT_FALSE(t.Interactable("Panel/Show"));
    t.world.Advance(1.0);
    EXPECT_EQ(t.table.Server().PendingLines(), 0u);
    EXPECT_FALSE(t.world.LogContains("Timer Wrong State"));
}

} // namespace

namespace {

// The table connection drops in the middle of the user's turn; RETRY rejoins; the server refreshes the
// table and names the user again with a new minimum. The new turn applies in full: its bounds, its buttons,
// its timer, and the pot the refresh carried.
TEST_F(DicePokerProtocolTest, ARejoinMidTurnAppliesTheServersNextTurnAndShowsThePot)
{
    RejoinAndSeat(30);
    StartRound("Ann", "show:enable");
    ASSERT_EQ(t.State(), GameState::Start);
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "100");
    t.world.Advance(20.0);

    t.table.Server().CloseClient();
    ASSERT_TRUE(t.PumpUntil([] { return QueuedDialog("NETWORK") != nullptr; }));
    QueuedDialog("NETWORK")->Button1Action();
    ASSERT_TRUE(t.table.Server().WaitForClient());
    t.Expect("ReGameInit#sid:sessionsecret42,tbid:T7,gid:G1,user:Ann,gdid:31");
    t.Send("Refresh#gid:G1-rdNum:1~" + Records + "~actUsr:Ann,time:25,prize:7300");
    EXPECT_EQ(t.Label("Pot/PotAmount"), "7K");
    t.Send("NxtAct#pn:Ann,minBet:200,maxBet:800,show:enable");
    ASSERT_EQ(t.State(), GameState::Start);
    EXPECT_EQ(t.Label("Panel/BetBG/BetAmount"), "200");
    EXPECT_TRUE(t.Interactable("Panel/Bet"));
    // A fresh turn timer: the old deadline (10 s away) passes without a timer drop.
    t.world.Advance(12.0);
    ASSERT_TRUE(t.Click("Panel/Bet"));
    t.Expect("raise#Ann:T7:1:200@0");
}

// A refresh that names another player as the one to act starts his turn timer at once.
TEST_F(DicePokerProtocolTest, ARefreshNamingAnotherPlayerRunsHisTurnTimer)
{
    RejoinAndSeat(30);
    t.Send("Refresh#gid:G1-rdNum:1~" + Records + "~actUsr:Bob,time:12,prize:2000");
    EXPECT_EQ(t.State(), GameState::WaitForTurn);
    EXPECT_TRUE(t.Shown("Players/Bob/TimerBG"));
    EXPECT_EQ(t.Label("Pot/PotAmount"), "2K");
    t.world.Advance(1.0);
    const eng::Image* fill = t.Find("Players/Bob/TimerBG/Timer")->GetComponent<eng::Image>();
    ASSERT_NE(fill, nullptr);
    EXPECT_GT(fill->FillAmount(), 0.0f);
    EXPECT_LT(fill->FillAmount(), 1.0f);
    // Another "Start" also shows the pot it carries.
    t.Send("Start#gid:G1-rdNum:2~" + Records + "~actUsr:Bob,prize:3000.0~minBet:100@maxBet:200@sideshow:disable");
    EXPECT_EQ(t.Label("Pot/PotAmount"), "3K");
}

} // namespace
