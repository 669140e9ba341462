#include "RenderTestSupport.h"
#include "support/TempDir.h"

#include "engine/backend/sdl/LinearStretch.h"
#include "engine/backend/sdl/NineSliceCache.h"
#include "engine/backend/sdl/SceneDrawer.h"
#include "engine/backend/sdl/TextureCache.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteCatalog.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Surface MakeSurface(int width, int height)
{
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
}

std::uint32_t PixelOf(const SDL_Surface& s, int x, int y)
{
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch)[x];
}

// SDL's own linear stretch of the whole picture, as its software renderer copies a stretched texture.
Surface WholeStretch(SDL_Surface& source, int width, int height)
{
    Surface whole = MakeSurface(width, height);
    SDL_SetSurfaceBlendMode(&source, SDL_BLENDMODE_NONE);
    EXPECT_EQ(SDL_SoftStretchLinear(&source, nullptr, whole.get(), nullptr), 0) << SDL_GetError();
    return whole;
}

// Any rectangle of a stretched picture made on its own has the pixels of that rectangle of SDL's stretch
// of the whole: up and down, one side only, not at all, and at the felt's and the table's real sizes.
TEST(RenderLargePicture, AnyPartOfAStretchIsThatPartOfTheWholeStretch)
{
    struct Case {
        int sourceWidth, sourceHeight, width, height;
    };
    const Case cases[] = {
        {1920, 1080, 2953, 2615}, {1920, 1080, 1919, 1700}, {480, 480, 1600, 720}, {37, 23, 101, 77},
        {101, 77, 37, 23},        {50, 40, 50, 90},         {50, 50, 50, 50},      {2, 2, 9, 9},
        {3, 5, 1000, 7},
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) + " -> " +
                     std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_TRUE(eng::LinearStretch::Handles(c.sourceWidth, c.sourceHeight, c.width, c.height));
        Surface source = MakeSurface(c.sourceWidth, c.sourceHeight);
        for (int y = 0; y < c.sourceHeight; ++y) {
            for (int x = 0; x < c.sourceWidth; ++x) {
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(source->pixels) + y * source->pitch)[x] = random();
            }
        }
        Surface whole = WholeStretch(*source, c.width, c.height);
        const eng::PixelView view{static_cast<const std::uint32_t*>(source->pixels), c.sourceWidth, c.sourceHeight,
                                  source->pitch / 4};
        const int w = c.width, h = c.height;
        const SDL_Rect parts[] = {{0, 0, w, h},
                                  {0, 0, std::max(1, w / 3), std::max(1, h / 3)},
                                  {w / 2, h / 2, w - w / 2, h - h / 2},
                                  {w / 4, h / 5, std::max(1, w / 2), std::max(1, h / 2)},
                                  {0, h - 1, w, 1},
                                  {w - 1, 0, 1, h}};
        for (const SDL_Rect& part : parts) {
            std::vector<std::uint32_t> made(static_cast<std::size_t>(part.w * part.h));
            eng::LinearStretch::Part(view, w, h, part.x, part.y, part.w, part.h, made.data(), part.w);
            long wrong = 0;
            for (int y = 0; y < part.h; ++y) {
                for (int x = 0; x < part.w; ++x) {
                    wrong += made[static_cast<std::size_t>(y * part.w + x)] != PixelOf(*whole, part.x + x, part.y + y);
                }
            }
            EXPECT_EQ(wrong, 0) << "part " << part.x << "," << part.y << " " << part.w << "x" << part.h;
        }
    }
}

