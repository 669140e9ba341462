#include "engine/backend/sdl/SpriteRasterizer.h"

#include "engine/backend/sdl/FontCache.h"
#include "engine/backend/sdl/SdlFontCalls.h"
#include "engine/backend/sdl/SharedPainting.h"
#include "engine/render/DrawingGeometry.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {

// A band of rows of the picture, premultiplied in floats: painting goes band by band, so that a large
// picture never holds more than one band of floats.
struct Canvas {
    int w, h;
    int top, bottom; // the band's rows, [top, bottom)
    std::vector<float> px;
    // The drawing's x at the centre of each column, worked out once rather than once a pixel.
    std::vector<float> columnCentres;
    Canvas(int width, int height, int rows, float scale)
        : w(width), h(height), top(0), bottom(0), px(static_cast<std::size_t>(width * rows * 4), 0.0f)
        , columnCentres(static_cast<std::size_t>(width))
    {
        for (int x = 0; x < width; ++x) {
            columnCentres[static_cast<std::size_t>(x)] = (static_cast<float>(x) + 0.5f) / scale;
        }
    }
    float CentreX(int x) const { return columnCentres[static_cast<std::size_t>(x)]; }

    void Start(int firstRow, int endRow)
    {
        top = firstRow;
        bottom = endRow;
        std::fill(px.begin(), px.end(), 0.0f);
    }

    void Blend(int x, int y, Color c, float coverage)
    {
        float a = c.a * coverage;
        if (a <= 0.0f) {
            return;
        }
        Over(&px[static_cast<std::size_t>(((y - top) * w + x) * 4)], c, a);
    }

    // Puts colour c at opacity a over the premultiplied pixel d.
    static void Over(float* d, const Color& c, float a)
    {
        if (a == 1.0f) {
            // What lies under an opaque colour counts for nothing: the same values as the blend below.
            d[0] = c.r;
            d[1] = c.g;
            d[2] = c.b;
            d[3] = 1.0f;
            return;
        }
        d[0] = c.r * a + d[0] * (1 - a);
        d[1] = c.g * a + d[1] * (1 - a);
        d[2] = c.b * a + d[2] * (1 - a);
        d[3] = a + d[3] * (1 - a);
    }
};

// A text layer's glyphs, rendered once and blended into each band: the outline's mask first, then the
// glyphs' own.
struct TextMasks {
    struct Mask {
        SDL_Surface* rgba = nullptr;
        int x = 0, y = 0;
        Color flat{};
        bool useGradient = false;
    };
    const Drawing::Layer* layer = nullptr;
    Rect bounds{};
    std::vector<Mask> masks;

    TextMasks() = default;
    TextMasks(const TextMasks&) = delete;
    TextMasks& operator=(const TextMasks&) = delete;
    TextMasks(TextMasks&& other) noexcept : layer(other.layer), bounds(other.bounds), masks(std::move(other.masks)) { other.masks.clear(); }
    ~TextMasks()
    {
        for (Mask& m : masks) {
            SDL_FreeSurface(m.rgba);
        }
    }
};

// A row of premultiplied float pixels as straight-alpha bytes B, G, R, A; returns its alphas and-ed. Each
// channel is rounded half away from zero as lround does (the value is never negative), without the call.
std::uint8_t StraightRow(const float* c, int width, std::uint8_t* o)
{
    std::uint8_t alphas = 255;
#if defined(__SSE2__)
    // Four channels at a time, each with the scalar steps below (a division by one changes nothing).
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 full = _mm_set1_ps(255.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    for (int x = 0; x < width; ++x, c += 4, o += 4) {
        const float a = c[3];
        if (!(a > 0)) {
            o[0] = o[1] = o[2] = o[3] = 0;
            alphas = 0;
            continue;
        }
        // r, g, b over a, and a itself; then in the byte order b, g, r, a.
        __m128 v = _mm_div_ps(_mm_loadu_ps(c), _mm_set_ps(1.0f, a, a, a));
        v = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 1, 2));
        v = _mm_add_ps(_mm_mul_ps(_mm_min_ps(_mm_max_ps(v, zero), one), full), half);
        const __m128i words = _mm_cvttps_epi32(v);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(words, words), _mm_setzero_si128());
        const auto pixel = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
        std::memcpy(o, &pixel, 4);
        alphas &= o[3];
    }
