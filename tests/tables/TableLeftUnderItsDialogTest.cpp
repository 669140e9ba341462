// The table's dialogs go with the table: a connection that drops while Leave Table is open queues the
// table's NETWORK dialog behind it, and the player's Yes reaches the lobby with nothing of the dead table on
// top. Offline, the INACTIVE dialog is the only way on, so back answers it as its OK does.
#include "tables/InBetweenTestWorld.h"
#include "tables/QueuedDialog.h"
#include "tables/SeatedBesideBob.h"
#include "tables/SixDiceTestWorld.h"

#include "support/ScriptedTableServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Seated online, back opens Leave Table; the table drops under it; Yes.
void DropUnderLeaveTableThenYes(HeadlessWorld& world, ScriptedTableServer& table,
                                const std::function<bool(const std::function<bool()>&)>& pumpUntil)
{
    world.App().GetInput().FeedBack();
    world.Advance(0.5);
    PopupWindow* leave = QueuedDialog("Leave Table");
    ASSERT_NE(leave, nullptr);
    ASSERT_TRUE(leave->IsVisible);
    table.Server().CloseClient();
    ASSERT_TRUE(pumpUntil([] { return QueuedDialog("NETWORK") != nullptr; })) << "the drop queues the dialog";
    EXPECT_TRUE(leave->IsVisible) << "the NETWORK dialog waits behind Leave Table";

    const std::string tableScene = GameManager::Existing()->LoadedSceneName();
    QueuedDialog("Leave Table")->Button1Action();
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
    ASSERT_NO_FATAL_FAILURE(SeatAnnBesideBob(t, table));
    DropUnderLeaveTableThenYes(t.world, table, [&t](const std::function<bool()>& done) { return t.PumpUntil(done); });
    table.Server().AllowUnread();
}

TEST(TableLeftUnderItsDialog, InBetween)
{
    InBetweenTestWorld t;
    ScriptedTableServer table;
    ASSERT_NO_FATAL_FAILURE(SeatAnnBesideBob(t, table));
    DropUnderLeaveTableThenYes(t.world, table, [&t](const std::function<bool()>& done) { return t.PumpUntil(done); });
    table.Server().AllowUnread();
}

} // namespace
