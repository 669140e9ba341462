/*
 * Opens every popup of the lobby at several screen shapes and checks that nothing of the lobby is
 * drawn over it, then fills the player's data with extreme values and checks that texts stay
 * inside their boxes. Each test runs once per layout, and the fixture loads the lobby scene into
 * an offscreen world of that layout's size. Tests open a screen, let its animation finish, inspect
 * the drawn scene and go back before opening the next. Some screens are also saved as pictures
 * named after the layout.
 */
#include "lobby/LeaderboardTestWorld.h"

#include "../engine/RenderTestSupport.h"

#include "core/UIScreen.h"
#include "net/LobbyLeagueEntry.h"
#include "engine/ui/UiSystem.h"
#include "support/DrawnAbove.h"
#include "support/ScreenShape.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Screens = ScreenManager::UIScreens;

// Message dialogs sort above every popup, and short notices above every dialog, on purpose.
constexpr const char* Dialogs = "Managers/GenericPopup";
constexpr const char* Notices = "Managers/GenericToast";

// One test parameter. The name ends up in test names and picture file names, so it must be unique
// and hold only letters, digits and underscores.
struct Layout {
    const char* name;
    eng::Vec2 size;
    bool online;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the same namespace
// as Layout; without it a failure would print the parameter as raw bytes.
void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.name;
}

// The lobby, online or offline, drawn offscreen at a phone's and a tablet's shapes: every popup and dialog
// it can open must cover all of it, and the numbers that can grow must stay in their boxes. The pictures go
// where CASINO_SNAPSHOT_DIR points (a temporary folder otherwise).
class LobbyLayeringTest : public ::testing::TestWithParam<Layout> {
protected:
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    LobbyLayeringTest()
    {
        EXPECT_TRUE(lobby.world.LoadScene("Lobby"));
        lobby.world.Step(3);
    }

    void Show(Screens which)
    {
        ScreenManager::Instance()->ShowUIScreen(which);
        // Past the opening animation.
        lobby.world.Advance(0.5);
    }
    // Goes back up to four times, half a second apart, so that stacked screens are closed too. The
    // manager is looked up again on each pass, and the loop ends if it is gone.
    void CloseAll()
    {
        for (int i = 0; i < 4 && ScreenManager::Instance() != nullptr; ++i) {
            ScreenManager::Instance()->GoBack();
            lobby.world.Advance(0.5);
        }
    }
    // Appends the layout's name, so "lobby-huge-balance" becomes
    // "lobby-huge-balance-online_1280x720.png" and layouts do not overwrite each other's pictures.
    void Snap(const std::string& name)
    {
        const char* keep = std::getenv("CASINO_SNAPSHOT_DIR");
        const std::filesystem::path dir = keep != nullptr ? keep : folder.Path().string();
        EXPECT_GT(screen.Snap(dir / (name + "-" + GetParam().name + ".png")).width, 0);
    }
    // The popups of the lobby's popup layer, as the scene holds them.
    std::vector<eng::Object*> Popups() const
    {
        // Only direct children carrying a UIScreen count. A scene without the layer gives an empty
        // list, which the caller has to rule out. The pointers stay owned by the scene.
        std::vector<eng::Object*> popups;
        if (eng::Object* layer = lobby.Find("Canvas/Popups")) {
            for (const auto& child : layer->Children()) {
                if (child->GetComponent<UIScreen>() != nullptr) {
                    popups.push_back(child.get());
                }
            }
        }
        return popups;
    }

    // Declaration order matters: lobby is built on screen.world, so screen must come first and is
    // destroyed after it.
    TempDir folder;
    OffscreenWorld screen{GetParam().size};
    LeaderboardTestWorld lobby{screen.world, GetParam().online};
};