#else
    auto byte = [](float v) { return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f); };
    for (int x = 0; x < width; ++x, c += 4, o += 4) {
        const float a = c[3];
        if (a == 1.0f) {
            o[0] = byte(c[2]);
            o[1] = byte(c[1]);
            o[2] = byte(c[0]);
            o[3] = 255;
        } else if (a > 0) {
            o[0] = byte(c[2] / a);
            o[1] = byte(c[1] / a);
            o[2] = byte(c[0] / a);
            o[3] = byte(a);
            alphas &= o[3];
        } else {
            o[0] = o[1] = o[2] = o[3] = 0;
            alphas = 0;
        }
    }
#endif
    return alphas;
}

using DrawingGeometry::Bounds;
using DrawingGeometry::ClipCoverage;
using DrawingGeometry::ColourAt;
using DrawingGeometry::GradientColour;
using DrawingGeometry::SignedDistance;

// The half-width of the run of a row, around the shape's centre line, whose pixels lie surely inside the
// shape by at least `margin` (drawing pixels); negative when the row has none. Only rounded rectangles and
// circles have one: other shapes are painted pixel by pixel.
double InsideHalfWidth(const Drawing::Layer& l, double py, double margin, double& centreX)
{
    using S = Drawing::Layer::Shape;
    if (l.shape == S::Circle) {
        const double r = static_cast<double>(l.radius) - margin, dy = py - static_cast<double>(l.center.y);
        centreX = l.center.x;
        return r > 0 && std::fabs(dy) < r ? std::sqrt(r * r - dy * dy) : -1;
    }
    const double hx = l.rect.width * 0.5, hy = l.rect.height * 0.5;
    if (l.shape != S::RoundRect || hx <= 0 || hy <= 0) {
        return -1;
    }
    // As the rounded rectangle's distance: straight sides, and corners of the clamped radius.
    const double radius = std::clamp(static_cast<double>(l.radius), 0.0, std::min(hx, hy));
    centreX = l.rect.x + hx;
    const double qy = std::fabs(py - (l.rect.y + hy)) - (hy - radius);
    const double inner = radius - margin;
    if (qy <= 0) {
        return qy <= inner ? hx - radius + inner : -1;
    }
    return inner > qy ? hx - radius + std::sqrt(inner * inner - qy * qy) : -1;
}

