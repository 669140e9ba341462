// The loading panel over a table being joined, with the real panel and the real table scenes against a
// scripted table server on 127.0.0.1: once the table's answer makes it live, the panel lets the player's
// taps through to the table, though it may still be in sight for up to its least time again.
#include "tables/InBetweenProtocolFixture.h"
#include "tables/SixDiceTestWorld.h"

#include "core/GameManager.h"
#include "engine/ui/Button.h"
#include "support/ScriptedTableServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A press and release at the middle of the object at `path`, through the pointer as a player's tap: what
// lies on top of it takes the tap.
void Tap(HeadlessWorld& world, const std::string& path)
{
    eng::Object* object = world.Find(path);
    ASSERT_NE(object, nullptr) << path;
    const eng::Vec2 middle = object->Rect().screenRect.Center();
    world.App().GetInput().FeedPointerDown(middle);
    world.Step();
    world.App().GetInput().FeedPointerUp(middle);
    world.Step();
}

bool CoverUp(const GameManager& game)
{
    return game.IsLoadingPanelActive();
}

class SixDiceLoadingCoverTest : public ::testing::Test {
protected:
    SixDiceLoadingCoverTest()
    {
        SixDiceTestWorld::User().Name("Ann");
        SixDiceTestWorld::User().Chips(600000);
        SixDiceTestWorld::User().loginAckSessionId = "sessionsecret42";
        table.AnswerHeartbeats();
    }
    ~SixDiceLoadingCoverTest() override { table.Server().AllowUnread(); }

    // Joins the table, which seats Ann at once; returns the game time the panel was shown at.
    double JoinAndSit()
    {
        t.JoinOnline(table.Port());
        const double shown = t.world.App().GetClock().time;
        EXPECT_TRUE(CoverUp(*t.game)) << "the join shows the panel";
        EXPECT_TRUE(table.Server().WaitForClient());
        table.ExpectMatch(t.world, R"(gameInit#.*)");
        table.Deliver(t.world, "gameInitA#tbid:77,gid:G1,gTime:20");
        table.Deliver(t.world, "Seats#pos:1,plN:Ann,ch:22000,co:5,ps:w,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:90000,"
                               "co:1,ps:p,picId:5,lv:2,lg:Bronze");
        return shown;
    }

    ScriptedTableServer table;
    SixDiceTestWorld t{0.05, 1, true};
};

TEST_F(SixDiceLoadingCoverTest, OnceSeatedTheTablesButtonsTakeTapsThroughThePanel)
{
    JoinAndSit();
    ASSERT_TRUE(CoverUp(*t.game)) << "the panel stays its least time";
    Tap(t.world, std::string(SixDiceTestWorld::Table) + "Buttons/HotDiceBtn");
    table.ExpectLine(t.world, "hotDice#77");
}

// However soon after the show the table seats Ann, the panel is gone once twice its least time and its
// fade are over: an early hide is retried after as long again as the panel has been shown.
TEST_F(SixDiceLoadingCoverTest, ThePanelLeavesANewlyJoinedTableWithinTwiceItsLeastTime)
{
    const double shown = JoinAndSit();
    const double gone = shown + 2.0 * GameManager::MinimumLoadingPanelSeconds + 0.6;
    EXPECT_TRUE(t.AdvanceUntil([this, gone] { return t.world.App().GetClock().time >= gone; }, 6.0));
    EXPECT_FALSE(CoverUp(*t.game));
}

class InBetweenLoadingCoverTest : public InBetweenProtocolTest {
protected:
    InBetweenLoadingCoverTest() : InBetweenProtocolTest(true) {}
};

// The join is answered with the running round's refresh in Ann's turn: DRAW takes a tap at once, through
// the panel still fading.
TEST_F(InBetweenLoadingCoverTest, AfterTheRefreshDrawTakesATapThroughThePanel)
{
    t.JoinOnline(table.Port());
    ASSERT_TRUE(CoverUp(*t.game));
    ASSERT_TRUE(table.Server().WaitForClient());
    Expect(R"(gameInit#.*)");
    Send("gameInitA#tbid:T9,gid:G5,gTime:8");
    Send("Refresh#gid:G5-rdNum:1~pos:1,plN:Ann,ch:49000,co:100,ps:p,picId:3,lv:4,lg:Gold$"
         "pos:2,plN:Bob,ch:9000,co:5,ps:p,picId:5,lv:2,lg:Bronze~actUsr:Ann,time:5,prize:20000");
    Send("NxtAct#Ann");
    Send("UserCards#c2,c13:Ann:T9:Disable");
    ASSERT_TRUE(CoverUp(*t.game)) << "the panel stays its least time";
    const std::string draw = std::string(InBetweenTestWorld::Panel) + "Footer/Right/Draw";
    const auto* button = t.world.Find(draw)->GetComponent<eng::Button>();
    ASSERT_TRUE(button != nullptr && button->IsInteractable());
    Tap(t.world, draw);
    Expect(R"(raise#Ann:T9:.*)");
}

} // namespace
