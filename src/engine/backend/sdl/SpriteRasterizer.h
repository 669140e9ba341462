#pragma once

#include "engine/render/Drawing.h"

#include <cstdint>
#include <vector>

namespace eng {

class FontCache;

// Paints a Drawing into straight-alpha pixels in the byte order B, G, R, A (the one SDL's renderers keep
// textures in, so that they take the pixels without a converted copy; rows top to bottom), with anti-aliased
// edges from signed distances and text from the DejaVu fonts.
class SpriteRasterizer {
public:
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> bgra;
        // Every pixel fully opaque.
        bool opaque = false;
    };

    explicit SpriteRasterizer(FontCache& fontCache) : fonts(fontCache) {}

    // scale multiplies the drawing's size (sprites drawn larger than their native size stay sharp).
    Pixels Rasterize(const Drawing& drawing, float scale = 1.0f) const;
    // The size in pixels that Rasterize makes of a drawing at a scale.
    static Pixels SizeOf(const Drawing& drawing, float scale = 1.0f);
    // Paints the drawing into `bgra`, rows of `pitch` bytes and SizeOf's size (a texture's own pixels, so that
    // no copy of a large picture is made on the way); every pixel is written. True when all are opaque.
    bool RasterizeInto(const Drawing& drawing, float scale, std::uint8_t* bgra, int pitch) const;

private:
    FontCache& fonts;
};

} // namespace eng