TEST_P(LobbyLayeringTest, EveryPopupAndDialogIsDrawnAboveTheWholeLobby)
{
    const std::vector<eng::Object*> popups = Popups();
    // Keeps the loop below from passing without having checked anything.
    ASSERT_GT(popups.size(), 15u);
    // Offline the lobby shows its offline strip: it must stay under every popup, to the eye and to a tap.
    const char* strip = "OfflineCanvas/OfflineGame/OfflineGamePar/SixDice";
    ASSERT_EQ(lobby.Shown("OfflineCanvas/OfflineGame"), !GetParam().online);
    for (eng::Object* popup : popups) {
        Show(popup->GetComponent<UIScreen>()->thisScreen);
        // A popup that does not become active in this layout has nothing to measure.
        if (!popup->ActiveInHierarchy()) {
            continue;
        }
        EXPECT_EQ(ElementsDrawnAbove(*popup, {Dialogs, Notices}), std::vector<std::string>{}) << popup->Name();
        if (!GetParam().online) {
            const eng::Rect button = lobby.Find(strip)->Rect().screenRect;
            // The ray goes through the middle of the strip's button. The hit must be the popup or
            // something inside it; hitting nothing fails too.
            const eng::Object* hit =
                eng::UiSystem::Current()->Raycast({button.x + button.width / 2, button.y + button.height / 2});
            EXPECT_TRUE(hit != nullptr && (hit == popup || hit->IsChildOf(*popup))) << popup->Name();
        }
        if (popup->Name() == "ProfilePopup" || popup->Name() == "SettingsPopup") {
            Snap(std::string(GetParam().online ? "lobby-" : "lobby-offline-") + popup->Name());
        }
        CloseAll();
    }
    // With a dialog in front, only the notices may still be drawn higher, so Dialogs is no longer
    // among the exceptions.
    PopupQueueManager::Instance()->SetPopup("NETWORK", "Disconnected from server", "RETRY", nullptr);
    lobby.world.Advance(0.5);
    const eng::Object* dialog = lobby.Find("//GenericPopup");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ElementsDrawnAbove(*dialog, {Notices}), std::vector<std::string>{});
}

TEST_P(LobbyLayeringTest, NumbersThatGrowStayInTheirBoxes)
{
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    LeaderboardTestWorld::User().Chips(most);
    LeaderboardTestWorld::User().coins = most;
    // One below the limit, so that the level after it still fits: 2,147,483,646 + 1 =
    // 2,147,483,647.
    LeaderboardTestWorld::User().currentLevel = std::numeric_limits<std::int32_t>::max() - 1;
    LeaderboardTestWorld::Data().socialConvertionChips = 10000;
    LeaderboardTestWorld::User().Name("WWWWWWWWWWWW");
    LeaderboardTestWorld::User().currentLeague = 1;
    // The table's only league has the id set as the player's current league, so looking it up
    // succeeds.
    LobbyLeagueEntry bronze;
    bronze.id = 1;
    LeaderboardTestWorld::Data().leagueData = {bronze};
    // The values above were written after the lobby had opened, so the header has to be told to
    // show them.
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::UpdateHudDetails);
    lobby.world.Step(2);
    // The first drawn frame lends the checks the renderer's own text measures.
    Snap("lobby-huge-balance");
    EXPECT_EQ(TextsThatOverflow(*lobby.Find("Canvas/Lobby/Hud/HudBG")), std::vector<std::string>{});
    EXPECT_FALSE(RectsMeet(lobby.Find("Canvas/Lobby/Hud/HudBG/PlayerIcon/Name")->Rect().screenRect,
                           lobby.Find("Canvas/Lobby/Hud/HudBG/ChipsBG")->Rect().screenRect));
    for (const auto& [which, content] : {std::pair{Screens::Profile, "Canvas/Popups/ProfilePopup/PopupBG"},
                                          std::pair{Screens::LinkAccount, "Canvas/Popups/LinkAccountPopup/PopupBG"}}) {
        Show(which);
        EXPECT_EQ(TextsThatOverflow(*lobby.Find(content)), std::vector<std::string>{}) << content;
        // The league's name stands clear of the next level's circle.
        const eng::Object* league = lobby.Find("Canvas/Popups/ProfilePopup/PopupBG/Content/LeagueIcon/Text");
        // The league label belongs to the profile popup, so it is checked only while that one is
        // open.
        if (which == Screens::Profile) {
            ASSERT_TRUE(league != nullptr && league->ActiveInHierarchy());
            EXPECT_FALSE(RectsMeet(league->Rect().screenRect,
                                   lobby.Find("Canvas/Popups/ProfilePopup/PopupBG/Content/XPBar/NxtXp")->Rect().screenRect));
        }
        Snap(std::string("lobby-huge-") + lobby.Find(content)->Parent()->Name());
        CloseAll();
    }
}

// Two 16:9 sizes and one 4:3 size, each online and offline, make six runs of each test.
INSTANTIATE_TEST_SUITE_P(Screens, LobbyLayeringTest,
                         ::testing::Values(Layout{"online_1280x720", {1280, 720}, true},
                                           Layout{"online_1920x1080", {1920, 1080}, true},
                                           Layout{"online_1440x1080", {1440, 1080}, true},
                                           Layout{"offline_1280x720", {1280, 720}, false},
                                           Layout{"offline_1920x1080", {1920, 1080}, false},
                                           Layout{"offline_1440x1080", {1440, 1080}, false}),
                         [](const ::testing::TestParamInfo<Layout>& layout) { return std::string(layout.param.name); });

} // namespace
