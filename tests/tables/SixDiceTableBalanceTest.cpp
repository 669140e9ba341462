// The balance a Six Dice table shows and stakes from, against a scripted table server on 127.0.0.1: every
// line that names the user's balance ("FinalAmount", "cupd", "uc", "ReloadChips" and the lobby's "update")
// before, after and twice after a stake, with the stake cleared after it, naming less than the stake, during
// the throw, after a drop and the rejoin's refresh, and after the round counted the stake; a stake before
// the round's ante is taken; and a drop in the betting with RETRY, which keeps the betting closed until the
// rejoin's refresh. Each cell checks the figure on the screen, whether the numbers take a stake, and the
// lines on the wire.
#include "tables/QueuedDialog.h"
#include "tables/SixDiceTestWorld.h"

#include "core/MiscHelper.h"
#include "core/PopupWindow.h"
#include "engine/ui/Selectable.h"
#include "net/LobbyServerRequest.h"
#include "support/FrameWait.h"
#include "support/ScriptedServer.h"
#include "support/ScriptedTableServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using GameState = MiniGameManager::GameState;

// One line that names Ann's table balance: what she holds after the ante, before this round's stakes.
// `{}` stands for the figure named; the lobby's line comes on the lobby connection.
struct BalanceLine {
    const char* name;
    const char* line;
    bool fromTheLobby = false;

    std::string Naming(std::int64_t chips) const
    {
        std::string text = line;
        text.replace(text.find("{}"), 2, std::to_string(chips));
        return text;
    }
};

const BalanceLine BalanceLines[] = {
    {"FinalAmount", "FinalAmount#Ann:{},Bob:88000@2000"},
    {"cupd", "cupd#Ann:{}"},
    {"uc", "uc#pc:0,lv:4,xp:10,ic:{},co:5"},
    {"ReloadChips", "ReloadChips#{}"},
    {"update", "update#pc:5000,Coins:5,inplay:{}", true},
};

// Where the balance line falls against Ann's 20K stake on 2.
enum class Order {
    BeforeTheStake,
    AfterTheStake,
    RepeatedAfterTheStake,
    AfterTheStakeThenClear,
    ShortOfTheStakeThenClear,
    DuringTheThrow,
    AfterTheRejoinsRefresh,
    AfterTheCount
};

struct OrderCase {
    const char* name;
    Order order;
    // Ann's balance on the screen once the line and the steps around it are in.
    std::int64_t shown;
    // A second 20K stake (on 3) goes out.
    bool secondStakeTaken;
    // The figure the line names: 20,000, or less than the stake.
    std::int64_t named = 20000;
    // Ann's balance once her stakes are cleared at the end, in the betting.
    std::int64_t cleared = 20000;
};

