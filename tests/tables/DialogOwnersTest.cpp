// Every dialog of the Six Dice table goes with its reason: each row raises one dialog over the wire (or by
// the player's own tap) on the real scene, meets it with one event (the back key, a drop of the table, the
// next round, another dialog over it) and looks at what is on screen afterwards and whether the player can
// go on: a tap on a number places a stake, or the lobby is reached.
#include "tables/DicePokerTestWorld.h"
#include "tables/QueuedDialog.h"
#include "tables/SeatedBesideBob.h"
#include "tables/SixDiceTestWorld.h"

#include "engine/ui/UiSystem.h"
#include "support/ScriptedTableServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using GameState = MiniGameManager::GameState;

const std::string Numbers = "Canvas/SixDiceTable/Table/Numbers/";

bool InLobby()
{
    const GameManager* manager = GameManager::Existing();
    return manager != nullptr && manager->LoadedSceneName() == GameManager::SceneLobby;
}

// The dialog on screen, or null.
const PopupWindow* OnScreen()
{
    const PopupQueueManager* popups = PopupQueueManager::Existing();
    return popups != nullptr && popups->IsPopupVisible() ? popups->Dialogs().front() : nullptr;
}

std::string TitleOnScreen()
{
    const PopupWindow* shown = OnScreen();
    return shown == nullptr ? std::string("<none>") : shown->title;
}

// A press and release at the middle of the number, through the pointer as a player's tap: a dialog on top
// takes it.
void TapNumber(SixDiceTestWorld& t, int number)
{
    const eng::Rect rect = t.world.Find(Numbers + std::to_string(number))->Rect().screenRect;
    const eng::Vec2 middle{rect.x + rect.width / 2, rect.y + rect.height / 2};
    t.world.App().GetInput().FeedPointerDown(middle);
    t.world.Step();
    t.world.App().GetInput().FeedPointerUp(middle);
    t.world.Step();
}

void SelectChip(SixDiceTestWorld& t, const std::string& value)
{
    t.world.Find("Canvas/SixDiceTable/Table/BetChips/" + value)->GetComponent<eng::Toggle>()->SetIsOn(true);
    t.world.Step();
}

std::int64_t StakeOn(int number)
{
    return SixDiceTestWorld::Controller()->sixDiceBetDetails[number];
}

void PressBack(SixDiceTestWorld& t)
{
    t.world.App().GetInput().FeedBack();
    t.world.Advance(0.5);
}

// ---- Online: Ann seated beside Bob, the server answering.

struct OnlineRow {
    const char* name;
    const char* title;
    // Raises the dialog at the seated table.
    std::function<void(SixDiceTestWorld&, ScriptedTableServer&)> raise;
    // Meets it, and checks the screen afterwards.
    std::function<void(SixDiceTestWorld&, ScriptedTableServer&)> meet;
};

void RaiseSeatCancelled(SixDiceTestWorld& t, ScriptedTableServer& table)
{
    table.Deliver(t.world, "SeatCancel#Ann");
}

// The table drops; RETRY; the table refuses the rejoin.
void RaiseTableNotAvailable(SixDiceTestWorld& t, ScriptedTableServer& table)
{
    table.Server().CloseClient();
    ASSERT_TRUE(t.PumpUntil([] { return TitleOnScreen() == "NETWORK"; }));
    PopupQueueManager::Instance()->Dialogs().front()->Button1Action();
    ASSERT_TRUE(table.Server().WaitForClient());
    table.ExpectMatch(t.world, "ReGameInit#.*");
    table.Deliver(t.world, "RF#");
}

void RaiseMaxBet(SixDiceTestWorld& t, ScriptedTableServer& table)
{
    table.Deliver(t.world, "Start#gid:G1-rdNum:1~pos:1,plN:Ann,ch:50000,co:5,ps:p,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,"
                           "ch:10000,co:1,ps:p,picId:5,lv:2,lg:Bronze~actUsr:NA,prize:0.0");
    ASSERT_TRUE(t.AdvanceUntil([&t] { return t.State() == GameState::BettingTime; }, 5));
    SelectChip(t, "20000");
    SixDiceTestWorld::User().maxTableBetAmt = 10000;
    TapNumber(t, 3);
}

// In the lobby, nothing of the table is left on screen or waiting. (This world has no lobby connection, so
// the lobby may raise a NETWORK dialog of its own.)
void NothingOfTheTableLeft(SixDiceTestWorld& t)
{
    ASSERT_TRUE(t.PumpUntil(InLobby)) << "on screen: " << TitleOnScreen();
    t.world.Advance(1.0);
    for (const PopupWindow* window : PopupQueueManager::Instance()->Dialogs()) {
        EXPECT_NE(window->queuedIn, GameManager::SceneSixDice) << "\"" << window->title << "\" followed into the lobby";
    }
}