// Blends pixels x0 <= x < x1 of row y at full coverage, as Canvas::Blend does.
void PaintInside(Canvas& canvas, const Drawing::Layer& l, const Rect& bounds, int y, int x0, int x1, float scale, bool colourByRow)
{
    float* d = &canvas.px[static_cast<std::size_t>(((y - canvas.top) * canvas.w + x0) * 4)];
    const float py = (static_cast<float>(y) + 0.5f) / scale;
    if (colourByRow) {
        const Color c = ColourAt(l, {canvas.CentreX(x0), py}, bounds);
        if (c.a <= 0.0f) {
            return;
        }
        for (int x = x0; x < x1; ++x, d += 4) {
            Canvas::Over(d, c, c.a);
        }
        return;
    }
    // Copies, so that the canvas's stores cannot be taken to change them.
    const Drawing::Gradient g = *l.gradient;
    const Rect box = bounds;
    const float* centres = canvas.columnCentres.data();
    if (g.direction == Drawing::Gradient::Direction::Radial) {
        // GradientColour's radial steps, with what holds along the row worked out once: the same values.
        const Vec2 centre = box.Center();
        const float radius = std::max(box.width, box.height) * 0.5f;
        if (radius > 0) {
            const float dy = py - centre.y;
            const float dy2 = dy * dy;
#if defined(__SSE2__)
            // The four channels at once, each with the scalar steps below: the colour a + (b - a) * t, then
            // the colour's premultiplied channels and its alpha over what lies below.
            const __m128 from = _mm_set_ps(g.from.a, g.from.b, g.from.g, g.from.r);
            const __m128 span = _mm_set_ps(g.to.a - g.from.a, g.to.b - g.from.b, g.to.g - g.from.g, g.to.r - g.from.r);
            for (int x = x0; x < x1; ++x, d += 4) {
                const float dx = centres[x] - centre.x;
                const float t = Clamp01(std::sqrt(dx * dx + dy2) / radius);
                const __m128 c = _mm_add_ps(from, _mm_mul_ps(span, _mm_set1_ps(t)));
                const float a = _mm_cvtss_f32(_mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 3, 3)));
                if (!(a > 0.0f)) {
                    continue;
                }
                if (a == 1.0f) {
                    _mm_storeu_ps(d, c); // its alpha is the 1 an opaque colour leaves
                    continue;
                }
                // r * a, g * a, b * a and a itself, over what lies below at 1 - a.
                const __m128 own = _mm_mul_ps(c, _mm_set_ps(1.0f, a, a, a));
                _mm_storeu_ps(d, _mm_add_ps(own, _mm_mul_ps(_mm_loadu_ps(d), _mm_set1_ps(1.0f - a))));
            }
            return;
#else
            for (int x = x0; x < x1; ++x, d += 4) {
                const float dx = centres[x] - centre.x;
                const float t = Clamp01(std::sqrt(dx * dx + dy2) / radius);
                const Color c{Lerp(g.from.r, g.to.r, t), Lerp(g.from.g, g.to.g, t), Lerp(g.from.b, g.to.b, t),
                              Lerp(g.from.a, g.to.a, t)};
                if (c.a > 0.0f) {
                    Canvas::Over(d, c, c.a);
                }
            }
            return;
#endif
        }
    }
    for (int x = x0; x < x1; ++x, d += 4) {
        const Color c = GradientColour(g, {centres[x], py}, box);
        if (c.a > 0.0f) {
            Canvas::Over(d, c, c.a);
        }
    }
}

void PaintShape(Canvas& canvas, const Drawing::Layer& l, float scale)
{
    Rect b = Bounds(l);
    float pad = 2.0f / scale;
    int x0 = std::max(0, static_cast<int>(std::floor((b.x - pad) * scale)));
    int y0 = std::max(canvas.top, static_cast<int>(std::floor((b.y - pad) * scale)));
    int x1 = std::min(canvas.w, static_cast<int>(std::ceil((b.x + b.width + pad) * scale)));
    int y1 = std::min(canvas.bottom, static_cast<int>(std::ceil((b.y + b.height + pad) * scale)));
    bool hasFill = l.fill.a > 0 || l.gradient;
    const bool outlined = l.outline && l.outlineWidth > 0;
    // Inside a filled shape without outline or clip, a pixel's edge coverage is exactly one: no distance to
    // work out. Surely inside means three quarters of a canvas pixel from the edge, where coverage starts
    // falling at half a pixel; the quarter is far beyond the float error of the distance.
    const bool plainFill = hasFill && !outlined && !l.clipCircle;
    const double margin = 0.75 / static_cast<double>(scale);
    // A colour that depends on the row only is worked out once a row.
    const bool colourByRow = !l.gradient || l.gradient->direction == Drawing::Gradient::Direction::Vertical;
    auto paintEdge = [&](int x, int y, Vec2 p) {
        float sd = SignedDistance(l, p) * scale;
        float clip = ClipCoverage(l, p, scale);
        if (hasFill) {
            float cov = Clamp01(0.5f - sd) * clip;
            if (cov > 0) {
                canvas.Blend(x, y, ColourAt(l, p, b), cov);
            }
        }
        if (outlined) {
            float w = l.outlineWidth * scale;
            float band = std::fabs(sd + w * 0.5f) - w * 0.5f;
            float cov = Clamp01(0.5f - band) * clip;
            if (cov > 0) {
                canvas.Blend(x, y, *l.outline, cov);
            }
        }
    };
    for (int y = y0; y < y1; ++y) {
        const float py = (static_cast<float>(y) + 0.5f) / scale;
        int in0 = x1, in1 = x1;
        double centreX = 0;
        const double half = plainFill ? InsideHalfWidth(l, py, margin, centreX) : -1;
        if (half >= 0) {
            // Pixel x is inside when its centre (x + 0.5) / scale lies within half of centreX.
            const double k = scale;
            in0 = std::clamp(static_cast<int>(std::ceil((centreX - half) * k - 0.5)), x0, x1);
            in1 = std::clamp(static_cast<int>(std::floor((centreX + half) * k - 0.5)) + 1, in0, x1);
        }
        for (int x = x0; x < in0; ++x) {
            paintEdge(x, y, {canvas.CentreX(x), py});
        }
        if (in0 < in1) {
            PaintInside(canvas, l, b, y, in0, in1, scale, colourByRow);
        }
        for (int x = in1; x < x1; ++x) {
            paintEdge(x, y, {canvas.CentreX(x), py});
        }
    }
}