const OrderCase Orders[] = {
    {"BeforeTheStake", Order::BeforeTheStake, 0, false},
    {"AfterTheStake", Order::AfterTheStake, 0, false},
    {"RepeatedAfterTheStake", Order::RepeatedAfterTheStake, 0, false},
    {"AfterTheStakeThenClear", Order::AfterTheStakeThenClear, 20000, true},
    // The line leaves 8,000 of the stake uncovered: CLEAR hands back only the 12,000 it left.
    {"ShortOfTheStakeThenClear", Order::ShortOfTheStakeThenClear, 12000, false, 12000, 12000},
    {"DuringTheThrow", Order::DuringTheThrow, 0, false},
    {"AfterTheRejoinsRefresh", Order::AfterTheRejoinsRefresh, 0, false},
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
    ~SixDiceTableBalanceFixture()
    {
        table.Server().AllowUnread();
        if (lobby) {
            lobby->AllowUnread();
        }
    }

    void Send(const std::string& line) { table.Deliver(t.world, line); }
    // A balance line on the connection it comes on: the lobby's opens a lobby connection the first time.
    void Send(const BalanceLine& balance, std::int64_t chips)
    {
        const std::string line = balance.Naming(chips);
        if (!balance.fromTheLobby) {
            Send(line);
            return;
        }
        if (!lobby) {
            lobby = std::make_unique<ScriptedServer>();
            lobby->Reply("pulse#", "pulse#");
            SocketManager& sockets = SocketManager::Instance();
            sockets.lobbySocket = std::make_unique<LobbyServerRequest>();
            sockets.lobbySocket->ConnectToServer("127.0.0.1", lobby->Port(), "Lobby");
            ASSERT_TRUE(lobby->WaitForClient());
        }
        lobby->SendLine(line);
        ASSERT_TRUE(RunFramesUntilInterpreted(t.world, line, [this] { t.world.Step(); }));
        t.world.Step();
    }
    std::string Expect(const std::string& pattern) { return table.ExpectMatch(t.world, pattern); }

    // With `anteTaken` the round's "FinalAmount" names Ann's 20,000 after the ante right after the start.
    void Join(bool anteTaken = false, std::int64_t startChips = 22000)
    {
        t.JoinOnline(table.Port());
        ASSERT_TRUE(table.Server().WaitForClient());
        Expect(R"(gameInit#.*)");
        Send("gameInitA#tbid:77,gid:G1,gTime:20");
        Send("Stime#tbID:77,leftTime:5");
        Expect("PS#");
        Send("Start#gid:G1-rdNum:1~pos:1,plN:Ann,ch:" + std::to_string(startChips) +
             ",co:5,ps:p,picId:3,lv:4,lg:Gold$pos:2,plN:Bob,ch:90000,co:1,ps:p,picId:5,lv:2,lg:Bronze~actUsr:NA,"
             "prize:0.0");
        ASSERT_EQ(t.State(), GameState::BettingTime);
        if (anteTaken) {
            Send("FinalAmount#Ann:20000,Bob:88000@2000");
        }
        ASSERT_TRUE(t.Click("Table/BetChips/20000"));
    }

    // Ann's balance as the table shows it: the figure kept, and her seat's label once it has rolled.
    void ExpectShown(std::int64_t chips, const std::string& where)
    {
        EXPECT_EQ(SixDiceTestWorld::User().InChips(), chips) << where;
        t.world.Advance(1.0);
        EXPECT_EQ(t.Label("Players/Ann/Chips"), MiscHelper::ToKiloFormat(chips)) << where;
    }

    // The table drops, RETRY rejoins, and the rejoin's refresh brings the round back in its betting with
    // the stake on `stakes` ("2^20000") and the balance `chips` after it.
    void DropAndRejoin(const std::string& stakes, std::int64_t chips)
    {
        table.Server().CloseClient();
        ASSERT_TRUE(t.PumpUntil([] {
            const PopupWindow* network = QueuedDialog("NETWORK");
            return network != nullptr && network->IsVisible;
        }));
        QueuedDialog("NETWORK")->Button1Action();
        ASSERT_TRUE(table.Server().WaitForClient());
        Expect("ReGameInit#.*");
        Send("Refresh#gid:G1-rdNum:1~pos:1,plN:Ann,ch:" + std::to_string(chips) + ",co:5,ps:p,picId:3,lv:4,lg:Gold,"
             "usrCards:" + stakes + "&$pos:2,plN:Bob,ch:88000,co:1,ps:p,picId:5,lv:2,lg:Bronze,usrCards:NA~actUsr:NA,"
             "time:8,prize:0");
        ASSERT_EQ(t.State(), GameState::BettingTime);
    }

    ScriptedTableServer table;
    std::unique_ptr<ScriptedServer> lobby;
    SixDiceTestWorld t;
};

class SixDiceTableBalanceTest : public ::testing::TestWithParam<Cell> {};

TEST_P(SixDiceTableBalanceTest, TheLineNamesTheBalanceBeforeTheRoundsUncountedStakes)
{
    const Cell& cell = GetParam();
    SixDiceTableBalanceFixture f;
    // A line other than the round's "FinalAmount" comes after it: the figure it names is past the ante.
    ASSERT_NO_FATAL_FAILURE(f.Join(std::string(cell.line.name) != "FinalAmount"));
    const auto stakeOnTwo = [&f] {
        ASSERT_TRUE(f.t.Click("Table/Numbers/2"));
        f.Expect(R"(cummulative#77-1@1:0,2:20000,3:0,4:0,5:0,6:0)");
    };
    const auto line = [&f, &cell] { ASSERT_NO_FATAL_FAILURE(f.Send(cell.line, cell.order.named)); };
    switch (cell.order.order) {
    case Order::BeforeTheStake:
        line();
        f.ExpectShown(20000, "the line before any stake");
        stakeOnTwo();
        break;
    case Order::AfterTheStake:
        stakeOnTwo();
        line();
        break;
    case Order::RepeatedAfterTheStake:
        stakeOnTwo();
        line();
        line();
        break;
    case Order::AfterTheStakeThenClear:
    case Order::ShortOfTheStakeThenClear:
        stakeOnTwo();
        line();
        f.ExpectShown(0, "the line after the stake");
        ASSERT_TRUE(f.t.Click("Table/ClearBet"));
        f.Expect("clearBets#77");
        break;
    case Order::DuringTheThrow:
        stakeOnTwo();
        ASSERT_TRUE(f.t.PumpUntil([&f] { return f.t.State() == GameState::WaitingForRandomNumbers; }));
        f.Send("RANDOM_NUMS#1:1,2:1,3:1,4:1,5:1,6:1");
        ASSERT_EQ(f.t.State(), GameState::DiceRoll);
        line();
        break;
    case Order::AfterTheRejoinsRefresh: {
        stakeOnTwo();
        const std::int64_t afterTheStake = SixDiceTestWorld::User().InChips();
        ASSERT_NO_FATAL_FAILURE(f.DropAndRejoin("2^20000", afterTheStake));
        f.ExpectShown(afterTheStake, "after the refresh");
        line();
        break;
    }
    case Order::AfterTheCount:
        stakeOnTwo();
        ASSERT_TRUE(f.t.PumpUntil([&f] { return f.t.State() == GameState::WaitingForRandomNumbers; }));
        f.Send("RANDOM_NUMS#1:1,2:1,3:1,4:1,5:1,6:1");
        f.Send("DiceWinnings#Ann@1:0,2:0,3:0,4:0,5:0,6:0~2000,5&Bob@1:0,2:0,3:0,4:0,5:0,6:0~88000,1");
        f.ExpectShown(2000, "the winnings counted the stake");
        line();
        break;
    }
    f.ExpectShown(cell.order.shown, "after the line");
    const bool betting = cell.order.order != Order::AfterTheCount && cell.order.order != Order::DuringTheThrow;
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
            f.ExpectShown(cell.order.cleared, "the cleared stake is back");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLineInEveryOrder, SixDiceTableBalanceTest, ::testing::ValuesIn(Cells()),
                         [](const ::testing::TestParamInfo<Cell>& named) {
                             return std::string(named.param.line.name) + "_" + named.param.order.name;
                         });