// Back acts as the dialog's one button: the player leaves the dead table for the lobby.
void BackLeadsToTheLobby(SixDiceTestWorld& t, ScriptedTableServer&)
{
    PressBack(t);
    NothingOfTheTableLeft(t);
}

// The drop's NETWORK dialog comes first; the dialog it covered waits; RETRY is reached at once.
OnlineRow DropRow(const char* name, const char* title,
                  std::function<void(SixDiceTestWorld&, ScriptedTableServer&)> raise)
{
    return {name, title, std::move(raise), [title](SixDiceTestWorld& t, ScriptedTableServer& table) {
                table.Server().CloseClient();
                ASSERT_TRUE(t.PumpUntil([] { return TitleOnScreen() == "NETWORK"; }))
                    << "on screen: " << TitleOnScreen();
                const PopupWindow* covered = QueuedDialog(title);
                ASSERT_NE(covered, nullptr) << "the covered dialog waits";
                EXPECT_FALSE(covered->IsVisible);
                // RETRY reaches the table again; the covered dialog comes back after it.
                PopupQueueManager::Instance()->Dialogs().front()->Button1Action();
                ASSERT_TRUE(table.Server().WaitForClient());
                table.ExpectMatch(t.world, "ReGameInit#.*");
                t.world.Advance(0.5);
                EXPECT_EQ(TitleOnScreen(), title);
            }};
}

TEST(DialogOwners, OnlineSixDice)
{
    const std::vector<OnlineRow> rows = {
        {"Seat Cancelled, back", "Seat Cancelled", RaiseSeatCancelled, BackLeadsToTheLobby},
        {"Table is not available, back", "", RaiseTableNotAvailable, BackLeadsToTheLobby},
        DropRow("Seat Cancelled, a drop", "Seat Cancelled", RaiseSeatCancelled),
        DropRow("Max BET, a drop", "Max BET", RaiseMaxBet),
        {"Max BET, back", "Max BET", RaiseMaxBet,
         [](SixDiceTestWorld& t, ScriptedTableServer& table) {
             PressBack(t);
             EXPECT_EQ(OnScreen(), nullptr) << "on screen: " << TitleOnScreen();
             SixDiceTestWorld::User().maxTableBetAmt = 500000;
             TapNumber(t, 3);
             EXPECT_EQ(StakeOn(3), 20000) << "the tap reaches the number";
             table.Server().AllowUnread();
         }},
        {"Max BET, the next round", "Max BET", RaiseMaxBet,
         [](SixDiceTestWorld& t, ScriptedTableServer& table) {
             table.Deliver(t.world, "ResultEnd#");
             table.Deliver(t.world, "Start#gid:G1-rdNum:2~pos:1,plN:Ann,ch:50000,co:5,ps:p,picId:3,lv:4,lg:Gold$pos:2,"
                                    "plN:Bob,ch:10000,co:1,ps:p,picId:5,lv:2,lg:Bronze~actUsr:NA,prize:0.0");
             ASSERT_TRUE(t.AdvanceUntil([&t] { return t.State() == GameState::BettingTime; }, 5));
             EXPECT_EQ(QueuedDialog("Max BET"), nullptr) << "on screen: " << TitleOnScreen();
             SixDiceTestWorld::User().maxTableBetAmt = 500000;
             TapNumber(t, 3);
             EXPECT_EQ(StakeOn(3), 20000) << "the next round's tap reaches the number";
         }},
        {"Leave Table, a drop", "Leave Table",
         [](SixDiceTestWorld& t, ScriptedTableServer&) { PressBack(t); },
         [](SixDiceTestWorld& t, ScriptedTableServer& table) {
             table.Server().CloseClient();
             ASSERT_TRUE(t.PumpUntil([] { return QueuedDialog("NETWORK") != nullptr; }));
             EXPECT_EQ(TitleOnScreen(), "Leave Table") << "the player's own question keeps its place";
             QueuedDialog("Leave Table")->Button1Action();
             NothingOfTheTableLeft(t);
         }},
    };
    for (const OnlineRow& row : rows) {
        SCOPED_TRACE(row.name);
        SixDiceTestWorld t;
        ScriptedTableServer table;
        ASSERT_NO_FATAL_FAILURE(SeatAnnBesideBob(t, table));
        ASSERT_NO_FATAL_FAILURE(row.raise(t, table));
        ASSERT_TRUE(t.PumpUntil([&row] { return OnScreen() != nullptr && OnScreen()->title == row.title; }))
            << "on screen: " << TitleOnScreen();
        ASSERT_NO_FATAL_FAILURE(row.meet(t, table));
        table.Server().AllowUnread();
    }
}

