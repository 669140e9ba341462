#pragma once

#include "engine/render/Drawing.h"

namespace eng {

// The shapes of a drawing's layers as distances and colours, in drawing pixels: what the rasteriser paints
// and what a hit test asks (how opaque a drawing is at a point) come from the same geometry.
namespace DrawingGeometry {

// The layer's bounding box (its gradient runs across it).
Rect Bounds(const Drawing::Layer& layer);
// Distance from the layer's shape edge: negative inside. Text layers have no shape here (0).
float SignedDistance(const Drawing::Layer& layer, Vec2 p);
// The layer's colour at a point: its fill, or its gradient across the bounds.
Color ColourAt(const Drawing::Layer& layer, Vec2 p, const Rect& bounds);
// How much of the point the layer's clip circle lets through (1 without one); scale is canvas pixels per
// drawing pixel.
float ClipCoverage(const Drawing::Layer& layer, Vec2 p, float scale);

} // namespace DrawingGeometry

} // namespace eng
