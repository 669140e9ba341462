// The back key on a table whose connection dropped: the "NETWORK" dialog is the only way on (RETRY or PLAY
// OFFLINE), so back leaves it in place and offers no leave-table dialog over it; and while the connection
// is down nothing of the table can be used, so no tap goes into the closed connection.
#include "tables/DicePokerTestWorld.h"
#include "tables/InBetweenTestWorld.h"
#include "tables/QueuedDialog.h"
#include "tables/SeatedBesideBob.h"
#include "tables/SixDiceTestWorld.h"

#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The controls of the table screen a player can use now, by name.
std::vector<std::string> UsableControls(const eng::Object& screen)
{
    std::vector<std::string> usable;
    for (const eng::Selectable* control : screen.GetComponentsInChildren<eng::Selectable>(false)) {
        if (control->IsUsable()) {
            usable.push_back(control->GetObject().Name());
        }
    }
    return usable;
}

// Seated at the table with its controls in use, the server drops the connection; back, twice; RETRY.
void DropAndPressBack(HeadlessWorld& world, ScriptedTableServer& table, const eng::Object& screen,
                      const std::function<bool(const std::function<bool()>&)>& pumpUntil)
{
    ASSERT_FALSE(UsableControls(screen).empty()) << "the seated table has controls in use";
    table.Server().CloseClient();
    ASSERT_TRUE(pumpUntil([] {
        const PopupWindow* network = QueuedDialog("NETWORK");
        return network != nullptr && network->IsVisible;
    }));
    EXPECT_EQ(UsableControls(screen), std::vector<std::string>{});
    for (int press = 0; press < 2; ++press) {
        world.App().GetInput().FeedBack();
        world.Advance(1.0);
        const PopupWindow* network = QueuedDialog("NETWORK");
        ASSERT_NE(network, nullptr) << "press " << press;
        EXPECT_TRUE(network->IsVisible) << "press " << press;
        EXPECT_EQ(QueuedDialog("Leave Table"), nullptr) << "press " << press;
        EXPECT_EQ(UsableControls(screen), std::vector<std::string>{}) << "press " << press;
    }
    // RETRY reconnects; once the table's connection is back its controls are in use again.
    QueuedDialog("NETWORK")->Button1Action();
    ASSERT_TRUE(table.Server().WaitForClient());
    table.ExpectMatch(world, "ReGameInit#.*");
    EXPECT_FALSE(UsableControls(screen).empty());
}

TEST(TableNetworkBackKey, SixDice)
{
    SixDiceTestWorld t;
    ScriptedTableServer table;
    ASSERT_NO_FATAL_FAILURE(SeatAnnBesideBob(t, table));
    table.Deliver(t.world, "Stime#tbID:T7,leftTime:20");
    DropAndPressBack(t.world, table, SixDiceTestWorld::View()->GetObject(),
                     [&t](const std::function<bool()>& done) { return t.PumpUntil(done); });
    table.Server().AllowUnread();
}

TEST(TableNetworkBackKey, InBetween)
{
    InBetweenTestWorld t;
    ScriptedTableServer table;
    ASSERT_NO_FATAL_FAILURE(SeatAnnBesideBob(t, table));
    DropAndPressBack(t.world, table, InBetweenTestWorld::View()->GetObject(),
                     [&t](const std::function<bool()>& done) { return t.PumpUntil(done); });
    table.Server().AllowUnread();
}

TEST(TableNetworkBackKey, DicePoker)
{
    DicePokerTestWorld t;
    t.Rejoin();
    ASSERT_TRUE(t.table.Server().WaitForClient());
    t.Expect("gameInit#.*");
    t.Send("gameInitA#tbid:T7,gid:G1,gTime:30");
    t.Send("Seats#pos:1,plN:Ann,ch:50000,co:5,ps:p,gd:f,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:10000,co:1,ps:p,gd:m,"
           "picId:5,lv:2,lg:Bronze");
    t.Send("Start#gid:G1-rdNum:1~pos:1,plN:Ann,ch:50000,co:5,ps:p,gd:f,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:10000,"
           "co:1,ps:p,gd:m,picId:5,lv:2,lg:Bronze~actUsr:Ann,prize:0.0~minBet:100@maxBet:200@show:enable");
    ASSERT_TRUE(t.Interactable("Panel/Bet"));
    DropAndPressBack(t.world, t.table, *t.world.Find("Canvas/DicePokerTable"),
                     [&t](const std::function<bool()>& done) { return t.PumpUntil(done); });
}

} // namespace