// Blends a rendered text mask's alpha, in the band, with its colour.
void PaintMask(Canvas& canvas, const TextMasks& text, const TextMasks::Mask& m, float scale)
{
    const SDL_Surface* s = m.rgba;
    const Drawing::Layer& l = *text.layer;
    int firstRow = std::max({0, canvas.top - m.y, -m.y}), endRow = std::min({s->h, canvas.bottom - m.y, canvas.h - m.y});
    // The mask's columns that fall on the canvas.
    const int firstColumn = std::max(0, -m.x), endColumn = std::min(s->w, canvas.w - m.x);
    const bool clipped = l.clipCircle.has_value();
    for (int y = firstRow; y < endRow; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        const int cy = m.y + y;
        for (int x = firstColumn; x < endColumn; ++x) {
            float cov = static_cast<float>(row[x * 4 + 3]) / 255.0f;
            if (cov <= 0) {
                continue;
            }
            const int cx = m.x + x;
            Vec2 p{canvas.CentreX(cx), (static_cast<float>(cy) + 0.5f) / scale};
            Color c = m.useGradient ? ColourAt(l, p, text.bounds) : m.flat;
            canvas.Blend(cx, cy, c, clipped ? cov * ClipCoverage(l, p, scale) : cov);
        }
    }
}

// The masks of a text layer in RGBA (none when the text is empty or cannot be rendered).
TextMasks RenderText(const Drawing::Layer& l, float scale, FontCache& fonts)
{
    TextMasks out;
    out.layer = &l;
    if (l.text.empty()) {
        return out;
    }
    int px = std::max(4, static_cast<int>(std::lround(l.size * scale)));
    TTF_Font* font = fonts.Get(px, l.bold);
    if (!font) {
        return out;
    }
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* glyphs = fonts.Calls().RenderUTF8Blended(font, l.text.c_str(), white);
    if (!glyphs) {
        return out;
    }
    Rect r{l.rect.x * scale, l.rect.y * scale, l.rect.width * scale, l.rect.height * scale};
    float x = l.align < 0 ? r.x : l.align > 0 ? r.x + r.width - static_cast<float>(glyphs->w)
                                             : r.x + (r.width - static_cast<float>(glyphs->w)) * 0.5f;
    float y = r.y + (r.height - static_cast<float>(glyphs->h)) * 0.5f;
    int ox = static_cast<int>(std::lround(x)), oy = static_cast<int>(std::lround(y));
    out.bounds = {x / scale, y / scale, static_cast<float>(glyphs->w) / scale, static_cast<float>(glyphs->h) / scale};
    auto add = [&out](SDL_Surface* surface, int at, int atY, Color flat, bool useGradient) {
        if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0)) {
            out.masks.push_back({rgba, at, atY, flat, useGradient});
        }
    };
    if (l.outline && l.outlineWidth > 0) {
        int ow = std::max(1, static_cast<int>(std::lround(l.outlineWidth * scale)));
        fonts.Calls().SetFontOutline(font, ow);
        if (SDL_Surface* outline = fonts.Calls().RenderUTF8Blended(font, l.text.c_str(), white)) {
            add(outline, ox - ow, oy - ow, *l.outline, false);
            SDL_FreeSurface(outline);
        }
        fonts.Calls().SetFontOutline(font, 0);
    }
    add(glyphs, ox, oy, l.fill, l.gradient.has_value());
    SDL_FreeSurface(glyphs);
    return out;
}

} // namespace

