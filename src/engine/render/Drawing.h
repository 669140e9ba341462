#pragma once

#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A procedural picture: a canvas size and layers painted in order (rounded rectangles, circles, rings,
// polygons, text and glyphs) with solid or gradient fills and outlines. Sprites without a PNG are drawn
// from one of these; the SDL backend rasterises it once into a texture.
//
// File form (a resource such as "Art/UI/Panel.json"; colours "#RRGGBB", "#RRGGBBAA" or "$paletteName"):
//   { "size": [w, h], "slice": [left, top, right, bottom],          // slice: optional nine-slice border
//     "layers": [
//       { "shape": "roundrect", "rect": [x, y, w, h], "radius": r, "fill": "$panel",
//         "gradient": { "from": "$a", "to": "$b", "direction": "vertical" | "horizontal" | "radial" },
//         "outline": "$gold", "outlineWidth": 3 },
//       { "shape": "circle", "center": [x, y], "radius": r, "fill": ... },
//       { "shape": "ring", "center": [x, y], "radius": r, "width": w, "fill": ... },
//       { "shape": "polygon", "points": [[x, y], ...], "fill": ... },
//       { "shape": "text", "rect": [x, y, w, h], "text": "A", "size": 40, "bold": true, "color": "$ink",
//         "align": "center" | "left" | "right", "outline": "$ink", "outlineWidth": 2 } ] }
// Any layer may also carry "clipCircle": [cx, cy, r] to show only inside that circle.
// Coordinates are pixels from the top-left of the canvas, y down.
struct Drawing {
    struct Gradient {
        enum class Direction { Vertical, Horizontal, Radial };
        Color from;
        Color to;
        Direction direction = Direction::Vertical;
    };

    struct Layer {
        enum class Shape { RoundRect, Circle, Ring, Polygon, Text };
        Shape shape = Shape::RoundRect;
        Rect rect{};
        Vec2 center{};
        float radius = 0;
        float width = 0; // ring thickness
        std::vector<Vec2> points;
        Color fill{1, 1, 1, 1};
        std::optional<Gradient> gradient;
        std::optional<Color> outline;
        float outlineWidth = 0;
        // Text layers.
        std::string text;
        float size = 24;
        bool bold = false;
        int align = 0; // -1 left, 0 centre, 1 right
        // Optional clip circle (centre x, centre y, radius): the layer shows only inside it.
        std::optional<Vec3> clipCircle;
    };

    Vec2 size{64, 64};
    // Nine-slice border in pixels (left, top, right, bottom); all zero for a picture that stretches whole.
    float slice[4] = {0, 0, 0, 0};
    std::vector<Layer> layers;

    bool Sliced() const { return slice[0] > 0 || slice[1] > 0 || slice[2] > 0 || slice[3] > 0; }

    // How opaque the painted picture is at a point in drawing pixels (0 to 1), as the rasteriser composes
    // its shape layers; text layers count as transparent.
    float AlphaAt(Vec2 p) const;

    // Parses the file form; nullopt with error set to one line naming the problem.
    static std::optional<Drawing> Parse(std::string_view json, std::string& error);

    // Builders for code that draws sprites (cards, chips, dice).
    Layer& AddRoundRect(Rect r, float radius, Color fill);
    Layer& AddCircle(Vec2 c, float radius, Color fill);
    Layer& AddRing(Vec2 c, float radius, float thickness, Color fill);
    Layer& AddPolygon(std::vector<Vec2> pts, Color fill);
    Layer& AddText(Rect r, std::string text, float fontSize, Color color, bool bold = false, int align = 0);
};

} // namespace eng
