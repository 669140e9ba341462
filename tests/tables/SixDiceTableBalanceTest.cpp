// The balance a Six Dice table shows and stakes from, against a scripted table server on 127.0.0.1: every
// line that names the user's balance ("FinalAmount", "cupd", "uc", "ReloadChips") before, after and twice
// after a stake, with the stake cleared after it, and after the round counted the stake; and a drop in the
// betting with RETRY, which keeps the betting closed until the rejoin's refresh. Each cell checks the figure
// on the screen, whether the numbers take a stake, and the lines on the wire.
#include "tables/QueuedDialog.h"
#include "tables/SixDiceTestWorld.h"

#include "core/MiscHelper.h"
#include "core/PopupWindow.h"
#include "engine/ui/Selectable.h"
#include "support/ScriptedTableServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using GameState = MiniGameManager::GameState;

// One line that names Ann's table balance as 20,000 chips: what she holds after the ante, before this
// round's stakes.
struct BalanceLine {
    const char* name;
    const char* line;
};

const BalanceLine BalanceLines[] = {
    {"FinalAmount", "FinalAmount#Ann:20000,Bob:88000@2000"},
    {"cupd", "cupd#Ann:20000"},
    {"uc", "uc#pc:0,lv:4,xp:10,ic:20000,co:5"},
    {"ReloadChips", "ReloadChips#20000"},
};

// Where the balance line falls against Ann's 20K stake on 2.
enum class Order { BeforeTheStake, AfterTheStake, RepeatedAfterTheStake, AfterTheStakeThenClear, AfterTheCount };

struct OrderCase {
    const char* name;
    Order order;
    // Ann's balance on the screen once the line and the steps around it are in.
    std::int64_t shown;
    // A second 20K stake (on 3) goes out.
    bool secondStakeTaken;
};

const OrderCase Orders[] = {
    {"BeforeTheStake", Order::BeforeTheStake, 0, false},
    {"AfterTheStake", Order::AfterTheStake, 0, false},
    {"RepeatedAfterTheStake", Order::RepeatedAfterTheStake, 0, false},
    {"AfterTheStakeThenClear", Order::AfterTheStakeThenClear, 20000, true},
    {"AfterTheCount", Order::AfterTheCount, 20000, false},
};

struct Cell {
    BalanceLine line;
    OrderCase order;
};

std::vector<Cell> Cells()
{
    std::vector<Cell> cells;
    for (const BalanceLine& line : BalanceLines) {
        for (const OrderCase& order : Orders) {
            cells.push_back({line, order});
        }
    }
    return cells;
}

// Whether the player can use the control at `path` of the table screen now.
bool Usable(HeadlessWorld& world, const std::string& path)
{
    eng::Object* object = world.Find(std::string(SixDiceTestWorld::Table) + path);
    const auto* control = object != nullptr ? object->GetComponent<eng::Selectable>() : nullptr;
    return control != nullptr && control->IsUsable();
}

class SixDiceTableBalanceFixture {
public:
    SixDiceTableBalanceFixture()
    {
        SixDiceTestWorld::User().Name("Ann");
        SixDiceTestWorld::User().Chips(600000);
        SixDiceTestWorld::User().loginAckSessionId = "sessionsecret42";
        table.AnswerHeartbeats();
    }
    ~SixDiceTableBalanceFixture() { table.Server().AllowUnread(); }

    void Send(const std::string& line) { table.Deliver(t.world, line); }
    std::string Expect(const std::string& pattern) { return table.ExpectMatch(t.world, pattern); }

    void Join()
    {
        t.JoinOnline(table.Port());
        ASSERT_TRUE(table.Server().WaitForClient());
        Expect(R"(gameInit#.*)");
        Send("gameInitA#tbid:77,gid:G1,gTime:20");
        Send("Stime#tbID:77,leftTime:5");
        Expect("PS#");
        Send("Start#gid:G1-rdNum:1~pos:1,plN:Ann,ch:22000,co:5,ps:p,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:90000,"
             "co:1,ps:p,picId:5,lv:2,lg:Bronze~actUsr:NA,prize:0.0");
        ASSERT_EQ(t.State(), GameState::BettingTime);
        ASSERT_TRUE(t.Click("Table/BetChips/20000"));
    }