SpriteRasterizer::Pixels SpriteRasterizer::SizeOf(const Drawing& drawing, float scale)
{
    scale = std::clamp(scale, 0.05f, 8.0f);
    Pixels size;
    size.width = std::clamp(static_cast<int>(std::lround(drawing.size.x * scale)), 1, 4096);
    size.height = std::clamp(static_cast<int>(std::lround(drawing.size.y * scale)), 1, 4096);
    return size;
}

SpriteRasterizer::Pixels SpriteRasterizer::Rasterize(const Drawing& drawing, float scale) const
{
    Pixels out = SizeOf(drawing, scale);
    out.bgra.resize(static_cast<std::size_t>(out.width * out.height * 4));
    out.opaque = RasterizeInto(drawing, scale, out.bgra.data(), out.width * 4);
    return out;
}

bool SpriteRasterizer::RasterizeInto(const Drawing& drawing, float scale, std::uint8_t* bgra, int pitch) const
{
    const Pixels size = SizeOf(drawing, scale);
    scale = std::clamp(scale, 0.05f, 8.0f);
    const int w = size.width;
    const int h = size.height;
    std::vector<TextMasks> texts;
    for (const auto& layer : drawing.layers) {
        if (layer.shape == Drawing::Layer::Shape::Text) {
            texts.push_back(RenderText(layer, scale, fonts));
        }
    }
    // The rows of floats painted at a time, shared among the painters: as many floats in all as one painter
    // alone would hold.
    constexpr int kRowsHeld = 64;
    const int painters = SharedPainting::PaintersFor(static_cast<std::int64_t>(w) * h, (h + kRowsHeld - 1) / kRowsHeld);
    const int bandRows = std::max(1, kRowsHeld / painters);
    const int bands = (h + bandRows - 1) / bandRows;
    std::vector<Canvas> canvases;
    canvases.reserve(static_cast<std::size_t>(painters));
    for (int painter = 0; painter < painters; ++painter) {
        canvases.emplace_back(w, h, std::min(h, bandRows), scale);
    }
    // Paints every `stride`-th band from `first` on, each in its own rows of the pixels; returns every alpha
    // written, and-ed (255 when all are opaque). Bands share nothing they write, so they can be painted at once.
    const auto paintBands = [&](int first, int stride) {
        Canvas& canvas = canvases[static_cast<std::size_t>(first)];
        std::uint8_t alphas = 255;
        for (int band = first; band < bands; band += stride) {
            const int top = band * bandRows;
            canvas.Start(top, std::min(h, top + bandRows));
            std::size_t text = 0;
            for (const auto& layer : drawing.layers) {
                if (layer.shape != Drawing::Layer::Shape::Text) {
                    PaintShape(canvas, layer, scale);
                    continue;
                }
                const TextMasks& masks = texts[text++];
                for (const TextMasks::Mask& m : masks.masks) {
                    PaintMask(canvas, masks, m, scale);
                }
            }
            for (int y = top; y < canvas.bottom; ++y) {
                const float* c = &canvas.px[static_cast<std::size_t>((y - top) * w * 4)];
                alphas &= StraightRow(c, w, bgra + static_cast<std::ptrdiff_t>(y) * pitch);
            }
        }
        return alphas;
    };
    const std::uint8_t alphas = SharedPainting::AndOfAll(painters, paintBands);
    return alphas == 255;
}

} // namespace eng
