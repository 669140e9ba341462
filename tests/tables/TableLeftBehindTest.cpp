#include "tables/QueuedDialog.h"
#include "tables/SixDiceTestWorld.h"

#include "core/CustomEventManager.h"
#include "core/PopupWindow.h"
#include "core/TimerPool.h"
#include "engine/core/Ref.h"
#include "lobby/LobbyUI.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

namespace {

using Events = CustomEventManager::CustomEvents;
using GameState = MiniGameManager::GameState;

constexpr const char* LeaveQuestion = "Do you want to leave the table?";

// What a table leaves behind in the whole-run parts (the timer pool, the event bus, the popup queue, the
// connection manager's hooks) must do nothing once a scene load has destroyed the table; run under the
// address sanitizer, a callback reaching the destroyed table fails here.
TEST(TableLeftBehindTest, CallbacksOfADestroyedTableDoNothing)
{
    SixDiceTestWorld t;
    ASSERT_TRUE(t.EnterOffline());
    // A running round: the countdown, the simulator's delayed steps and the bet window's timers are pending.
    t.world.Advance(8);
    SixDiceTableView* view = SixDiceTestWorld::View();
    ASSERT_NE(view, nullptr);
    // A dialog whose answers call back into the table, shown by the whole-run popup queue.
    // Back first closes whatever dialog is up, then asks whether to leave.
    for (int i = 0; i < 3 && QueuedDialog(LeaveQuestion) == nullptr; ++i) {
        view->GoBack();
        t.world.Advance(0.5);
    }
    eng::Ref<PopupWindow> leave(QueuedDialog(LeaveQuestion));
    ASSERT_TRUE(leave);
    ASSERT_GT(TimerPool::Instance().HandedOutCount(TimerPool::TimerType::Pool) +
                  TimerPool::Instance().HandedOutCount(TimerPool::TimerType::ScenePool),
              0u);

    t.game->LoadScene("Lobby", true);
    t.world.Step(3);
    ASSERT_EQ(SixDiceTestWorld::View(), nullptr);
    ASSERT_EQ(SixDiceTestWorld::Controller(), nullptr);
    t.world.ClearLog();

    // Every timer and delayed call the table started comes due.
    t.world.Advance(30);
    // The dialog, if it is still queued, is answered both ways.
    if (PopupWindow* window = leave.Get()) {
        window->Button2Action();
        window->Button1Action();
        t.world.Step();
    }
    // The events the table listened to are raised with well-formed arguments.
    CustomEventManager& events = CustomEventManager::Instance();
    const std::vector<std::pair<Events, CustomEventManager::Args>> raised = {
        {Events::OnMiniGameStateChanged, {GameState::DiceRoll}},
        {Events::ResponseReceivedFromGame, {std::string("RoundEnd")}},
        {Events::OnPlayerLeft, {std::string("Player1")}},
        {Events::KickedFromGame, {}},
        {Events::UpdatePurchaseChips, {}},
        {Events::OnBetTransaction, {}},
        {Events::OnClickButtonInSettings, {std::string("Sound")}},
    };
    for (const auto& [event, args] : raised) {
        events.Invoke(event, args);
    }
    // A table reconnection finds no controller to resume.
    const auto& reconnect = SocketManager::Instance().hooks.tableReconnectAction;
    EXPECT_FALSE(reconnect && reconnect());
    t.world.Step(3);

    EXPECT_FALSE(t.world.LogContains("Mini Game state is changing"));
    EXPECT_FALSE(t.world.LogContains("Exception in "));
    EXPECT_FALSE(t.world.LogContains("Timer callback failed"));

    // The lobby in turn is destroyed by the next scene; its widget timer and its reload listener are left.
    ScreenManager::Instance()->ShowUIScreen(ScreenManager::UIScreens::Lobby);
    t.world.Step(2);
    LobbyUI* lobby = eng::Object::FindObjectOfType<LobbyUI>();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(lobby->GetObject().ActiveInHierarchy());
    ASSERT_TRUE(t.world.LoadSceneText(R"({ "objects": [] })", "Next"));
    t.world.Step(2);
    ASSERT_EQ(eng::Object::FindObjectOfType<LobbyUI>(true), nullptr);
    t.world.ClearLog();
    events.Invoke(Events::ReloadLobbyGames, {});
    t.world.Advance(10);
    EXPECT_FALSE(t.world.LogContains("PlayWidgetAnimation"));
    EXPECT_FALSE(t.world.LogContains("Exception in "));
    EXPECT_FALSE(t.world.LogContains("Timer callback failed"));
}

} // namespace
