#include "RenderTestSupport.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include "engine/backend/sdl/NineSliceCache.h"
#include "engine/backend/sdl/SceneDrawer.h"
#include "engine/backend/sdl/TextPainter.h"
#include "engine/backend/sdl/TextureCache.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RuntimeSprites.h"
#include "engine/render/SpriteCatalog.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

std::shared_ptr<const eng::Picture> SolidPicture(int width, int height)
{
    auto picture = std::make_shared<eng::Picture>();
    picture->width = width;
    picture->height = height;
    picture->rgba.assign(static_cast<std::size_t>(width * height * 4), 255);
    return picture;
}

struct RuntimeSpritesCleared {
    ~RuntimeSpritesCleared() { eng::RuntimeSprites::Clear(); }
};

// A name that had no picture gets one at run time (a download finishing): the catalogue, which kept
// "nothing" for it, and the texture cache both show the new picture, and a replacement of another size
// after it.
TEST(RenderSpriteCache, APictureAddedLaterUnderAKnownNameIsFound)
{
    RuntimeSpritesCleared cleared;
    OffscreenWorld w({320, 180});
    eng::TextureCache& textures = w.backend->Drawer().Textures();
    const std::string name = "https://pictures.test/avatar_7.png";
    EXPECT_EQ(eng::SpriteCatalog::Find(name), nullptr);
    EXPECT_EQ(textures.Get(name), nullptr);

    eng::RuntimeSprites::Put(name, SolidPicture(40, 30));
    const eng::TextureCache::Entry* first = textures.Get(name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->nativeSize.x, 40);
    EXPECT_EQ(eng::SpriteCatalog::NativeSize(name).y, 30);
    const auto firstTexture = first->id;

    eng::RuntimeSprites::Put(name, SolidPicture(64, 64));
    const eng::TextureCache::Entry* second = textures.Get(name);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->nativeSize.x, 64);
    EXPECT_NE(second->id, firstTexture) << "the old picture's texture was kept";

    eng::RuntimeSprites::Remove(name);
    EXPECT_EQ(textures.Get(name), nullptr);
}

// A drawing shown at two sizes far apart has a texture for each, made at its own resolution; asked again,
// each size gets its own texture back without a new one being made.
TEST(RenderSpriteCache, OneDrawingAtTwoSizesHasTwoTexturesFoundAgain)
{
    OffscreenWorld w({320, 180});
    eng::TextureCache& textures = w.backend->Drawer().Textures();
    const eng::TextureCache::Entry* small = textures.Get("Art/Chips/25", 0.5f);
    const eng::TextureCache::Entry* large = textures.Get("Art/Chips/25", 3.0f);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_NE(small->texture, large->texture);
    EXPECT_LT(small->scale, large->scale);
    const auto made = textures.Made();
    EXPECT_EQ(textures.Get("Art/Chips/25", 0.5f), small);
    EXPECT_EQ(textures.Get("Art/Chips/25", 3.0f), large);
    EXPECT_EQ(textures.Made(), made);
}

// A picture no frame showed for a while has its texture dropped; shown again, it is made again and the
// frame comes out pixel for pixel as before.
TEST(RenderSpriteCache, APictureNotShownForAWhileIsDroppedAndDrawnAgainTheSame)
{
    TempDir dir;
    OffscreenWorld w({320, 180});
    ASSERT_TRUE(w.world.LoadSceneFile(testpaths::FixturesDir() + "/render/FixtureScene.json"));
    eng::Object& chip = eng::Object::Create("Chip", w.world.App().Scenes().Find("Canvas"));
    chip.Rect().sizeDelta = {64, 64};
    chip.AddComponent<eng::Image>().SetSprite("Art/Chips/1K");
    w.world.Advance(0.1);
    // Compositions of sliced pictures are made from a picture's second frame on: both snapshots come after.
    auto settle = [&] {
        for (int frame = 0; frame < 3; ++frame) {
            w.backend->DrawNow(w.world.App());
        }
    };
    settle();
    const eng::Picture before = w.Snap(dir / "before.png");
    eng::TextureCache& textures = w.backend->Drawer().Textures();
    const std::size_t shown = textures.Size();

    chip.SetActive(false);
    for (std::int64_t frame = 0; frame <= eng::TextureCache::KeptFrames; ++frame) {
        w.backend->DrawNow(w.world.App());
    }
    EXPECT_LT(textures.Size(), shown) << "the hidden chip's texture was kept";
    const auto made = textures.Made();
    chip.SetActive(true);
    settle();
    const eng::Picture after = w.Snap(dir / "after.png");
    EXPECT_GT(textures.Made(), made);
    EXPECT_EQ(after.rgba, before.rgba);
}

