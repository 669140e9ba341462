/*
 * Runs two layout checks on the online lobby, each once per screen shape. The fixture builds an
 * offscreen world, opens the lobby in it, and gives the tests object rectangles in screen
 * coordinates. The tests compare those rectangles and finish by saving a picture.
 */
#include "lobby/LeaderboardTestWorld.h"

#include "../engine/RenderTestSupport.h"

#include "core/GameBetData.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

using Screens = ScreenManager::UIScreens;

struct Screen {
    const char* name;
    eng::Vec2 size;
};

// GoogleTest finds this by argument-dependent lookup, so a failure message names the screen
// instead of dumping its bytes.
void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.name;
}

// Strict comparisons: rectangles that only touch do not overlap. With one spanning x 0 to 10 and
// the other starting at 10, 10 < 10 is false.
bool Overlap(const eng::Rect& a, const eng::Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Shared edges count as inside.
bool Inside(const eng::Rect& inner, const eng::Rect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The online lobby and its stake popup at 16:9 and 4:3, drawn offscreen; the pictures go where
// CASINO_SNAPSHOT_DIR points (a temporary folder otherwise).
class LobbyLooksTest : public ::testing::TestWithParam<Screen> {
protected:
    LobbyLooksTest() { lobby.OpenLobby(); }

    // A missing object fails the test but does not stop it. The empty rectangle returned could
    // still satisfy the later checks, so the failure recorded here is what reports it.
    eng::Rect RectOf(const std::string& path) const
    {
        const eng::Object* object = lobby.Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object != nullptr ? object->Rect().screenRect : eng::Rect{};
    }
    void Snap(const std::string& name)
    {
        lobby.world.Step(2);
        const char* keep = std::getenv("CASINO_SNAPSHOT_DIR");
        const std::filesystem::path dir = keep != nullptr ? keep : folder.Path().string();
        EXPECT_GT(screen.Snap(dir / (name + "-" + GetParam().name + ".png")).width, 0);
    }

    TempDir folder;
    // Declared before the lobby, which is built on this world and must be destroyed first.
    OffscreenWorld screen{GetParam().size};
    LeaderboardTestWorld lobby{screen.world, true};
};

TEST_P(LobbyLooksTest, EveryGameTileShowsItsEditIconBesideItsStakeButton)
{
    const eng::Rect whole{0, 0, GetParam().size.x, GetParam().size.y};
    for (const char* tile : {"WidgetOne", "WidgetTwo", "WidgetThree", "WidgetFour"}) {
        const std::string path = std::string("Canvas/Lobby/GameList/Content/") + tile + "/" + tile + "/";
        EXPECT_FALSE(Overlap(RectOf(path + "Edit"), RectOf(path + "Stake"))) << tile;
        // Dropping the trailing slash turns the prefix into the path of the tile itself.
        EXPECT_TRUE(Inside(RectOf(path + "Edit"), RectOf(path.substr(0, path.size() - 1)))) << tile;
        EXPECT_TRUE(Inside(RectOf(path + "Stake"), whole)) << tile;
    }
    Snap("lobby-online");
}

TEST_P(LobbyLooksTest, TheStakePopupsRowsFillItsPanel)
{
    auto& levels = LeaderboardTestWorld::Data().gameBetData[GameManager::GameType::SixDice];
    for (const char* row :
         {"GID:1,ante:2000,bet1:10000,bet2:20000,bet3:50000,bet4:0,PL:5,MAX_BT:500000,maxRounds:0,entryAmt:0,LVL:1,LG:B",
          "GID:2,ante:10000,bet1:50000,bet2:100000,bet3:250000,bet4:0,PL:5,MAX_BT:2500000,maxRounds:0,entryAmt:0,LVL:5,"
          "LG:B",
          "GID:3,ante:50000,bet1:250000,bet2:500000,bet3:1000000,bet4:0,PL:5,MAX_BT:10000000,maxRounds:0,entryAmt:0,"
          "LVL:10,LG:B"}) {
        levels.emplace_back("SixDice", "4600", "127.0.0.1", row);
    }
    // The levels, game type and player level are all set before the popup is shown.
    lobby.game->CurrentGameType(GameManager::GameType::SixDice);
    LeaderboardTestWorld::User().currentLevel = 3;
    lobby.Show(Screens::Stake);
    const std::string popup = "Canvas/Popups/StakePopup/PopupBG/";
    const eng::Rect panel = RectOf(popup.substr(0, popup.size() - 1));
    const eng::Rect last = RectOf(popup + "Content/Stakes/2");
    // Below the last row there is only the panel's margin, less than a row's height.
    EXPECT_LT(panel.y + panel.height - (last.y + last.height), 0.9f * last.height);
    // A row running past the panel's bottom makes the gap above negative, which passes that check;
    // this one catches it.
    EXPECT_TRUE(Inside(last, panel));
    Snap("stake-popup");
}

INSTANTIATE_TEST_SUITE_P(Screens, LobbyLooksTest,
                         ::testing::Values(Screen{"16x9", {1920, 1080}}, Screen{"4x3", {1440, 1080}}),
                         [](const ::testing::TestParamInfo<Screen>& screen) { return std::string(screen.param.name); });

} // namespace