    // Ann's balance as the table shows it: the figure kept, and her seat's label once it has rolled.
    void ExpectShown(std::int64_t chips, const std::string& where)
    {
        EXPECT_EQ(SixDiceTestWorld::User().InChips(), chips) << where;
        t.world.Advance(1.0);
        EXPECT_EQ(t.Label("Players/Ann/Chips"), MiscHelper::ToKiloFormat(chips)) << where;
    }

    ScriptedTableServer table;
    SixDiceTestWorld t;
};

class SixDiceTableBalanceTest : public ::testing::TestWithParam<Cell> {};

TEST_P(SixDiceTableBalanceTest, TheLineNamesTheBalanceBeforeTheRoundsUncountedStakes)
{
    const Cell& cell = GetParam();
    SixDiceTableBalanceFixture f;
    ASSERT_NO_FATAL_FAILURE(f.Join());
    const auto stakeOnTwo = [&f] {
        ASSERT_TRUE(f.t.Click("Table/Numbers/2"));
        f.Expect(R"(cummulative#77-1@1:0,2:20000,3:0,4:0,5:0,6:0)");
    };
    switch (cell.order.order) {
    case Order::BeforeTheStake:
        f.Send(cell.line.line);
        f.ExpectShown(20000, "the line before any stake");
        stakeOnTwo();
        break;
    case Order::AfterTheStake:
        stakeOnTwo();
        f.Send(cell.line.line);
        break;
    case Order::RepeatedAfterTheStake:
        stakeOnTwo();
        f.Send(cell.line.line);
        f.Send(cell.line.line);
        break;
    case Order::AfterTheStakeThenClear:
        stakeOnTwo();
        f.Send(cell.line.line);
        f.ExpectShown(0, "the line after the stake");
        ASSERT_TRUE(f.t.Click("Table/ClearBet"));
        f.Expect("clearBets#77");
        break;
    case Order::AfterTheCount:
        stakeOnTwo();
        ASSERT_TRUE(f.t.PumpUntil([&f] { return f.t.State() == GameState::WaitingForRandomNumbers; }));
        f.Send("RANDOM_NUMS#1:1,2:1,3:1,4:1,5:1,6:1");
        f.Send("DiceWinnings#Ann@1:0,2:0,3:0,4:0,5:0,6:0~2000,5&Bob@1:0,2:0,3:0,4:0,5:0,6:0~88000,1");
        f.ExpectShown(2000, "the winnings counted the stake");
        f.Send(cell.line.line);
        break;
    }
    f.ExpectShown(cell.order.shown, "after the line");
    const bool betting = cell.order.order != Order::AfterTheCount;
    EXPECT_EQ(Usable(f.t.world, "Table/Numbers/3"), betting);

    // A second 20K stake goes out only when the balance shown covers it; a refused one sends nothing, so
    // the next line on the wire is the clear.
    const std::int64_t before = SixDiceTestWorld::User().InChips();
    f.t.Click("Table/Numbers/3");
    if (cell.order.secondStakeTaken) {
        f.Expect(R"(cummulative#77-1@1:0,2:0,3:20000,4:0,5:0,6:0)");
        f.ExpectShown(0, "after the second stake");
    } else {
        EXPECT_EQ(SixDiceTestWorld::User().InChips(), before);
        EXPECT_EQ(SixDiceTestWorld::Controller()->sixDiceBetDetails[3], 0);
        if (betting) {
            ASSERT_TRUE(f.t.Click("Table/ClearBet"));
            f.Expect("clearBets#77");
            f.ExpectShown(20000, "the cleared stake is back");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLineInEveryOrder, SixDiceTableBalanceTest, ::testing::ValuesIn(Cells()),
                         [](const ::testing::TestParamInfo<Cell>& named) {
                             return std::string(named.param.line.name) + "_" + named.param.order.name;
                         });

// A negative balance in "cupd" is refused whole, as in "FinalAmount" and "PlayersBal": the seat and the
// user keep the last sound figure.
TEST(SixDiceTableBalance, ANegativeCupdIsRefused)
{
    SixDiceTableBalanceFixture f;
    ASSERT_NO_FATAL_FAILURE(f.Join());
    f.Send("FinalAmount#Ann:20000,Bob:88000@2000");
    f.t.world.Advance(1.0);
    ASSERT_EQ(f.t.Label("Players/Bob/Chips"), "88K");
    f.Send("cupd#Bob:-3");
    f.Send("cupd#Ann:-3");
    f.ExpectShown(20000, "after the refused lines");
    EXPECT_EQ(f.t.Label("Players/Bob/Chips"), "88K");
    f.Send("cupd#Bob:70000");
    f.t.world.Advance(1.0);
    EXPECT_EQ(f.t.Label("Players/Bob/Chips"), "70K");
}

// The table drops in the betting with a stake on 3; after RETRY the rejoin goes out and nothing can be
// staked (the window closed, the numbers and chips off) until the rejoin's refresh reopens the round with
// its stake, for the time it names.
TEST(SixDiceTableBalance, AfterRetryTheBettingWaitsForTheRejoinsRefresh)
{
    SixDiceTableBalanceFixture f;
    ASSERT_NO_FATAL_FAILURE(f.Join());
    f.Send("FinalAmount#Ann:20000,Bob:88000@2000");
    ASSERT_TRUE(f.t.Click("Table/BetChips/10000"));
    ASSERT_TRUE(f.t.Click("Table/Numbers/3"));
    f.Expect(R"(cummulative#77-1@1:0,2:0,3:10000,4:0,5:0,6:0)");
    f.ExpectShown(10000, "after the stake");

    f.table.Server().CloseClient();
    ASSERT_TRUE(f.t.PumpUntil([] {
        const PopupWindow* network = QueuedDialog("NETWORK");
        return network != nullptr && network->IsVisible;
    }));
    QueuedDialog("NETWORK")->Button1Action();
    ASSERT_TRUE(f.table.Server().WaitForClient());
    f.Expect("ReGameInit#.*");
    f.t.world.Advance(0.5);

    // The connection is back and the rejoin not answered: the round waits with its stake kept.
    EXPECT_NE(f.t.State(), GameState::BettingTime);
    for (const char* control : {"Table/Numbers/3", "Table/Numbers/4", "Table/BetChips/10000", "Table/ClearBet"}) {
        EXPECT_FALSE(Usable(f.t.world, control)) << control;
    }
    EXPECT_FALSE(f.t.Shown(std::string(SixDiceTestWorld::Table) + "Table/BetTimer"));
    EXPECT_FALSE(f.t.Shown(std::string(SixDiceTestWorld::Table) + "Table/DealerMsg")) << "no call to place bets";
    f.t.Click("Table/Numbers/4");
    EXPECT_EQ(SixDiceTestWorld::Controller()->sixDiceBetDetails[4], 0);
    EXPECT_EQ(f.t.Label("Table/BetPlaced/BetAmountPlaced"), "10K");
    f.ExpectShown(10000, "while the rejoin is unanswered");
    // The balance line of the resumed table still leaves the stake out.
    f.Send("cupd#Ann:20000");
    f.ExpectShown(10000, "a balance line while the rejoin is unanswered");
    // The betting window of before the drop has run out by now: it must not close what the refresh opens.
    const double end = f.t.world.App().GetClock().time + 20.0;
    ASSERT_TRUE(f.t.PumpUntil([&f, end] { return f.t.world.App().GetClock().time >= end; },
                              std::chrono::milliseconds(30000)));
    const PopupWindow* network = QueuedDialog("NETWORK");
    ASSERT_TRUE(network == nullptr || !network->IsVisible) << "the heartbeats held the resumed connection";

    f.Send("Refresh#gid:G1-rdNum:1~pos:1,plN:Ann,ch:10000,co:5,ps:p,picId:3,lv:4,lg:Gold,usrCards:3^10000&$pos:2,"
           "plN:Bob,ch:88000,co:1,ps:p,picId:5,lv:2,lg:Bronze,usrCards:NA~actUsr:NA,time:8,prize:0");
    ASSERT_EQ(f.t.State(), GameState::BettingTime);
    EXPECT_TRUE(Usable(f.t.world, "Table/Numbers/4"));
    EXPECT_EQ(f.t.Label("Table/BetPlaced/BetAmountPlaced"), "10K");
    ASSERT_TRUE(f.t.Click("Table/BetChips/10000"));
    ASSERT_TRUE(f.t.Click("Table/Numbers/4"));
    f.Expect(R"(cummulative#77-1@1:0,2:0,3:10000,4:10000,5:0,6:0)");
    f.ExpectShown(0, "after the stake of the restored round");
}

} // namespace
