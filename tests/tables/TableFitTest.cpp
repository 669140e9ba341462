// Every seat of every table, drawn by the real renderer at a phone's and a tablet's shapes, seated with the
// widest a server can send: fifteen-digit balances, twelve-letter names of the widest letter, three-digit
// levels. Each text stays inside its own box, the name clear of the gift button. The pictures go where CASINO_SNAPSHOT_DIR points.
#include "tables/DicePokerTestWorld.h"
#include "tables/InBetweenTestWorld.h"
#include "tables/SixDiceTestWorld.h"

#include "engine/backend/sdl/SdlRenderBackend.h"
#include "support/DrawnAbove.h"
#include "support/ScreenShape.h"
#include "support/ScriptedTableServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const WideNames[] = {"WWWWWWWWWWWW", "WWWWWWWWWWWM", "MMMMMMMMMMMM", "WWWWWWWWWWMM", "MWWWWWWWWWWW"};
constexpr const char* Balance = "987654321098765";

// The seat records of a full table, the user first.
std::string WideSeats(const std::string& status)
{
    std::string seats;
    for (int i = 0; i < 5; ++i) {
        seats += std::string(i == 0 ? "" : "$") + "pos:" + std::to_string(i + 1) + ",plN:" + WideNames[i] + ",ch:" +
                 Balance + ",co:" + Balance + ",ps:" + status + ",gd:f,picId:" + std::to_string(i + 2) +
                 ",lv:999,lg:Gold";
    }
    return seats;
}

class TableFitTest : public ::testing::TestWithParam<ScreenShape> {
protected:
    // Draws the world offscreen at the test's size.
    eng::SdlRenderBackend* DrawOffscreen(HeadlessWorld& world)
    {
        std::string error;
        auto made = eng::SdlRenderBackend::CreateOffscreen(GetParam().size, error);
        EXPECT_TRUE(made) << error;
        eng::SdlRenderBackend* backend = made.get();
        world.App().SetRenderBackend(std::move(made));
        return backend;
    }
    // Every seat's texts fit their boxes; the picture for a look.
    void ExpectSeatsFit(HeadlessWorld& world, eng::SdlRenderBackend* backend, const std::string& seats,
                        const std::string& name)
    {
        world.Step(2);
        // The first drawn frame also lends the checks the renderer's own text measures.
        const char* keep = std::getenv("CASINO_SNAPSHOT_DIR");
        const std::filesystem::path dir = keep != nullptr ? keep : folder.Path().string();
        ASSERT_NE(backend, nullptr);
        EXPECT_TRUE(backend->Snapshot(dir / (name + "-wide-seats-" + GetParam().name + ".png")));
        const eng::Object* parent = world.Find(seats);
        ASSERT_NE(parent, nullptr) << seats;
        int shown = 0;
        for (int index = 0; index < parent->ChildCount(); ++index) {
            const eng::Object* seat = parent->GetChild(index);
            if (!seat->ActiveInHierarchy()) {
                continue;
            }
            ++shown;
            EXPECT_EQ(TextsThatOverflow(*seat), std::vector<std::string>{});
            // The name's box ends before the gift button beside it.
            const eng::Object* label = seat->FindChild("Name");
            const eng::Object* gift = seat->FindChild("Gift_" + std::to_string(index));
            ASSERT_TRUE(label != nullptr && gift != nullptr) << seat->Name();
            EXPECT_FALSE(RectsMeet(label->Rect().screenRect, gift->Rect().screenRect)) << seat->Name();
        }
        EXPECT_EQ(shown, 5);
    }

    TempDir folder;
};

