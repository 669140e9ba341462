/*
 * Checks which analytics events and which "FTUE#" lines go out when the player leaves a table,
 * clicks gift and dealer buttons or uses the stake popup. The fixture connects one game to an
 * analytics recorder and a scripted lobby server, while the table has a server of its own inside
 * the test world. Each test performs clicks, reads the lobby lines in the order they were sent
 * and, in two of the tests, compares the full list of recorded event names. Because lines are read
 * in order, an unexpected extra one shows up at the next read.
 */
#include "core/FirebaseManager.h"
#include "core/FtueManager.h"
#include "engine/core/Object.h"
#include "engine/services/DesktopAnalytics.h"
#include "engine/ui/Button.h"
#include "net/SocketManager.h"
#include "support/ScriptedServer.h"
#include "tables/Stake.h"
#include "tables/FirstLaunchEvents.h"
#include "tables/TableTestWorld.h"

#include <gtest/gtest.h>

namespace {

using Ftue = FtueManager::EventName;

// Keeps the order of recording and drops everything but the name, so a comparison also catches
// repeated or misplaced events.
std::vector<std::string> EventNames(const eng::DesktopAnalytics& analytics)
{
    std::vector<std::string> names;
    for (const auto& event : analytics.Events()) {
        names.push_back(event.name);
    }
    return names;
}

// The Six Dice fixture table with an analytics channel that has answered ready and a lobby connection to a
// scripted lobby server, on a first launch (first-time-user events go out as "FTUE#").
class TableBetsEventsTest : public ::testing::Test {
protected:
    TableBetsEventsTest()
    {
        ConnectFirstLaunchEvents(world.Game(), analytics, lobby);
    }
    // The body runs before the members are destroyed, so the lobby server is still there to be
    // told that lines may remain unread.
    ~TableBetsEventsTest() override { lobby.AllowUnread(); }

    // ASSERT_TRUE returns only from this helper. When no dialog is open the test records a failure
    // and carries on with its next line.
    void PressDialogButton2()
    {
        PopupQueueManager* popups = PopupQueueManager::Existing();
        ASSERT_TRUE(popups != nullptr && !popups->Dialogs().empty());
        popups->Dialogs().front()->Button2Action();
    }

    // Members are destroyed in reverse order: the lobby goes first and the analytics last, so the
    // recorder outlives the world that reports to it.
    eng::DesktopAnalytics analytics;
    TableTestWorld world;
    ScriptedServer lobby;
};

} // namespace

TEST_F(TableBetsEventsTest, LeavingTheTableIsReported)
{
    world.Join();
    FixtureTableView* view = world.View();
    // The dialog is opened twice: the first time button 2 declines and the player stays, the
    // second time button 1 confirms.
    view->GoBack();
    PressDialogButton2();
    EXPECT_EQ(lobby.ExpectLine("FTUE#Sixdice_cancel_btn_click"), "FTUE#Sixdice_cancel_btn_click");
    view->GoBack();
    world.PressDialogButton1();
    EXPECT_EQ(lobby.ExpectLine("FTUE#Sixdice_leave_btn_click"), "FTUE#Sixdice_leave_btn_click");
    // The close request is read from the table's server, whereas the first-time-user lines are
    // read from the lobby's.
    EXPECT_EQ(world.ExpectLine("close#9170"), "close#9170");
    // The popup event is recorded at each opening, followed by the answer, which gives four names
    // for two rounds.
    EXPECT_EQ(EventNames(analytics),
              (std::vector<std::string>{"SixDice_leavetable_popup", "SixDice_leavetable_popup_no",
                                        "SixDice_leavetable_popup", "SixDice_leavetable_popup_yes"}));
}

TEST_F(TableBetsEventsTest, GiftAndDealerButtonsSendFirstTimeUserEvents)
{
    world.Join();
    FixtureTableView* view = world.View();
    // Seat 0 counts as the user's own gift button; the seats 3 and 1 used below are reported as an
    // opponent's.
    view->OnClick("Gift_0");
    EXPECT_EQ(lobby.ExpectLine("FTUE#Sixdice_gift_btn_click"), "FTUE#Sixdice_gift_btn_click");
    view->OnClick("Gift_3");
    EXPECT_EQ(lobby.ExpectLine("FTUE#Sixdice_opponent_gift_btn_click"), "FTUE#Sixdice_opponent_gift_btn_click");
    view->OnClick("ChangeDealer");
    EXPECT_EQ(lobby.ExpectLine("FTUE#Sixdice_dealer_click"), "FTUE#Sixdice_dealer_click");

    // In Between names its own events; Dice Poker sends none.
    world.Game().CurrentGameType(GameManager::GameType::Inbetween);
    // The view is still the same one, so the event's prefix follows the game type current at the
    // click, not the one at joining.
    view->OnClick("Gift_1");
    EXPECT_EQ(lobby.ExpectLine("FTUE#IB_opponent_gift_btn_click"), "FTUE#IB_opponent_gift_btn_click");
    world.Game().CurrentGameType(GameManager::GameType::DicePoker);
    view->OnClick("Gift_0");
    view->OnClick("ChangeDealer");
    // The lines before this were all read by ExpectLine, so anything arriving within the 100 ms
    // would come from the two Dice Poker clicks.
    EXPECT_FALSE(lobby.NextLine(std::chrono::milliseconds(100)).has_value());
}

