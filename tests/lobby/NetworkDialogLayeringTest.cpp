// The NETWORK dialog stands above every reward popup of the lobby while it is up, whichever came first: a
// bonus or a level-up that opens under the dialog, or one that was open when the dialog came, leaves RETRY
// and PLAY OFFLINE in sight and under the finger.
#include "lobby/LeaderboardTestWorld.h"

#include "../engine/RenderTestSupport.h"

#include "engine/ui/UiSystem.h"
#include "support/DrawnAbove.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* Notices = "Managers/GenericToast";

// One run of the test. The name ends up both in the gtest case name, which takes only letters,
// digits and underscores and must be unique, and in the snapshot's file name.
struct Order {
    std::string name;
    // "Bonus" picks the bonus popup; any other value falls through to the level-up, in ShowPopup
    // and PopupPath alike, so the two must keep the same test.
    std::string popup;
    bool dialogFirst;
};

class NetworkDialogLayeringTest : public ::testing::TestWithParam<Order> {
protected:
    NetworkDialogLayeringTest() { lobby.OpenLobby(); }

    void ShowDialog()
    {
        PopupQueueManager::Instance()->SetPopup("", "NETWORK", "Disconnected from server", "RETRY", "PLAY OFFLINE",
                                                nullptr, nullptr, 0.0f, false);
        // Half a second of world time passes before the caller goes on, so whichever comes second
        // meets the first already up.
        lobby.world.Advance(0.5);
    }
    void ShowPopup()
    {
        if (GetParam().popup == "Bonus") {
            // The bonus has to be pending before ShowPendingBonus is called.
            LobbyModel::Instance().AddPendingBonus({LobbyModel::BonusType::Daily, 700, 0});
            LobbyModel::Instance().ShowPendingBonus();
        } else {
            LobbyServerResponse::Services().fillLevelUpPopup(5000, -1, -1, false);
        }
        lobby.world.Advance(0.5);
    }
    std::string PopupPath() const
    {
        return GetParam().popup == "Bonus" ? "Canvas/Popups/BonusPopup" : "Canvas/Popups/LevelUpPopup";
    }

    TempDir folder;
    OffscreenWorld screen{{1280, 720}};
    // Built on screen.world, so it must stay declared after screen: members are constructed in
    // this order and destroyed in reverse.
    LeaderboardTestWorld lobby{screen.world, true};
};

TEST_P(NetworkDialogLayeringTest, TheDialogStandsAboveThePopupAndTakesTheTaps)
{
    if (GetParam().dialogFirst) {
        ShowDialog();
        ShowPopup();
    } else {
        ShowPopup();
        ShowDialog();
    }
    // Without a popup really open, the layering check below would prove nothing.
    ASSERT_TRUE(lobby.Shown(PopupPath())) << "the popup is open under the dialog";
    const eng::Object* dialog = lobby.Find("//GenericPopup");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->ActiveInHierarchy());
    EXPECT_EQ(ElementsDrawnAbove(*dialog, {Notices}), std::vector<std::string>{});
    // A tap on RETRY reaches the dialog.
    for (const eng::Object* button : {dialog->Find("PopupBG/ButtonParent/Yes"), dialog->Find("PopupBG/ButtonParent/No")}) {
        if (button == nullptr || !button->ActiveInHierarchy()) {
            continue;
        }
        const eng::Rect rect = button->Rect().screenRect;
        // The tap lands on the button's centre: x 400 and width 200 give 500. The hit may be a
        // child of the button, so descendants count too.
        const eng::Object* hit = eng::UiSystem::Current()->Raycast({rect.x + rect.width / 2, rect.y + rect.height / 2});
        EXPECT_TRUE(hit != nullptr && (hit == button || hit->IsChildOf(*button))) << button->Name();
    }
    // With the variable set, the pictures go to that directory instead of the fixture's own
    // folder, for example as network-over-bonus_after_dialog.png.
    const char* keep = std::getenv("CASINO_SNAPSHOT_DIR");
    const std::filesystem::path dir = keep != nullptr ? keep : folder.Path().string();
    EXPECT_GT(screen.Snap(dir / ("network-over-" + GetParam().name + ".png")).width, 0);
}

// Two popups in two orders make the four cases.
INSTANTIATE_TEST_SUITE_P(Orders, NetworkDialogLayeringTest,
                         ::testing::Values(Order{"bonus_after_dialog", "Bonus", true},
                                           Order{"bonus_before_dialog", "Bonus", false},
                                           Order{"levelup_after_dialog", "LevelUp", true},
                                           Order{"levelup_before_dialog", "LevelUp", false}),
                         [](const ::testing::TestParamInfo<Order>& order) { return order.param.name; });

} // namespace
