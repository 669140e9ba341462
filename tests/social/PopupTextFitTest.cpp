/*
 * Opens lobby popups in a 1920 by 1080 offscreen world and checks that their texts stay inside
 * their boxes. Each test calls Open, which loads the lobby scene and shows one screen, then puts
 * text into an input field and lets the world advance so that the popup can react.
 * TextsThatOverflow then lists the texts that do not fit, and an empty list passes.
 */
#include "lobby/LobbyTestWorld.h"
#include "engine/RenderTestSupport.h"
#include "engine/ui/InputField.h"
#include "support/DrawnAbove.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The lobby's popups drawn by the real renderer, so that texts are measured as the player sees them.
class PopupTextFitTest : public ::testing::Test {
protected:
    void Open(ScreenManager::UIScreens screenName)
    {
        ASSERT_TRUE(screen.world.LoadScene("Lobby"));
        screen.world.Step(3);
        ScreenManager::Instance()->ShowUIScreen(screenName);
        screen.world.Advance(1.5);
    }
    eng::Object& At(const std::string& path) { return *lobby.Find(path); }
    void Snap(const std::string& name)
    {
        if (const char* dir = std::getenv("STORE_SNAPSHOTS")) {
            screen.Snap(std::filesystem::path(dir) / name);
        }
    }

    // Declared before lobby, which is built on screen.world; members are built in this order and
    // destroyed in reverse.
    OffscreenWorld screen{{1920, 1080}};
    LobbyTestWorld lobby{screen.world, false};
};

TEST_F(PopupTextFitTest, TheRefusedNameLineFitsItsBoxRightOfTheAvatarRing)
{
    Open(ScreenManager::UIScreens::Profile);
    const std::string content = "Canvas/Popups/ProfilePopup/PopupBG/Content/";
    At(content + "PlayerName").GetComponent<eng::InputField>()->onEndEdit.Invoke("ab");
    screen.world.Advance(0.2);
    eng::Object& error = At(content + "NameError");
    ASSERT_TRUE(error.ActiveInHierarchy());
    EXPECT_EQ(TextsThatOverflow(error), std::vector<std::string>{});
    const eng::Object& ring = At(content + "PlayerIconContainer");
    // Both positions are taken as centres, so half a width gives the edge: a ring at x = -300 and
    // 200 wide ends at -200, where the line may start at the earliest.
    EXPECT_GE(error.Rect().anchoredPosition.x - error.Rect().sizeDelta.x / 2,
              ring.Rect().anchoredPosition.x + ring.Rect().sizeDelta.x / 2);
    Snap("profile-name-error.png");
}

TEST_F(PopupTextFitTest, AnOrdinaryIssueCommentStaysInsideItsField)
{
    Open(ScreenManager::UIScreens::ReportIssue);
    eng::Object& field = At("Canvas/Popups/ReportIssuePopup/PopupBG/Content/Panels/Report/DescriptionField");
    const std::string comment = "The chips I won at the Six Dice table last night never reached my balance, and the "
                                "shop showed the old amount again";
    // Pins the length, so that an edited text cannot quietly make the check easier.
    ASSERT_EQ(comment.size(), 115u);
    field.GetComponent<eng::InputField>()->SetText(comment);
    screen.world.Advance(0.2);
    EXPECT_EQ(TextsThatOverflow(field), std::vector<std::string>{});
    Snap("report-comment.png");
}

} // namespace