void ExpectAMovingFeltShowsItsWholeStretch(int screenWidth)
{
    TempDir dir;
    const int screenHeight = screenWidth * 9 / 16;
    const float k = static_cast<float>(screenWidth) / 640;
    SCOPED_TRACE("screen " + std::to_string(screenWidth) + "x" + std::to_string(screenHeight));
    OffscreenWorld w({static_cast<float>(screenWidth), static_cast<float>(screenHeight)});
    eng::Object* canvas = &eng::Object::Create("Canvas");
    canvas->AddComponent<eng::Canvas>();
    eng::Object& felt = eng::Object::Create("Felt", canvas);
    felt.AddComponent<eng::Image>().SetSprite("Art/UI/Felt");
    w.world.Advance(0.1);
    const float scale = canvas->GetComponent<eng::Canvas>()->ScaleFactor();
    ASSERT_GT(scale, 0);
    felt.Rect().sizeDelta = {1500 * k / scale, 860 * k / scale};
    const eng::Vec2 places[] = {{0, 0}, {-300, 120}, {-310, 125}, {280, -190}, {0, 0}, {500, 300}};
    for (const eng::Vec2 place : places) {
        SCOPED_TRACE("felt at " + std::to_string(place.x) + "," + std::to_string(place.y));
        felt.Rect().anchoredPosition = {place.x * k / scale, place.y * k / scale};
        w.world.Advance(0.02);
        const eng::Picture frame = w.Snap(dir / "frame.png");
        EXPECT_EQ(w.backend->Drawer().Slices().PixelsHeld(), 0) << "the felt was held stretched beside its raster";

        const eng::Rect& r = felt.Rect().screenRect;
        const eng::Vec2 native = eng::SpriteCatalog::NativeSize("Art/UI/Felt");
        const eng::TextureCache::Entry* entry =
            w.backend->Drawer().Textures().Get("Art/UI/Felt", std::max(r.width / native.x, r.height / native.y));
        ASSERT_NE(entry, nullptr);
        void* pixels = nullptr;
        int pitch = 0, textureWidth = 0, textureHeight = 0;
        SDL_QueryTexture(entry->texture, nullptr, nullptr, &textureWidth, &textureHeight);
        ASSERT_EQ(SDL_LockTexture(entry->texture, nullptr, &pixels, &pitch), 0) << SDL_GetError();
        Surface source(SDL_CreateRGBSurfaceWithFormatFrom(pixels, textureWidth, textureHeight, 32, pitch,
                                                          SDL_PIXELFORMAT_ARGB8888));
        // Where the software renderer puts a copy: the corner and the size cut to whole pixels.
        const int left = static_cast<int>(r.x), top = static_cast<int>(r.y);
        Surface whole = WholeStretch(*source, static_cast<int>(r.width), static_cast<int>(r.height));
        SDL_UnlockTexture(entry->texture);
        long wrong = 0, seen = 0;
        for (int y = std::max(0, top); y < std::min(screenHeight, top + whole->h); ++y) {
            for (int x = std::max(0, left); x < std::min(screenWidth, left + whole->w); ++x) {
                const std::uint32_t expected = PixelOf(*whole, x - left, y - top);
                const std::uint8_t* shown = PixelAt(frame, x, y);
                wrong += shown[0] != ((expected >> 16) & 0xFF) || shown[1] != ((expected >> 8) & 0xFF) ||
                         shown[2] != (expected & 0xFF);
                ++seen;
            }
        }
        EXPECT_GT(seen, screenWidth * screenHeight / 4);
        EXPECT_EQ(wrong, 0);
    }
}

// A felt far larger than the screen, moved across it and partly off it frame by frame as a camera would
// move it, shows in every frame exactly the pixels of SDL's stretch of the whole felt; nothing but its
// raster is held for it. On a small screen, and on one large enough for bands shared among cores.
TEST(RenderLargePicture, AFeltLargerThanTheScreenShowsItsWholeStretchWhereverItIs)
{
    for (const int screenWidth : {640, 1600}) {
        ExpectAMovingFeltShowsItsWholeStretch(screenWidth);
    }
}

// A felt under a translucent marker on a canvas of their own, drawn into a target that keeps its pixels.
struct FeltUnderAMarker {
    explicit FeltUnderAMarker(OffscreenWorld& w)
        : canvas(eng::Object::Create("Canvas")), felt(eng::Object::Create("Felt", &canvas)),
          marker(eng::Object::Create("Marker", &canvas))
    {
        w.backend->SetDrawEveryFrame(true);
        canvas.AddComponent<eng::Canvas>();
        feltImage = &felt.AddComponent<eng::Image>();
        feltImage->SetSprite("Art/UI/Felt");
        marker.AddComponent<eng::Image>().SetColor({0.9f, 0.2f, 0.1f, 0.6f});
        w.world.Advance(0.1);
        scale = canvas.GetComponent<eng::Canvas>()->ScaleFactor();
    }

    eng::Object& canvas;
    eng::Object& felt;
    eng::Object& marker;
    eng::Image* feltImage = nullptr;
    float scale = 0;
};

