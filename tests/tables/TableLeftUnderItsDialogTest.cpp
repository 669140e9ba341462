// The table's dialogs go with the table: a connection that drops while Leave Table is open queues the
// table's NETWORK dialog behind it, and the player's Yes reaches the lobby with nothing of the dead table on
// top. Offline, the INACTIVE dialog is the only way on, so back answers it as its OK does.
#include "tables/InBetweenTestWorld.h"
#include "tables/SixDiceTestWorld.h"

#include "support/ScriptedTableServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

PopupWindow* DialogTitled(const std::string& title)
{
    for (PopupWindow* window : PopupQueueManager::Instance()->Dialogs()) {
        if (window->title == title) {
            return window;
        }
    }
    return nullptr;
}

// Seated online, back opens Leave Table; the table drops under it; Yes.
void DropUnderLeaveTableThenYes(HeadlessWorld& world, ScriptedTableServer& table,
                                const std::function<bool(const std::function<bool()>&)>& pumpUntil)
{
    world.App().GetInput().FeedBack();
    world.Advance(0.5);
    PopupWindow* leave = DialogTitled("Leave Table");
    ASSERT_NE(leave, nullptr);
    ASSERT_TRUE(leave->IsVisible);
    table.Server().CloseClient();
    ASSERT_TRUE(pumpUntil([] { return DialogTitled("NETWORK") != nullptr; })) << "the drop queues the dialog";
    EXPECT_TRUE(leave->IsVisible) << "the NETWORK dialog waits behind Leave Table";

    const std::string tableScene = GameManager::Existing()->LoadedSceneName();
    DialogTitled("Leave Table")->Button1Action();
    ASSERT_TRUE(pumpUntil([] {
        const GameManager* manager = GameManager::Existing();
        return manager != nullptr && manager->LoadedSceneName() == GameManager::SceneLobby;
    }));
    world.Advance(2.0);
    // This world has no lobby connection, so the lobby may raise its own dialog; none of the table's is left.
    for (const PopupWindow* window : PopupQueueManager::Instance()->Dialogs()) {
        EXPECT_NE(window->queuedIn, tableScene) << "the dead table's \"" << window->title << "\" landed on the lobby";
    }
}

TEST(TableLeftUnderItsDialog, SixDice)
{
    SixDiceTestWorld t;
    ScriptedTableServer table;
    SixDiceTestWorld::User().Name("Ann");
    SixDiceTestWorld::User().Chips(50000);
    SixDiceTestWorld::User().loginAckSessionId = "sessionsecret42";
    table.AnswerHeartbeats();
    t.JoinOnline(table.Port());
    ASSERT_TRUE(table.Server().WaitForClient());
    table.ExpectMatch(t.world, "gameInit#.*");
    table.Deliver(t.world, "gameInitA#tbid:T7,gid:G1,gTime:6");
    table.Deliver(t.world, "Seats#pos:1,plN:Ann,ch:50000,co:5,ps:w,gd:f,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:10000,"
                           "co:1,ps:w,gd:m,picId:5,lv:2,lg:Bronze");
    DropUnderLeaveTableThenYes(t.world, table, [&t](const std::function<bool()>& done) { return t.PumpUntil(done); });
    table.Server().AllowUnread();
}

TEST(TableLeftUnderItsDialog, InBetween)
{
    InBetweenTestWorld t;
    ScriptedTableServer table;
    InBetweenTestWorld::User().Name("Ann");
    InBetweenTestWorld::User().Chips(50000);
    InBetweenTestWorld::User().loginAckSessionId = "sessionsecret42";
    table.AnswerHeartbeats();
    t.JoinOnline(table.Port());
    ASSERT_TRUE(table.Server().WaitForClient());
    table.ExpectMatch(t.world, "gameInit#.*");
    table.Deliver(t.world, "gameInitA#tbid:T9,gid:G5,gTime:8");
    table.Deliver(t.world, "Seats#pos:1,plN:Ann,ch:50000,co:100,ps:w,gd:f,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,"
                           "ch:10000,co:5,ps:w,gd:m,picId:5,lv:2,lg:Bronze");
    DropUnderLeaveTableThenYes(t.world, table, [&t](const std::function<bool()>& done) { return t.PumpUntil(done); });
    table.Server().AllowUnread();
}

} // namespace
