#pragma once

#include "engine/backend/sdl/SdlPictureDecoder.h"
#include "engine/backend/sdl/SceneDrawer.h"
#include "engine/backend/sdl/SdlRenderBackend.h"
#include "engine/core/App.h"
#include "engine/render/Picture.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

// A headless world drawn by the offscreen SDL renderer, for tests that look at pictures.
struct OffscreenWorld {
    explicit OffscreenWorld(eng::Vec2 size)
    {
        std::string error;
        auto made = eng::SdlRenderBackend::CreateOffscreen(size, error);
        if (!made) {
            ADD_FAILURE() << error;
            return;
        }
        backend = made.get();
        world.App().SetRenderBackend(std::move(made));
    }

    // Draws the current frame and reads it back.
    eng::Picture Snap(const std::filesystem::path& file)
    {
        EXPECT_TRUE(backend && backend->Snapshot(file));
        return LoadPng(file);
    }

    static eng::Picture LoadPng(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string error;
        auto picture = eng::SdlPictureDecoder().Decode(bytes.str(), error);
        EXPECT_TRUE(picture.has_value()) << file << ": " << error;
        return picture.value_or(eng::Picture{});
    }

    HeadlessWorld world;
    eng::SdlRenderBackend* backend = nullptr;
};

inline const std::uint8_t* PixelAt(const eng::Picture& p, int x, int y)
{
    return &p.rgba[static_cast<std::size_t>((y * p.width + x) * 4)];
}

// Looks at the frames a run draws into an offscreen target that keeps its pixels between frames, as a
// window's does: after a frame drawn in part, where it changed, the target holds what the same frame drawn
// whole draws, pixel for pixel. Every `everyWhole`-th frame drawn whole and every `everyPart`-th frame drawn
// in part is looked at; call AfterFrame after each frame.
class RedrawWatch {
public:
    RedrawWatch(eng::SdlRenderBackend& target, std::filesystem::path scratch, int lookAtWhole, int lookAtPart)
        : screen(target), folder(std::move(scratch)), everyWhole(lookAtWhole), everyPart(lookAtPart)
    {
        screen.SetDrawEveryFrame(true);
    }

    void AfterFrame(const std::string& moment)
    {
        float drawn = 0;
        for (const eng::Rect& r : screen.Drawer().LastDrawn()) {
            drawn += r.width * r.height;
        }
        const eng::Vec2 size = screen.ScreenSize();
        if (drawn == 0) {
            return;
        }
        const bool all = drawn >= size.x * size.y;
        int& seen = all ? whole : partial;
        if (seen++ % (all ? everyWhole : everyPart) != 0) {
            return;
        }
        const std::filesystem::path kept = folder / "kept.png";
        const std::filesystem::path redrawn = folder / "whole.png";
        ASSERT_TRUE(screen.SaveShown(kept));
        screen.Drawer().RedrawLastWhole();
        ASSERT_TRUE(screen.SaveShown(redrawn));
        EXPECT_TRUE(OffscreenWorld::LoadPng(kept).rgba == OffscreenWorld::LoadPng(redrawn).rgba)
            << moment << ": the frame drawn in part differs from the whole picture";
    }

    // Frames drawn whole and drawn in part so far.
    int whole = 0;
    int partial = 0;

private:
    eng::SdlRenderBackend& screen;
    std::filesystem::path folder;
    int everyWhole;
    int everyPart;
};
