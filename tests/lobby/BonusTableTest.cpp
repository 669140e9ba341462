// The Six Dice table's bonus button shows the one client-wide countdown and takes over its end.
#include "tables/SixDiceTestWorld.h"

#include "core/TimerPool.h"
#include "lobby/TimedBonus.h"
#include "support/ScriptedTableServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BonusTableTest, TheTableButtonCarriesOnTheLobbysCountdown)
{
    ScriptedTableServer table;
    table.AnswerHeartbeats();
    table.Server().AllowUnread();
    SixDiceTestWorld t;
    SixDiceTestWorld::User().Name("Ann");
    SixDiceTestWorld::User().Chips(50000);
    // The lobby's countdown has two minutes left when the player sits down.
    TimerRef countdown = TimerPool::Instance().GetPersistanceTimer(TimerPool::TimerType::LobbyDeliverBonus);
    countdown.StartTimer(120.0f, true);

    t.JoinOnline(table.Port());
    ASSERT_TRUE(t.PumpUntil([] { return SixDiceTestWorld::View() != nullptr; }));
    t.world.Step();
    const float left = countdown.GetCurrentSeconds();
    EXPECT_GT(left, 110.0f);
    EXPECT_EQ(t.Label("Bonus/Text"), TimedBonus::TimeLeftText(left));
    EXPECT_FALSE(SixDiceTestWorld::View()->timedBonus->IsListening());

    t.world.Advance(left + 0.5);
    EXPECT_EQ(t.Label("Bonus/Text"), "Collect");
    EXPECT_TRUE(SixDiceTestWorld::View()->timedBonus->IsListening());
    auto* button = t.world.Find("Canvas/SixDiceTable/Bonus")->GetComponent<eng::Button>();
    EXPECT_TRUE(button->IsInteractable());
}

} // namespace
