#pragma once

#include <cstdint>

namespace eng {

// 32-bit pixels read in place: a picture or a rectangle of one (pitch counts pixels, not bytes).
struct PixelView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// A rectangle of a picture stretched with linear filtering, pixel for pixel as SDL's software renderer
// stretches the whole picture (the same fixed-point steps, clamped edges and rounding), so that only the
// part a frame shows of a very large stretched picture has to be made. Channels are filtered alike,
// whatever their order.
class LinearStretch {
public:
    // Whether a picture of this size can be stretched here: SDL treats pictures narrower or lower than two
    // pixels, and sides beyond its fixed-point range, its own way.
    static bool Handles(int sourceWidth, int sourceHeight, int width, int height);
    // Writes the pixels (x0, y0) to (x0 + columns, y0 + rows) of `source` stretched to width x height into
    // `out` (pitch in pixels); the rectangle lies inside the stretched picture.
    static void Part(PixelView source, int width, int height, int x0, int y0, int columns, int rows,
                     std::uint32_t* out, int outPitch);
};

} // namespace eng
