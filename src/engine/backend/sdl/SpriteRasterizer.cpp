#include "engine/backend/sdl/SpriteRasterizer.h"

#include "engine/backend/sdl/FontCache.h"
#include "engine/render/DrawingGeometry.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Premultiplied float canvas.
struct Canvas {
    int w, h;
    std::vector<float> px;
    Canvas(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width * height * 4), 0.0f) {}

    void Blend(int x, int y, Color c, float coverage)
    {
        float a = c.a * coverage;
        if (a <= 0.0f) {
            return;
        }
        float* d = &px[static_cast<std::size_t>((y * w + x) * 4)];
        d[0] = c.r * a + d[0] * (1 - a);
        d[1] = c.g * a + d[1] * (1 - a);
        d[2] = c.b * a + d[2] * (1 - a);
        d[3] = a + d[3] * (1 - a);
    }
};

using DrawingGeometry::Bounds;
using DrawingGeometry::ClipCoverage;
using DrawingGeometry::ColourAt;
using DrawingGeometry::SignedDistance;

void PaintShape(Canvas& canvas, const Drawing::Layer& l, float scale)
{
    Rect b = Bounds(l);
    float pad = 2.0f / scale;
    int x0 = std::max(0, static_cast<int>(std::floor((b.x - pad) * scale)));
    int y0 = std::max(0, static_cast<int>(std::floor((b.y - pad) * scale)));
    int x1 = std::min(canvas.w, static_cast<int>(std::ceil((b.x + b.width + pad) * scale)));
    int y1 = std::min(canvas.h, static_cast<int>(std::ceil((b.y + b.height + pad) * scale)));
    bool hasFill = l.fill.a > 0 || l.gradient;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Vec2 p{(static_cast<float>(x) + 0.5f) / scale, (static_cast<float>(y) + 0.5f) / scale};
            float sd = SignedDistance(l, p) * scale;
            float clip = ClipCoverage(l, p, scale);
            if (hasFill) {
                float cov = Clamp01(0.5f - sd) * clip;
                if (cov > 0) {
                    canvas.Blend(x, y, ColourAt(l, p, b), cov);
                }
            }
            if (l.outline && l.outlineWidth > 0) {
                float w = l.outlineWidth * scale;
                float band = std::fabs(sd + w * 0.5f) - w * 0.5f;
                float cov = Clamp01(0.5f - band) * clip;
                if (cov > 0) {
                    canvas.Blend(x, y, *l.outline, cov);
                }
            }
        }
    }
}

// Blends a rendered text surface's alpha at (ox, oy) with the layer's colour.
void PaintMask(Canvas& canvas, SDL_Surface* surface, int ox, int oy, const Drawing::Layer& l, Color flat, bool useGradient,
               float scale, const Rect& bounds)
{
    SDL_Surface* s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) {
        return;
    }
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            int cx = ox + x, cy = oy + y;
            if (cx < 0 || cy < 0 || cx >= canvas.w || cy >= canvas.h) {
                continue;
            }
            float cov = static_cast<float>(row[x * 4 + 3]) / 255.0f;
            if (cov <= 0) {
                continue;
            }
            Vec2 p{(static_cast<float>(cx) + 0.5f) / scale, (static_cast<float>(cy) + 0.5f) / scale};
            Color c = useGradient ? ColourAt(l, p, bounds) : flat;
            canvas.Blend(cx, cy, c, cov * ClipCoverage(l, p, scale));
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

void PaintText(Canvas& canvas, const Drawing::Layer& l, float scale, FontCache& fonts)
{
    if (l.text.empty()) {
        return;
    }
    int px = std::max(4, static_cast<int>(std::lround(l.size * scale)));
    TTF_Font* font = fonts.Get(px, l.bold);
    if (!font) {
        return;
    }
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, l.text.c_str(), white);
    if (!glyphs) {
        return;
    }
    Rect r{l.rect.x * scale, l.rect.y * scale, l.rect.width * scale, l.rect.height * scale};
    float x = l.align < 0 ? r.x : l.align > 0 ? r.x + r.width - static_cast<float>(glyphs->w)
                                             : r.x + (r.width - static_cast<float>(glyphs->w)) * 0.5f;
    float y = r.y + (r.height - static_cast<float>(glyphs->h)) * 0.5f;
    int ox = static_cast<int>(std::lround(x)), oy = static_cast<int>(std::lround(y));
    Rect bounds{x / scale, y / scale, static_cast<float>(glyphs->w) / scale, static_cast<float>(glyphs->h) / scale};
    if (l.outline && l.outlineWidth > 0) {
        int ow = std::max(1, static_cast<int>(std::lround(l.outlineWidth * scale)));
        TTF_SetFontOutline(font, ow);
        if (SDL_Surface* outline = TTF_RenderUTF8_Blended(font, l.text.c_str(), white)) {
            PaintMask(canvas, outline, ox - ow, oy - ow, l, *l.outline, false, scale, bounds);
            SDL_FreeSurface(outline);
        }
        TTF_SetFontOutline(font, 0);
    }
    PaintMask(canvas, glyphs, ox, oy, l, l.fill, l.gradient.has_value(), scale, bounds);
    SDL_FreeSurface(glyphs);
}

} // namespace

SpriteRasterizer::Pixels SpriteRasterizer::Rasterize(const Drawing& drawing, float scale) const
{
    scale = std::clamp(scale, 0.05f, 8.0f);
    int w = std::clamp(static_cast<int>(std::lround(drawing.size.x * scale)), 1, 4096);
    int h = std::clamp(static_cast<int>(std::lround(drawing.size.y * scale)), 1, 4096);
    Canvas canvas(w, h);
    for (const auto& layer : drawing.layers) {
        if (layer.shape == Drawing::Layer::Shape::Text) {
            PaintText(canvas, layer, scale, fonts);
        } else {
            PaintShape(canvas, layer, scale);
        }
    }
    Pixels out;
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < canvas.px.size(); i += 4) {
        float a = canvas.px[i + 3];
        auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
        if (a > 0) {
            out.rgba[i] = byte(canvas.px[i] / a);
            out.rgba[i + 1] = byte(canvas.px[i + 1] / a);
            out.rgba[i + 2] = byte(canvas.px[i + 2] / a);
        }
        out.rgba[i + 3] = byte(a);
    }
    return out;
}

} // namespace eng