// Between the round's start and its "FinalAmount" the balance shown still holds the ante (2,000): a stake
// must leave it there. Ann starts the round with 21,000 or 22,000 and taps 20K on 2; the table's
// "FinalAmount" then names what she holds after the ante, and after it a stake may take all of that.
TEST(SixDiceTableBalance, AStakeBeforeTheAnteIsTakenLeavesTheAnte)
{
    struct Case {
        std::int64_t startChips;
        bool taken;
        std::int64_t afterTheAnte;
    };
    for (const Case& c : {Case{21000, false, 19000}, Case{22000, true, 0}}) {
        SCOPED_TRACE(c.startChips);
        SixDiceTableBalanceFixture f;
        ASSERT_NO_FATAL_FAILURE(f.Join(false, c.startChips));
        f.t.Click("Table/Numbers/2");
        if (c.taken) {
            f.Expect(R"(cummulative#77-1@1:0,2:20000,3:0,4:0,5:0,6:0)");
            f.ExpectShown(c.startChips - 20000, "the stake leaves the ante");
        } else {
            // Nothing goes out; a smaller chip fits what the ante leaves.
            EXPECT_EQ(SixDiceTestWorld::Controller()->sixDiceBetDetails[2], 0);
            f.ExpectShown(c.startChips, "the refused stake");
            const PopupWindow* smaller = QueuedDialog(PopupQueueManager::BetSmallerText);
            ASSERT_NE(smaller, nullptr);
            EXPECT_EQ(f.t.View()->selectedAmount, 10000);
        }
        f.Send("FinalAmount#Ann:" + std::to_string(c.startChips - 2000) + ",Bob:88000@2000");
        f.ExpectShown(c.afterTheAnte, "after the ante");
        if (!c.taken) {
            // The ante is taken: the smaller chip still selected goes out, and CLEAR hands it all back.
            if (PopupWindow* smaller = QueuedDialog(PopupQueueManager::BetSmallerText)) {
                smaller->Button1Action();
            }
            ASSERT_TRUE(f.t.Click("Table/Numbers/2"));
            f.Expect(R"(cummulative#77-1@1:0,2:10000,3:0,4:0,5:0,6:0)");
            f.ExpectShown(9000, "after the stake");
            ASSERT_TRUE(f.t.Click("Table/ClearBet"));
            f.Expect("clearBets#77");
            f.ExpectShown(19000, "after the clear");
        }
    }
}

// After a drop and the rejoin's refresh, the round's result shows Ann's balance with her win on her seat,
// and the chips flying to her afterwards count on from that figure: the label never shows less.
TEST(SixDiceTableBalance, AfterARejoinTheCollectionCountsOnFromTheFigureShown)
{
    SixDiceTableBalanceFixture f;
    ASSERT_NO_FATAL_FAILURE(f.Join(true));
    ASSERT_TRUE(f.t.Click("Table/BetChips/10000"));
    ASSERT_TRUE(f.t.Click("Table/Numbers/2"));
    f.Expect(R"(cummulative#77-1@1:0,2:10000,3:0,4:0,5:0,6:0)");
    f.ExpectShown(10000, "after the stake");
    ASSERT_NO_FATAL_FAILURE(f.DropAndRejoin("2^10000", 10000));
    f.ExpectShown(10000, "after the refresh");
    ASSERT_TRUE(f.t.AdvanceUntil([&f] { return f.t.State() == GameState::WaitingForRandomNumbers; }, 10.0));
    f.Send("RANDOM_NUMS#1:0,2:3,3:1,4:1,5:1,6:0");
    f.Send("DiceWinnings#Ann@1:0,2:30000,3:0,4:0,5:0,6:0~40000,5&Bob@1:0,2:0,3:0,4:0,5:0,6:0~88000,1");
    ASSERT_EQ(f.t.State(), GameState::DiceWinnings);
    std::vector<std::string> shown;
    const double end = f.t.world.App().GetClock().time + 8.0;
    while (f.t.world.App().GetClock().time < end) {
        f.t.world.Step();
        const std::string label = f.t.Label("Players/Ann/Chips");
        if (shown.empty() || shown.back() != label) {
            shown.push_back(label);
        }
    }
    EXPECT_EQ(shown, std::vector<std::string>{"40K"});
    EXPECT_EQ(SixDiceTestWorld::User().InChips(), 40000);
}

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