// Where a frame draws again only the places that changed over a still felt larger than the screen (a marker
// moved to places off the felt's tiles, then hidden), or over a tinted felt shown at its own size, the
// window holds what a whole redraw draws, pixel for pixel; neither felt is held a second time.
TEST(RenderLargePicture, AStillFeltDrawnAgainInPlacesIsTheWholePicture)
{
    TempDir dir;
    const int screenWidth = 640, screenHeight = 360;
    OffscreenWorld w({static_cast<float>(screenWidth), static_cast<float>(screenHeight)});
    FeltUnderAMarker scene(w);
    eng::Object& felt = scene.felt;
    eng::Image& feltImage = *scene.feltImage;
    eng::Object& marker = scene.marker;
    const float scale = scene.scale;
    ASSERT_GT(scale, 0);
    marker.Rect().sizeDelta = {37 / scale, 23 / scale};
    struct Case {
        const char* name;
        eng::Vec2 size;
        eng::Color tint;
    };
    const Case cases[] = {{"stretched past the screen", {1500, 860}, {1, 1, 1, 1}},
                          {"tinted at its own size", {1920, 1080}, {0.42f, 0.25f, 0.63f, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        felt.Rect().sizeDelta = {c.size.x / scale, c.size.y / scale};
        felt.Rect().anchoredPosition = {-131 / scale, 77 / scale};
        feltImage.SetColor(c.tint);
        marker.SetActive(true);
        w.world.Step(3);
        const eng::Vec2 places[] = {{3, 5}, {-201, 97}, {260, -150}, {65, 64}};
        for (int step = 0; step <= 4; ++step) {
            if (step < 4) {
                marker.Rect().anchoredPosition = {places[step].x / scale, places[step].y / scale};
            } else {
                marker.SetActive(false);
            }
            w.world.Step(1);
            float drawn = 0;
            for (const eng::Rect& r : w.backend->Drawer().LastDrawn()) {
                drawn += r.width * r.height;
            }
            EXPECT_GT(drawn, 0);
            EXPECT_LT(drawn, screenWidth * screenHeight / 4.0f) << "step " << step << " drew the whole screen";
            EXPECT_EQ(w.backend->Drawer().Slices().PixelsHeld(), 0) << "the felt was held a second time";
            const std::filesystem::path kept = dir / "kept.png";
            const std::filesystem::path whole = dir / "whole.png";
            ASSERT_TRUE(w.backend->SaveShown(kept));
            w.backend->Drawer().RedrawLastWhole();
            ASSERT_TRUE(w.backend->SaveShown(whole));
            EXPECT_TRUE(OffscreenWorld::LoadPng(kept).rgba == OffscreenWorld::LoadPng(whole).rgba)
                << "step " << step << " differs from the whole picture";
        }
    }
}

// A marker moved to a new place over a still felt stretched past the screen every frame, two hundred times:
// the felt's bands kept for places drawn again stay within their budget (a megabyte), well under a quarter of
// a screenful, however many places were drawn.
TEST(RenderLargePicture, TheBandsKeptForAStretchedFeltStayWithinTheirBudget)
{
    const int screenWidth = 1600, screenHeight = 900;
    OffscreenWorld w({static_cast<float>(screenWidth), static_cast<float>(screenHeight)});
    FeltUnderAMarker scene(w);
    eng::Object& felt = scene.felt;
    eng::Object& marker = scene.marker;
    const float scale = scene.scale;
    ASSERT_GT(scale, 0);
    felt.Rect().sizeDelta = {3750 / scale, 2150 / scale};
    marker.Rect().sizeDelta = {300 / scale, 40 / scale};
    w.world.Step(3);
    // What the whole screen's first draw left: the band shared by large areas.
    const std::int64_t first = w.backend->Drawer().StretchPixelsHeld();
    std::int64_t most = first;
    for (int place = 0; place < 200; ++place) {
        marker.Rect().anchoredPosition = {static_cast<float>(place % 20 * 70 - 700) / scale,
                                          static_cast<float>(place / 20 * 80 - 400) / scale};
        w.world.Step(1);
        most = std::max(most, w.backend->Drawer().StretchPixelsHeld());
    }
    EXPECT_GT(most, first) << "no band was kept";
    EXPECT_LT(most - first, screenWidth * screenHeight / 4) << "the kept bands grew with the places drawn";
}

} // namespace