TEST_P(TableFitTest, SixDiceSeats)
{
    SixDiceTestWorld t;
    eng::SdlRenderBackend* backend = DrawOffscreen(t.world);
    ScriptedTableServer table;
    SixDiceTestWorld::User().Name(WideNames[0]);
    SixDiceTestWorld::User().Chips(987654321098765);
    table.AnswerHeartbeats();
    t.JoinOnline(table.Port());
    ASSERT_TRUE(table.Server().WaitForClient());
    table.ExpectMatch(t.world, "gameInit#.*");
    table.Deliver(t.world, "gameInitA#tbid:T7,gid:G1,gTime:6");
    table.Deliver(t.world, "Seats#" + WideSeats("w"));
    // The table's total on every number at its largest.
    table.Deliver(t.world, "cummulativeAck#1:9223372036854775807,2:9223372036854775807,3:9223372036854775807,"
                           "4:9223372036854775807,5:9223372036854775807,6:9223372036854775807");
    ExpectSeatsFit(t.world, backend, "Canvas/SixDiceTable/Players", "six-dice");
    EXPECT_EQ(t.Label("Table/Numbers/6/BetAmount/OpponentBet/Text"), "9,223,372,036,854,775K");
    EXPECT_EQ(TextsThatOverflow(*t.world.Find("Canvas/SixDiceTable/Table")), std::vector<std::string>{});
    table.Server().AllowUnread();
}

TEST_P(TableFitTest, InBetweenSeats)
{
    InBetweenTestWorld t;
    eng::SdlRenderBackend* backend = DrawOffscreen(t.world);
    ScriptedTableServer table;
    InBetweenTestWorld::User().Name(WideNames[0]);
    InBetweenTestWorld::User().Chips(987654321098765);
    table.AnswerHeartbeats();
    t.JoinOnline(table.Port());
    ASSERT_TRUE(table.Server().WaitForClient());
    table.ExpectMatch(t.world, "gameInit#.*");
    table.Deliver(t.world, "gameInitA#tbid:T9,gid:G5,gTime:8");
    table.Deliver(t.world, "Seats#" + WideSeats("w"));
    ExpectSeatsFit(t.world, backend, "TableWorldCanvas/Players", "in-between");
    table.Server().AllowUnread();
}

TEST_P(TableFitTest, DicePokerSeats)
{
    DicePokerTestWorld t;
    eng::SdlRenderBackend* backend = DrawOffscreen(t.world);
    DicePokerTestWorld::User().Name(WideNames[0]);
    DicePokerTestWorld::User().Chips(987654321098765);
    t.Rejoin();
    ASSERT_TRUE(t.table.Server().WaitForClient());
    t.Expect("gameInit#.*");
    t.Send("gameInitA#tbid:T7,gid:G1,gTime:30");
    t.Send("Seats#" + WideSeats("p"));
    ExpectSeatsFit(t.world, backend, "Canvas/DicePokerTable/Players", "dice-poker");
}

INSTANTIATE_TEST_SUITE_P(Screens, TableFitTest,
                         ::testing::Values(ScreenShape{"1280x720", {1280, 720}}, ScreenShape{"1920x1080", {1920, 1080}},
                                           ScreenShape{"1440x1080", {1440, 1080}}),
                         [](const ::testing::TestParamInfo<ScreenShape>& screen) { return std::string(screen.param.name); });

} // namespace

namespace {

// The largest pot a Dice Poker line can carry, shown beside its chip: the digits stay inside their own box,
// clear of the chip.
TEST_P(TableFitTest, DicePokerPotAtItsLargest)
{
    DicePokerTestWorld t;
    eng::SdlRenderBackend* backend = DrawOffscreen(t.world);
    t.Rejoin();
    ASSERT_TRUE(t.table.Server().WaitForClient());
    t.Expect("gameInit#.*");
    t.Send("gameInitA#tbid:T7,gid:G1,gTime:30");
    eng::Object* amount = t.world.Find("Canvas/DicePokerTable/Pot/PotAmount");
    ASSERT_NE(amount, nullptr);
    amount->GetComponent<eng::Text>()->SetText("2,147,483,647");
    t.world.Step(2);
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(backend->Snapshot(folder.Path() / ("dice-poker-pot-" + std::string(GetParam().name) + ".png")));
    EXPECT_EQ(TextsThatOverflow(*t.world.Find("Canvas/DicePokerTable/Pot")), std::vector<std::string>{});
}

} // namespace
