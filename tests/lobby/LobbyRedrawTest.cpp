#include "lobby/LobbyTestWorld.h"

#include "../engine/RenderTestSupport.h"

#include "engine/backend/sdl/SceneDrawer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

float Area(const std::vector<eng::Rect>& areas)
{
    float sum = 0;
    for (const eng::Rect& r : areas) {
        sum += r.width * r.height;
    }
    return sum;
}

// The offline lobby drawn frame after frame into the software renderer's surface, which keeps its pixels
// between frames, as a window's does.
class LobbyRedrawTest : public ::testing::Test {
protected:
    LobbyRedrawTest()
    {
        EXPECT_TRUE(screen.world.LoadScene("Lobby"));
        screen.backend->SetDrawEveryFrame(true);
        screen.world.Step(30);
    }

    // The greyed Dice Poker tile shares its glow's composition with the others in another tint, so that the
    // two are drawn composed and stretched by turns, which a second drawing of one frame (the whole picture
    // compared with) would not repeat; without it every picture holds still.
    void HideTheGreyedTile()
    {
        eng::Object* diceTile = screen.world.Find("Canvas/Lobby/GameList/Content/WidgetFour");
        ASSERT_NE(diceTile, nullptr);
        diceTile->SetActive(false);
        screen.world.Step(30);
    }

    std::vector<eng::Rect> Drawn() { return screen.backend->Drawer().LastDrawn(); }

    // After a frame drawn in part: the target holds what a whole redraw of that frame draws.
    void ExpectTheWholePicture(const std::string& name)
    {
        const std::filesystem::path kept = folder.Path() / (name + "-kept.png");
        ASSERT_TRUE(screen.backend->SaveShown(kept));
        const eng::Picture whole = screen.Snap(folder.Path() / (name + ".png"));
        EXPECT_TRUE(OffscreenWorld::LoadPng(kept).rgba == whole.rgba) << name << ": the frame drawn in part differs from the whole picture";
    }

    TempDir folder;
    OffscreenWorld screen{{1280, 720}};
    LobbyTestWorld lobby{screen.world, false};
    const float screenArea = 1280 * 720;
};

// A frame in which nothing on the screen changed draws nothing; a change anywhere (a label's text, a
// picture shown, a tint) draws that place only, and the picture is the whole redraw's, pixel for pixel.
TEST_F(LobbyRedrawTest, AFrameDrawsOnlyWhatChangedAndTheResultIsTheWholePicture)
{
    HideTheGreyedTile();
    screen.world.Step(1);
    const float resting = Area(Drawn());
    EXPECT_EQ(resting, 0) << "a frame in which nothing changed drew " << resting << " pixels";
    ExpectTheWholePicture("resting");

    eng::Object* title = screen.world.Find("Canvas/Lobby/Title");
    eng::Text* label = title != nullptr ? title->GetComponent<eng::Text>() : nullptr;
    ASSERT_NE(label, nullptr);
    label->SetText("PICK A GAME");
    screen.world.Step(1);
    EXPECT_GT(Area(Drawn()), resting) << "the new title was not drawn";
    EXPECT_LT(Area(Drawn()), screenArea / 2);
    ExpectTheWholePicture("title");

    eng::Object* offline = screen.world.Find("OfflineCanvas/OfflineGame");
    ASSERT_NE(offline, nullptr);
    offline->SetActive(false);
    screen.world.Step(1);
    EXPECT_GT(Area(Drawn()), resting) << "the hidden panel's place was not drawn";
    ExpectTheWholePicture("panel-hidden");
    offline->SetActive(true);
    screen.world.Step(1);
    ExpectTheWholePicture("panel-shown");
}

// A picture shown in two tints (the glow of the greyed tile and of the others) keeps its composition in
// both, so that no frame composes one again over what an earlier tile of that frame drew from it: a resting
// frame draws only the two tiles drawn by turns composed and stretched, not the whole screen.
TEST_F(LobbyRedrawTest, APictureShownInTwoTintsIsNotComposedAgainEveryFrame)
{
    for (int frame = 0; frame < 4; ++frame) {
        screen.world.Step(1);
        EXPECT_LT(Area(Drawn()), screenArea / 2) << "frame " << frame;
    }
}

} // namespace
