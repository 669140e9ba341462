/*
 * Lays out the In Between table off screen and compares rectangles. The parameterised test seats
 * five players through a scripted server, waits for the last one's widget, then checks each seat
 * in pixels against the screen edges and the table's fixed marks, and saves a picture. The second
 * test needs no server: it loads the scene alone and compares win marks with cards in canvas
 * units, dividing the cards' measures by the canvas scale. Overlap decides the collisions in both.
 */
#include "tables/InBetweenTestWorld.h"

#include "engine/backend/sdl/SdlRenderBackend.h"
#include "engine/core/RectTransform.h"
#include "engine/render/QuadRenderer.h"
#include "support/ScriptedTableServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The name ends up in the test's name, where gtest takes only letters, digits and underscores, so
// "16:9" could not stand here; it is also part of the picture's file name.
struct Screen {
    const char* name;
    eng::Vec2 size;
};

// gtest finds this by argument-dependent lookup and prints the name when a case fails, in place of
// the struct's raw bytes.
void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.name;
}

bool Inside(const eng::Rect& inner, const eng::Rect& outer)
{
    // Shared edges count as inside, so a widget flush with the screen's border passes.
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

bool Overlap(const eng::Rect& a, const eng::Rect& b)
{
    // The comparisons are strict: rectangles that only touch do not overlap. Spans 0 to 10 and 10
    // to 20 fail at 10 < 10.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

const std::string Table = "TableWorldCanvas/Table/";
const std::string Players = "TableWorldCanvas/Players/";

// A full online In Between table at 16:9 and at 4:3: every seat whole on the screen, clear of the shoe,
// the discard tray, the pots and the jackpot slider, with its gift button beside the name.
class InBetweenLayoutTest : public ::testing::TestWithParam<Screen> {
protected:
    // A fatal ASSERT cannot be used in a constructor, so a failed backend is reported by EXPECT
    // and the set-up runs on.
    InBetweenLayoutTest()
    {
        std::string error;
        auto made = eng::SdlRenderBackend::CreateOffscreen(GetParam().size, error);
        EXPECT_TRUE(made) << error;
        // The plain pointer is taken before the move, which leaves `made` empty; the app owns the
        // backend from then on.
        renderer = made.get();
        t.world.App().SetRenderBackend(std::move(made));
        // This must equal the first entry of the test's names, which makes that seat the user's
        // own.
        InBetweenTestWorld::User().Name("Annabelle_the_great");
        InBetweenTestWorld::User().Chips(50000);
        InBetweenTestWorld::User().Coins(100);
        InBetweenTestWorld::User().loginAckSessionId = "s1";
        table.AnswerHeartbeats();
    }
    ~InBetweenLayoutTest() override { table.Server().AllowUnread(); }

    eng::Rect RectOf(const std::string& path) const
    {
        const eng::Object* object = t.world.Find(path);
        // A missing object fails here with its path, since the empty rectangle returned for it
        // could pass the later checks unnoticed.
        EXPECT_NE(object, nullptr) << path;
        return object != nullptr ? object->Rect().screenRect : eng::Rect{};
    }

    eng::SdlRenderBackend* renderer = nullptr;
    // Declared before the world, so it is destroyed after it: the client goes while its server
    // still stands.
    ScriptedTableServer table;
    InBetweenTestWorld t;
};

TEST_P(InBetweenLayoutTest, AFullTableShowsEverySeatWholeAndClearOfTheTablesMarks)
{
    t.JoinOnline(table.Port());
    ASSERT_TRUE(table.Server().WaitForClient());
    // The server's own ExpectMatch is not handed the world, so frames are run first until the
    // client's line has arrived.
    t.PumpUntil([&] { return table.Server().PendingLines() > 0; });
    table.Server().ExpectMatch("gameInit#.*", 3000ms);
    table.AcceptJoin("T9", "G5", 8);
    const std::vector<std::string> names = {"Annabelle_the_great", "Bartholomew_W", "Cid", "Dorothea_M", "Evangeline_X"};
    std::vector<ScriptedTableServer::Seat> seats;
    for (const std::string& name : names) {
        seats.push_back({name, 1234567, 'W', "3", 42, 5, ""});
    }
    table.SendSeats(seats);
    ASSERT_TRUE(t.AdvanceUntil(
        [&] {
            const eng::Object* widget = t.world.Find(Players + names.back());
            return widget != nullptr && widget->ActiveInHierarchy();
        },
        5));
    // The jackpot slider shows on the user's raise; it is laid out beside the seats, so it is checked shown.
    t.world.Find(std::string(InBetweenTestWorld::Panel) + "JackpotSlider")->SetActive(true);
    // screenRect is read as stored, so frames must pass between showing the slider and measuring
    // it.
    t.world.Step(2);

    const eng::Rect screen{0, 0, GetParam().size.x, GetParam().size.y};
    const std::vector<std::string> marks = {Table + "CardShoe", Table + "CardShoe/Caption", Table + "CardShoe/Text",
                                            Table + "DiscardTray", Table + "DiscardTray/Caption", Table + "PotAmountBG",
                                            Table + "PlayerJackpotBG", std::string(InBetweenTestWorld::Panel) + "JackpotSlider",
                                            std::string(InBetweenTestWorld::Panel) + "JackpotSlider/Caption"};
    for (std::size_t seat = 0; seat < names.size(); ++seat) {
        // A seated player's widget is found under the player's name, while the bare scene in the
        // next test has Seat0 to Seat4.
        const std::string widget = Players + names[seat];
        EXPECT_TRUE(Inside(RectOf(widget), screen)) << names[seat] << " is cut by the screen";
        EXPECT_TRUE(Inside(RectOf(widget + "/GiftItem"), screen)) << names[seat] << "'s resting gift is cut";
        // The gift button carries the seat's index, so the names must stay in the order they were
        // sent: Cid, third in the list, has Players/Cid/Gift_2.
        const std::string gift = widget + "/Gift_" + std::to_string(seat);
        EXPECT_TRUE(Inside(RectOf(gift), screen)) << gift;
        EXPECT_FALSE(Overlap(RectOf(gift), RectOf(widget + "/Name"))) << "the gift button covers " << names[seat];
        for (const std::string& mark : marks) {
            EXPECT_FALSE(Overlap(RectOf(widget), RectOf(mark))) << names[seat] << " covers " << mark;
        }
    }
    // The picture, for a look (CASINO_SNAPSHOT_DIR keeps it).
    const char* keep = std::getenv("CASINO_SNAPSHOT_DIR");
    const std::filesystem::path folder = keep != nullptr ? keep : std::filesystem::temp_directory_path().string();
    EXPECT_TRUE(renderer->Snapshot(folder / (std::string("in-between-five-seats-") + GetParam().name + ".png")));
}

// The 3D camera draws the cards over the table canvas, so a seat's win mark, with the counter that rolls up
// the win, stands where none of that seat's three cards lies (in the table canvas's units).
TEST(InBetweenSceneLayout, EverySeatsWinMarkStandsClearOfItsCards)
{
    HeadlessWorld world(InBetweenTestWorld::Options(0.05));
    ASSERT_TRUE(world.LoadScene("Inbetween"));
    world.Step();
    const eng::Object* canvas = world.Find("TableWorldCanvas");
    ASSERT_NE(canvas, nullptr);
    // The x scale serves both axes below, which needs an evenly scaled canvas; zero is ruled out
    // before it divides.
    const float scale = canvas->LocalScale().x;
    ASSERT_GT(scale, 0.0f);
    for (int seat = 0; seat < 5; ++seat) {
        SCOPED_TRACE("seat " + std::to_string(seat));
        const eng::Object* widget = world.Find("TableWorldCanvas/Players/Seat" + std::to_string(seat));
        const eng::Object* mark = widget != nullptr ? widget->FindChild("YouWon") : nullptr;
        ASSERT_NE(mark, nullptr);
        // Adding the two offsets gives the mark's centre as long as both are measured from the
        // middle of their parents.
        const eng::Vec2 centre = widget->Rect().anchoredPosition + mark->Rect().anchoredPosition;
        const eng::Vec2 size = mark->Rect().sizeDelta;
        // A centre at 100 with a width of 40 gives a left edge of 80.
        const eng::Rect markRect{centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
        const eng::Object* cards = world.Find("CardsHolder/Holder" + std::to_string(seat) + "/CardHolder");
        ASSERT_NE(cards, nullptr);
        for (const auto& card : cards->Children()) {
            const auto* face = card->Find("ClosedCard/Face")->GetComponent<eng::QuadRenderer>();
            ASSERT_NE(face, nullptr);
            const eng::Vec3 at = card->LocalPosition();
            // The Face quad gives the card's extent, centred on the card's position. At a scale of
            // 0.01, a quad 1.2 wide would cover 120 canvas units.
            const eng::Rect cardRect{at.x / scale - face->size.x / scale / 2, at.y / scale - face->size.y / scale / 2,
                                     face->size.x / scale, face->size.y / scale};
            EXPECT_FALSE(Overlap(markRect, cardRect)) << card->Name();
        }
    }
}

// Both screens are 1080 high; the 4:3 one has 480 pixels less width for the same five seats.
INSTANTIATE_TEST_SUITE_P(Screens, InBetweenLayoutTest,
                         ::testing::Values(Screen{"16x9", {1920, 1080}}, Screen{"4x3", {1440, 1080}}),
                         [](const ::testing::TestParamInfo<Screen>& screen) { return std::string(screen.param.name); });

} // namespace
