/*
 * Builds small one-layer drawings, rasterizes each at its own scale and works out again, pixel by
 * pixel, what the bytes have to be. The expected values come from the layer's signed distance and
 * its colour at the pixel's centre, the painted ones from the rasterizer. Both sides share the
 * same geometry code, so this checks the painting and not the distances themselves.
 */
#include "engine/backend/sdl/FontCache.h"
#include "engine/backend/sdl/SpriteRasterizer.h"
#include "engine/render/DrawingGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

struct ShapeCase {
    const char* what;
    eng::Drawing drawing;
    // Pixels per drawing unit.
    float scale;
};

// The callback must add exactly one layer: the test reads its expectation from the first layer
// alone.
eng::Drawing OneLayer(eng::Vec2 size, const std::function<void(eng::Drawing&)>& add)
{
    eng::Drawing d;
    d.size = size;
    add(d);
    return d;
}

std::uint8_t Byte(float v)
{
    // Clamping first keeps the result within 0 to 255; an alpha of 0.45 gives 114.75 and so 115.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

// The inside of a plain filled shape is painted without working out distances; every pixel, inside, on the
// edge and outside, still comes out as the shape's coverage of that pixel says (one level of rounding
// allowed), at scales that put pixel centres on and off the edges.
TEST(RenderRasterizer, PlainShapesComeOutAsTheirCoverageSays)
{
    using G = eng::Drawing::Gradient;
    const eng::Color gold{0.89f, 0.7f, 0.26f, 1}, glass{0.2f, 0.5f, 0.9f, 0.45f};
    const std::vector<ShapeCase> cases = {
        {"whole canvas, radial", OneLayer({48, 27}, [](eng::Drawing& d) {
             // At scale 4 the outermost pixel centres lie 0.125 units inside the edge, so coverage
             // is 0.5 + 0.5 = 1 and even the border is opaque.
             d.AddRoundRect({0, 0, 48, 27}, 0, {}).gradient = G{{0.1f, 0.4f, 0.2f, 1}, {0.02f, 0.1f, 0.05f, 1}, G::Direction::Radial};
         }), 4},
        {"rounded, vertical", OneLayer({60, 40}, [&](eng::Drawing& d) {
             d.AddRoundRect({5.3f, 4.1f, 48.2f, 30.7f}, 9, gold).gradient = G{gold, glass, G::Direction::Vertical};
         }), 1.5f},
        {"rounded, horizontal, translucent", OneLayer({60, 40}, [&](eng::Drawing& d) {
             d.AddRoundRect({2, 3, 55, 33}, 16.5f, glass).gradient = G{glass, gold, G::Direction::Horizontal};
         }), 0.75f},
        {"radius beyond the half side", OneLayer({30, 30}, [&](eng::Drawing& d) { d.AddRoundRect({4, 6, 20, 14}, 40, gold); }), 3.7f},
        {"circle", OneLayer({40, 40}, [&](eng::Drawing& d) { d.AddCircle({20.2f, 19.6f}, 15.3f, glass); }), 2.25f},
        {"thin bar", OneLayer({50, 10}, [&](eng::Drawing& d) { d.AddRoundRect({1, 4, 48, 1.2f}, 0.5f, gold); }), 2},
    };
    eng::FontCache fonts;
    const eng::SpriteRasterizer rasterizer(fonts);
    for (const ShapeCase& c : cases) {
        const eng::Drawing::Layer& layer = c.drawing.layers.front();
        const eng::Rect bounds = eng::DrawingGeometry::Bounds(layer);
        const auto pixels = rasterizer.Rasterize(c.drawing, c.scale);
        bool allOpaque = true;
        int wrong = 0;
        for (int y = 0; y < pixels.height; ++y) {
            for (int x = 0; x < pixels.width; ++x) {
                const eng::Vec2 p{(static_cast<float>(x) + 0.5f) / c.scale, (static_cast<float>(y) + 0.5f) / c.scale};
                // The distance is negative inside, and the edge is blended over one pixel. The
                // thin bar ends at y 5.2; at scale 2 the centre of row 10 is at 5.25, 0.1 pixel
                // outside, which gives 0.4.
                const float coverage = std::clamp(0.5f - eng::DrawingGeometry::SignedDistance(layer, p) * c.scale, 0.0f, 1.0f);
                const eng::Color colour = eng::DrawingGeometry::ColourAt(layer, p, bounds);
                const float alpha = colour.a * coverage;
                const std::uint8_t* got = &pixels.bgra[static_cast<std::size_t>((y * pixels.width + x) * 4)];
                // Colour bytes are not multiplied by alpha, but a pixel with no alpha must be zero
                // in all four.
                const int want[4] = {alpha > 0 ? Byte(colour.b) : 0, alpha > 0 ? Byte(colour.g) : 0, alpha > 0 ? Byte(colour.r) : 0,
                                     Byte(alpha)};
                for (int k = 0; k < 4; ++k) {
                    // Only bytes that are off raise the count, so a case reports at most three.
                    if (std::abs(got[k] - want[k]) > 1 && wrong++ < 3) {
                        ADD_FAILURE() << c.what << ": pixel " << x << "," << y << " byte " << k << " is " << int(got[k])
                                      << ", its coverage " << coverage << " says " << want[k];
                    }
                }
                allOpaque = allOpaque && got[3] == 255;
            }
        }
        // The flag is held against the painted alpha, with no rounding allowed.
        EXPECT_EQ(pixels.opaque, allOpaque) << c.what;
    }
    // Relies on the opaque case staying first in the list.
    EXPECT_TRUE(rasterizer.Rasterize(cases.front().drawing, 4).opaque) << "an opaque felt must be drawn without blending";
}
