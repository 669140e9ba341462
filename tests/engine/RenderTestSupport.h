#pragma once

#include "engine/backend/sdl/SdlPictureDecoder.h"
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