// ---- Offline: the refused stakes' dialogs end with their round.

struct OfflineRow {
    const char* name;
    const char* message;
    std::function<void(SixDiceTestWorld&)> refuse;
    std::function<void(SixDiceTestWorld&)> afterwards;
};

TEST(DialogOwners, OfflineSixDiceRefusedStakesEndWithTheRound)
{
    const std::vector<OfflineRow> rows = {
        {"bet smaller", PopupQueueManager::BetSmallerText,
         [](SixDiceTestWorld& t) {
             SixDiceTestWorld::User().InChips(30000);
             SelectChip(t, "50000");
             TapNumber(t, 4);
         },
         [](SixDiceTestWorld&) {}},
        {"Max BET", "You can bet 10K amount maximum!",
         [](SixDiceTestWorld& t) {
             SixDiceTestWorld::User().maxTableBetAmt = 10000;
             SelectChip(t, "20000");
             TapNumber(t, 4);
         },
         [](SixDiceTestWorld&) { SixDiceTestWorld::User().maxTableBetAmt = 500000; }},
    };
    for (const OfflineRow& row : rows) {
        SCOPED_TRACE(row.name);
        SixDiceTestWorld t;
        ASSERT_TRUE(t.EnterOffline());
        ASSERT_TRUE(t.AdvanceUntil([&t] { return t.State() == GameState::BettingTime; }, 30));
        row.refuse(t);
        ASSERT_TRUE(t.AdvanceUntil([&row] { return OnScreen() != nullptr && OnScreen()->message == row.message; }, 3))
            << "on screen: " << TitleOnScreen();
        EXPECT_EQ(StakeOn(4), 0);
        // Left open, it outlives neither its betting window nor its round.
        ASSERT_TRUE(t.AdvanceUntil([&t] { return t.State() != GameState::BettingTime; }, 30));
        ASSERT_TRUE(t.AdvanceUntil([&t] { return t.State() == GameState::BettingTime; }, 60));
        EXPECT_EQ(QueuedDialog(row.message), nullptr) << "on screen: " << TitleOnScreen();
        row.afterwards(t);
        const std::int64_t chips = SixDiceTestWorld::User().InChips();
        TapNumber(t, 2);
        EXPECT_GT(StakeOn(2), 0) << "the next round's tap reaches the number";
        EXPECT_LT(SixDiceTestWorld::User().InChips(), chips);
    }
}

// ---- Dice Poker: the side show the player asked for.

TEST(DialogOwners, DicePokerSideShowSent)
{
    struct Row {
        const char* name;
        bool drop;
    };
    for (const Row row : {Row{"a drop", true}, Row{"the round's end", false}}) {
        SCOPED_TRACE(row.name);
        DicePokerTestWorld t;
        t.Rejoin();
        ASSERT_TRUE(t.table.Server().WaitForClient());
        t.Expect("gameInit#.*");
        t.Send("gameInitA#tbid:T7,gid:G1,gTime:30");
        t.Send("Seats#pos:1,plN:Ann,ch:50000,co:5,ps:p,gd:f,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:10000,co:1,ps:p,"
               "gd:m,picId:5,lv:2,lg:Bronze");
        t.Send("Start#gid:G1-rdNum:1~pos:1,plN:Ann,ch:50000,co:5,ps:p,gd:f,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,"
               "ch:10000,co:1,ps:p,gd:m,picId:5,lv:2,lg:Bronze~actUsr:Ann,prize:0.0~minBet:100@maxBet:200@"
               "show:enable");
        t.Send("sideshowReq#pn:Ann,opp:Bob");
        ASSERT_TRUE(t.PumpUntil(
            [] { return OnScreen() != nullptr && OnScreen()->message == "Side show request has been sent"; }));
        if (row.drop) {
            t.table.Server().CloseClient();
            ASSERT_TRUE(t.PumpUntil([] { return TitleOnScreen() == "NETWORK"; })) << "on screen: " << TitleOnScreen();
            EXPECT_NE(QueuedDialog("Side show request has been sent"), nullptr) << "it waits behind";
            PopupQueueManager::Instance()->Dialogs().front()->Button1Action();
            ASSERT_TRUE(t.table.Server().WaitForClient());
            t.Expect("ReGameInit#.*");
        } else {
            t.Send("ResultEnd#");
            ASSERT_TRUE(t.PumpUntil([] { return QueuedDialog("Side show request has been sent") == nullptr; }))
                << "on screen: " << TitleOnScreen();
        }
        t.table.Server().AllowUnread();
    }
}

} // namespace
