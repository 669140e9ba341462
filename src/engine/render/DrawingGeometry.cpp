/*
 * Computes bounds, signed distances and clip coverage from a layer's fields alone, keeping no
 * state between calls. Drawing::AlphaAt turns the distances into soft edges, so every shape but
 * text must keep the sign rule: negative inside, zero on the edge.
 */
#include "engine/render/DrawingGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {

namespace {

float SdRoundRect(Vec2 p, const Rect& r, float radius)
{
    float hx = r.width * 0.5f, hy = r.height * 0.5f;
    // A radius beyond half the shorter side is cut to it: a 40 by 20 rectangle asking for 30 gets
    // 10.
    radius = std::clamp(radius, 0.0f, std::min(hx, hy));
    float qx = std::fabs(p.x - (r.x + hx)) - (hx - radius);
    float qy = std::fabs(p.y - (r.y + hy)) - (hy - radius);
    float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float SdPolygon(Vec2 p, const std::vector<Vec2>& v)
{
    // Holds the squared distance, so one root at the end is enough.
    float d = 1e30f;
    float s = 1.0f;
    // Starting j at the last point includes the closing edge. A repeated point gives a zero-length
    // edge, measured as a single point.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i];
        Vec2 w = p - v[i];
        float ee = e.x * e.x + e.y * e.y;
        float t = ee > 0 ? std::clamp((w.x * e.x + w.y * e.y) / ee, 0.0f, 1.0f) : 0.0f;
        Vec2 b = w - e * t;
        d = std::min(d, b.x * b.x + b.y * b.y);
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // Each edge crossed flips the sign, so an odd count means inside. The half-open height
        // test keeps a vertex shared by two edges from counting twice.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            s = -s;
        }
    }
    return s * std::sqrt(d);
}

} // namespace

namespace DrawingGeometry {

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
    // Scaling keeps the fade one canvas pixel wide: at scale 2, a point 0.25 outside the circle is
    // already fully clipped.
    float sd = ((p - c).Length() - l.clipCircle->z) * scale;
    return Clamp01(0.5f - sd);
}

} // namespace DrawingGeometry

} // namespace eng