namespace {

// The stake popup with its five rows already made.
std::string StakeScene()
{
    // Rows are named "0" to "4", as the popup and the test look them up by number. The comma goes
    // before every row but the first, which keeps the list valid JSON.
    std::string rows;
    for (int i = 0; i < 5; ++i) {
        rows += std::string(i == 0 ? "" : ",") + R"({ "name": ")" + std::to_string(i) +
                R"(", "children": [ { "name": "Play", "components": [ { "type": "Button" } ],
                   "children": [ { "name": "Text", "components": [ { "type": "Text" } ] } ] } ] })";
    }
    // There is no MaxBet label or Close button here and the rows hold only Play, so the popup has
    // to open without those parts.
    return R"({ "objects": [ { "name": "Canvas", "tag": "Canvas", "children": [
      { "name": "StakePopup", "active": false,
        "components": [ { "type": "Stake", "properties": { "screenType": "Popup", "thisScreen": "Stake" },
                          "refs": { "stakesContent": "Canvas/StakePopup/PopupBG/Content/Stakes" } } ],
        "children": [ { "name": "PopupBG", "children": [
          { "name": "Content", "children": [ { "name": "Stakes", "children": [ )" +
           rows + R"( ] } ] } ] } ] } ] } ] })";
}

} // namespace

TEST_F(TableBetsEventsTest, TheStakePopupReportsTheFirstFourLevelsAndItsClosing)
{
    GameModelFactory& models = GameModelFactory::Instance();
    auto& levels = models.gameData.gameBetData[GameManager::GameType::Inbetween];
    // Five levels, one more than the popup reports, each with an ante of 1,000,000 that is beyond
    // the player's balance.
    for (int i = 0; i < 5; ++i) {
        levels.emplace_back("Inbetween", "4600", "127.0.0.1",
                            "GID:" + std::to_string(20 + i) +
                                ",ante:1000000,bet1:1,bet2:1,bet3:1,bet4:0,PL:5,MPOT:1,MAX_BT:1,maxRounds:0,entryAmt:0,LVL:1,"
                                "LG:B");
    }
    bool joined = false;
    world.Game().services.joinTable = [&joined] { joined = true; };
    // Set before the popup is activated, because opening it reads the levels of the current game
    // type.
    world.Game().CurrentGameType(GameManager::GameType::Inbetween);
    ASSERT_TRUE(world.world.LoadSceneText(StakeScene(), "Lobby"));
    world.world.Step();
    eng::Object* popup = world.world.Find("Canvas/StakePopup");
    popup->SetActive(true);
    popup->Find("PopupBG")->SetActive(true);
    Stake* stake = popup->GetComponent<Stake>();

    // The balance is too low for every level: the dialog opens, nothing is joined, the events still go out.
    auto play = [&](int row) {
        // Calls the handler directly with the row's button instead of pressing it, so the row has
        // to be worked out from the button alone.
        stake->OnBetSelected(*popup->Find("PopupBG/Content/Stakes/" + std::to_string(row) + "/Play")->GetComponent<eng::Button>());
    };
    // Rows count from 0 and event names from 1: row 1 is reported as bet 2.
    play(1);
    EXPECT_FALSE(joined);
    EXPECT_EQ(lobby.ExpectLine("FTUE#Lobby_IB_click_bet_2"), "FTUE#Lobby_IB_click_bet_2");
    // Row 4 would be bet 5, which is not reported. The next lobby line is therefore the closing
    // one, and the analytics list goes from bet 2 straight to the close.
    play(4);
    stake->GoBack();
    EXPECT_EQ(lobby.ExpectLine("FTUE#Lobby_IB_bet_edit_popup_close"), "FTUE#Lobby_IB_bet_edit_popup_close");
    EXPECT_EQ(EventNames(analytics), (std::vector<std::string>{"IB_bet_popup_bet2_play", "IB_bet_popup_close"}));
}
