// The message dialog as the player sees it, drawn by the real renderer at a phone's and a tablet's shapes:
// from the first frame of its opening nothing of the scene under it (the dice cup, the reels, the splash
// logo) is drawn over it, and the update dialog's two buttons hold their labels.
#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"
#include "engine/RenderTestSupport.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "net/SocketManager.h"
#include "support/DrawnAbove.h"
#include "support/HeadlessWorld.h"
#include "support/ScreenShape.h"
#include "support/TempDir.h"
#include "support/WholeRunManagers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class MessageDialogDrawTest : public ::testing::TestWithParam<ScreenShape> {
protected:
    ~MessageDialogDrawTest() override { SocketManager::ResetInstance(); }
    TempDir folder;
};

TEST_P(MessageDialogDrawTest, NothingOfTheSceneIsDrawnOverADialogFromItsFirstFrame)
{
    for (const char* scene : {"GameLaunch", "SixDice", "Inbetween", "DicePoker", "SlotMachine", "Lobby"}) {
        SCOPED_TRACE(scene);
        OffscreenWorld screen{GetParam().size};
        CreateWholeRunManagers();
        screen.world.Step();
        ASSERT_TRUE(screen.world.LoadScene(scene));
        screen.world.Advance(1.5);
        PopupQueueManager::Instance()->SetPopup("", "UPDATE AVAILABLE", "A new version\nis out", "Update Now",
                                                "Remind Me Later", nullptr, nullptr, 0.0f, false);
        for (int frame = 0; frame < 12; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            screen.world.Step();
            ASSERT_FALSE(PopupQueueManager::Instance()->Dialogs().empty());
            const eng::Object* dialog = PopupQueueManager::Instance()->Dialogs().front()->popup.Get();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(ElementsDrawnAbove(*dialog, {"Managers/GenericToast"}), std::vector<std::string>{});
            // A panel still fading in would let what lies under it show through as if drawn over it.
            const eng::Object* panel = dialog->Find("PopupBG");
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->GetComponent<eng::Image>()->DrawAlpha(), 1.0f);
        }
        screen.world.Advance(1.0);
        screen.Snap(folder.Path() / (std::string("update-dialog-") + scene + "-" + GetParam().name + ".png"));
        // The launch without a lobby may show its own dialog first; the update dialog is the same prefab.
        const PopupWindow* update = PopupQueueManager::Instance()->Dialogs().front();
        if (update->title == "UPDATE AVAILABLE") {
            ASSERT_NE(update->popup.Get(), nullptr);
            const eng::Object* buttons = update->popup.Get()->Find("PopupBG/ButtonParent");
            ASSERT_NE(buttons, nullptr);
            EXPECT_EQ(TextsThatOverflow(*buttons), std::vector<std::string>{});
        }
        SocketManager::ResetInstance();
    }
}

// A title is underlined by its rule; a dialog without one ("Purchase Success", "Table is not available")
// shows no rule over its text, also in a window a titled dialog used before, and the next titled one has
// its rule again. The pictures go where DIALOG_SNAPSHOTS points (a temporary folder otherwise).
TEST_P(MessageDialogDrawTest, OnlyADialogWithATitleDrawsItsTitleRule)
{
    OffscreenWorld screen{GetParam().size};
    CreateWholeRunManagers();
    screen.world.Step();
    ASSERT_TRUE(screen.world.LoadScene("Lobby"));
    screen.world.Advance(1.5);
    PopupQueueManager& popups = *PopupQueueManager::Instance();
    struct Row {
        const char* title;
        const char* message;
    };
    int shots = 0;
    const Row rows[] = {{"LOW BALANCE", "Your balance is insufficient to continue"},
                        {"", "Purchase Success"},
                        {"", "We are sorry!! Table is not available."},
                        {"CLAIM FAILED", "That code is not known"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        // Whatever the lobby put up meanwhile goes first, so that the row's dialog is the one on screen.
        while (!popups.Dialogs().empty()) {
            popups.Dialogs().front()->OnHideAnimationComplete();
        }
        popups.SetPopup(row.title, row.message, "OK", nullptr);
        screen.world.Advance(0.5);
        ASSERT_TRUE(popups.IsPopupVisible());
        const PopupWindow& shown = *popups.Dialogs().front();
        ASSERT_EQ(shown.message, row.message);
        const eng::Object* rule = shown.popup.Get() != nullptr ? shown.popup.Get()->Find("PopupBG/TitleRule") : nullptr;
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->ActiveInHierarchy(), std::string(row.title) != "");
        const char* kept = std::getenv("DIALOG_SNAPSHOTS");
        const std::filesystem::path pictures(kept != nullptr ? kept : folder.Path().string());
        screen.Snap(pictures / ("title-rule-" + std::to_string(++shots) + "-" + GetParam().name + ".png"));
    }
    SocketManager::ResetInstance();
}

INSTANTIATE_TEST_SUITE_P(Screens, MessageDialogDrawTest,
                         ::testing::Values(ScreenShape{"1280x720", {1280, 720}}, ScreenShape{"1920x1080", {1920, 1080}},
                                           ScreenShape{"1440x1080", {1440, 1080}}),
                         [](const ::testing::TestParamInfo<ScreenShape>& screen) { return std::string(screen.param.name); });

} // namespace
