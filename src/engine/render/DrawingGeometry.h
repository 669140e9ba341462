#pragma once

#include "engine/render/Drawing.h"

#include <algorithm>

namespace eng {

// The shapes of a drawing's layers as distances and colours, in drawing pixels: what the rasteriser paints
// and what a hit test asks (how opaque a drawing is at a point) come from the same geometry.
namespace DrawingGeometry {

// The layer's bounding box (its gradient runs across it).
Rect Bounds(const Drawing::Layer& layer);
// Distance from the layer's shape edge: negative inside. Text layers have no shape here (0).
float SignedDistance(const Drawing::Layer& layer, Vec2 p);
// A gradient's colour at a point, across the bounds. Inline, so that the rasteriser's loops over a row
// keep the gradient in registers.
inline Color GradientColour(const Drawing::Gradient& g, Vec2 p, const Rect& bounds)
{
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
    t = Clamp01(t);
    return {Lerp(g.from.r, g.to.r, t), Lerp(g.from.g, g.to.g, t), Lerp(g.from.b, g.to.b, t), Lerp(g.from.a, g.to.a, t)};
}

// The layer's colour at a point: its fill, or its gradient across the bounds.
inline Color ColourAt(const Drawing::Layer& layer, Vec2 p, const Rect& bounds)
{
    return layer.gradient ? GradientColour(*layer.gradient, p, bounds) : layer.fill;
}
// How much of the point the layer's clip circle lets through (1 without one); scale is canvas pixels per
// drawing pixel.
float ClipCoverage(const Drawing::Layer& layer, Vec2 p, float scale);

} // namespace DrawingGeometry

} // namespace eng
