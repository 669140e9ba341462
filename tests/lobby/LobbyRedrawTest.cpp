#include "lobby/LobbyTestWorld.h"

#include "../engine/RenderTestSupport.h"

#include "engine/backend/sdl/SceneDrawer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A scene of a felt and a line of text, to leave the lobby for.
constexpr const char* NextScene = R"({
  "objects": [
    { "name": "Canvas", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
      "components": [ { "type": "Canvas" } ],
      "children": [
        { "name": "Felt", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
          "components": [ { "type": "Image", "properties": { "sprite": "Art/UI/Felt" } } ] },
        { "name": "Title", "rect": { "size": [600, 80] },
          "components": [ { "type": "Text", "properties": { "text": "NEXT", "fontSize": 40 } } ] } ] }
  ]
})";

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

// A picture shown in two tints (the glow of the greyed Dice Poker tile and of the others) keeps its
// composition in both and is drawn from them in every frame, so that no frame composes one again over what an
// earlier tile of that frame drew from it, and a lobby at rest draws nothing frame after frame.
TEST_F(LobbyRedrawTest, APictureShownInTwoTintsIsNotComposedAgainEveryFrame)
{
    eng::Object* greyed = screen.world.Find("Canvas/Lobby/GameList/Content/WidgetFour");
    ASSERT_NE(greyed, nullptr);
    ASSERT_TRUE(greyed->ActiveInHierarchy());
    for (int frame = 0; frame < 4; ++frame) {
        screen.world.Step(1);
        EXPECT_EQ(Area(Drawn()), 0) << "frame " << frame;
    }
    ExpectTheWholePicture("two-tints");
}

// What the drawer holds after the first frame of a scene that a fresh start draws, or that is reached from
// the lobby after `lobbyFrames` frames of it (none: straight from the start), long enough for its notice of
// the connection to have gone.
eng::SceneDrawer::Held HeldInTheFirstFrameOfTheNextScene(int lobbyFrames)
{
    OffscreenWorld screen{{1280, 720}};
    LobbyTestWorld lobby{screen.world, false};
    screen.backend->SetDrawEveryFrame(true);
    if (lobbyFrames > 0) {
        EXPECT_TRUE(screen.world.LoadScene("Lobby"));
        screen.world.Step(lobbyFrames);
        const eng::SceneDrawer::Held inLobby = screen.backend->Drawer().Holding();
        EXPECT_GT(inLobby.compositions, 0u);
        EXPECT_GT(inLobby.texts, 0u);
    }
    EXPECT_TRUE(screen.world.LoadSceneText(NextScene, "Next"));
    screen.world.Step(1);
    return screen.backend->Drawer().Holding();
}

// Leaving the lobby for another scene lets the lobby's pictures, compositions and texts go with the first
// frame drawn in the next scene, not a few seconds into it: the drawer then holds what it holds when the
// game starts in that scene.
TEST(LobbyLeftBehind, TheLobbysPicturesGoWithTheFirstFrameDrawnInTheNextScene)
{
    const eng::SceneDrawer::Held fresh = HeldInTheFirstFrameOfTheNextScene(0);
    const eng::SceneDrawer::Held fromTheLobby = HeldInTheFirstFrameOfTheNextScene(600);
    EXPECT_EQ(fromTheLobby.textures, fresh.textures) << "the lobby's pictures outlived the first frame of the next scene";
    EXPECT_EQ(fromTheLobby.compositions, fresh.compositions) << "the lobby's compositions outlived the first frame of the next scene";
    EXPECT_EQ(fromTheLobby.texts, fresh.texts) << "the lobby's texts outlived the first frame of the next scene";
}

} // namespace
