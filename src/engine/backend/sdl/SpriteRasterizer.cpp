#include "engine/backend/sdl/SpriteRasterizer.h"

#include "engine/backend/sdl/FontCache.h"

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

float SdRoundRect(Vec2 p, const Rect& r, float radius)
{
    float hx = r.width * 0.5f, hy = r.height * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(hx, hy));
    float qx = std::fabs(p.x - (r.x + hx)) - (hx - radius);
    float qy = std::fabs(p.y - (r.y + hy)) - (hy - radius);
    float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float SdPolygon(Vec2 p, const std::vector<Vec2>& v)
{
    float d = 1e30f;
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i];
        Vec2 w = p - v[i];
        float ee = e.x * e.x + e.y * e.y;
        float t = ee > 0 ? std::clamp((w.x * e.x + w.y * e.y) / ee, 0.0f, 1.0f) : 0.0f;
        Vec2 b = w - e * t;
        d = std::min(d, b.x * b.x + b.y * b.y);
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            s = -s;
        }
    }
    return s * std::sqrt(d);
}

Color Mix(Color a, Color b, float t)
{
    t = Clamp01(t);
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// The layer's colour at a point: its fill, or its gradient across the bounds.
Color ColourAt(const Drawing::Layer& layer, Vec2 p, const Rect& bounds)
{
    if (!layer.gradient) {
        return layer.fill;
    }
    const auto& g = *layer.gradient;
    float t = 0;
    switch (g.direction) {
    case Drawing::Gradient::Direction::Vertical:
        t = bounds.height > 0 ? (p.y - bounds.y) / bounds.height : 0;
        break;
    case Drawing::Gradient::Direction::Horizontal:
        t = bounds.width > 0 ? (p.x - bounds.x) / bounds.width : 0;
        break;
    case Drawing::Gradient::Direction::Radial: {
        Vec2 c = bounds.Center();
        float r = std::max(bounds.width, bounds.height) * 0.5f;
        t = r > 0 ? (p - c).Length() / r : 0;
        break;
    }
    }
    return Mix(g.from, g.to, t);
}

Rect Bounds(const Drawing::Layer& l)
{
    using S = Drawing::Layer::Shape;
    switch (l.shape) {
    case S::Circle:
    case S::Ring:
        return {l.center.x - l.radius, l.center.y - l.radius, l.radius * 2, l.radius * 2};
    case S::Polygon: {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (Vec2 v : l.points) {
            x0 = std::min(x0, v.x);
            y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x);
            y1 = std::max(y1, v.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    default:
        return l.rect;
    }
}

float SignedDistance(const Drawing::Layer& l, Vec2 p)
{
    using S = Drawing::Layer::Shape;
    switch (l.shape) {
    case S::RoundRect:
        return SdRoundRect(p, l.rect, l.radius);
    case S::Circle:
        return (p - l.center).Length() - l.radius;
    case S::Ring: {
        float half = l.width * 0.5f;
        return std::fabs((p - l.center).Length() - (l.radius - half)) - half;
    }
    case S::Polygon:
        return SdPolygon(p, l.points);
    case S::Text:
        return 0;
    }
    return 0;
}

float ClipCoverage(const Drawing::Layer& l, Vec2 p, float scale)
{
    if (!l.clipCircle) {
        return 1.0f;
    }
    Vec2 c{l.clipCircle->x, l.clipCircle->y};
    float sd = ((p - c).Length() - l.clipCircle->z) * scale;
    return Clamp01(0.5f - sd);
}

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