// The steps of an animation (a label and a button growing with a zoom, a size held for two frames each, long
// enough for the button to be composed) are let go once the animation has moved on, not kept for seconds:
// when it stops, the drawer holds what it held before it (the sizes held still for a while stay), plus the
// last step.
TEST(RenderSpriteCache, TheStepsOfAnAnimationAreNotKept)
{
    OffscreenWorld w({640, 360});
    ASSERT_TRUE(w.world.LoadSceneFile(testpaths::FixturesDir() + "/render/FixtureScene.json"));
    eng::Object& label = eng::Object::Create("ZoomedLabel", w.world.App().Scenes().Find("Canvas"));
    label.Rect().sizeDelta = {400, 120};
    eng::Text& text = label.AddComponent<eng::Text>();
    text.SetText("ZOOM");
    eng::Object& button = eng::Object::Create("ZoomedButton", w.world.App().Scenes().Find("Canvas"));
    eng::Image& picture = button.AddComponent<eng::Image>();
    picture.SetSprite("Art/UI/ButtonGreen");
    picture.SetType(eng::Image::Type::Sliced);
    eng::SceneDrawer& drawer = w.backend->Drawer();
    auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame) {
            w.world.Advance(1.0 / 60.0);
            w.backend->DrawNow(w.world.App());
        }
    };
    text.SetFontSize(20);
    button.Rect().sizeDelta = {120, 64};
    frames(12);
    const eng::SceneDrawer::Held before = drawer.Holding();

    for (int step = 1; step <= 30; ++step) {
        text.SetFontSize(20 + step);
        button.Rect().sizeDelta = {120.0f + 4.0f * static_cast<float>(step), 64};
        frames(2);
    }
    frames(4);
    const eng::SceneDrawer::Held after = drawer.Holding();
    EXPECT_EQ(after.texts, before.texts + 1) << "the label's steps were kept";
    EXPECT_EQ(after.compositions, before.compositions + 1) << "the button's steps were kept";
    EXPECT_EQ(drawer.Texts().Size(), after.texts);
}

// The second frame of a scene full of pictures (PNG files, drawing files and drawn cards and chips) reads
// nothing from disk and makes no texture: every sprite was found and made by the first.
TEST(RenderSpriteCache, TheSecondFrameReadsNothingFromDiskAndMakesNoTexture)
{
    OffscreenWorld w({640, 360});
    ASSERT_TRUE(w.world.LoadSceneFile(testpaths::FixturesDir() + "/render/FixtureScene.json"));
    eng::Object& splash = eng::Object::Create("SplashFrame", w.world.App().Scenes().Find("Canvas"));
    splash.Rect().sizeDelta = {96, 54};
    splash.AddComponent<eng::Image>().SetSprite("Video/Splash/frame_00");
    w.world.Advance(0.1);
    w.backend->DrawNow(w.world.App());
    const auto reads = eng::SpriteCatalog::DiskReads();
    const auto made = w.backend->Drawer().Textures().Made();
    EXPECT_GT(made, 5u);
    w.world.Advance(0.02);
    w.backend->DrawNow(w.world.App());
    EXPECT_EQ(eng::SpriteCatalog::DiskReads(), reads);
    EXPECT_EQ(w.backend->Drawer().Textures().Made(), made);
}

} // namespace
