/*
 * Turns JSON text into a list of paint layers, lets code append layers directly, and computes how
 * opaque the painted result is at a point. Parse checks the canvas and hands each layer to
 * LayerOf, whose small readers throw on a bad value; Parse catches that and returns the message.
 * Order in the list is paint order for parsed and built layers alike, and AlphaAt walks it from
 * bottom to top.
 */
#include "engine/render/Drawing.h"

#include "engine/assets/JsonMath.h"
#include "engine/render/DrawingGeometry.h"
#include "engine/render/Palette.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace eng {

namespace {

using nlohmann::json;

// Thrown inside the parser only; turned into the error line.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The type is tested first so that the message names the field at fault.
float Number(const json& j, const char* what)
{
    if (!j.is_number()) {
        throw Bad(std::string(what) + " must be a number");
    }
    return JsonNumber<float>(j);
}

Vec2 Point(const json& j, const char* what)
{
    if (!j.is_array() || j.size() != 2) {
        throw Bad(std::string(what) + " must be [x, y]");
    }
    return {Number(j[0], what), Number(j[1], what)};
}

Rect RectOf(const json& j, const char* what)
{
    if (!j.is_array() || j.size() != 4) {
        throw Bad(std::string(what) + " must be [x, y, width, height]");
    }
    return {Number(j[0], what), Number(j[1], what), Number(j[2], what), Number(j[3], what)};
}

Color ColorOf(const json& j, const char* what)
{
    if (!j.is_string()) {
        throw Bad(std::string(what) + " must be a colour text");
    }
    auto c = Palette::Get().Parse(j.get<std::string>());
    if (!c) {
        throw Bad(std::string(what) + " '" + j.get<std::string>() + "' is no colour");
    }
    return *c;
}

// Reads the fields a shape needs, then the optional ones that may go with it. A missing required
// key makes at() throw the library's own exception, which Parse catches just as it does Bad.
Drawing::Layer LayerOf(const json& j)
{
    if (!j.is_object()) {
        throw Bad("a layer must be an object");
    }
    Drawing::Layer layer;
    std::string shape = j.value("shape", "");
    // Both names give the same shape; without a "radius" it stays 0 and the corners are square.
    if (shape == "roundrect" || shape == "rect") {
        layer.shape = Drawing::Layer::Shape::RoundRect;
        layer.rect = RectOf(j.at("rect"), "rect");
    } else if (shape == "circle" || shape == "ring") {
        layer.shape = shape == "circle" ? Drawing::Layer::Shape::Circle : Drawing::Layer::Shape::Ring;
        layer.center = Point(j.at("center"), "center");
        layer.radius = Number(j.at("radius"), "radius");
        if (shape == "ring") {
            layer.width = Number(j.at("width"), "width");
        }
    } else if (shape == "polygon") {
        layer.shape = Drawing::Layer::Shape::Polygon;
        const json& pts = j.at("points");
        if (!pts.is_array() || pts.size() < 3) {
            throw Bad("points must list at least three [x, y]");
        }
        for (const auto& p : pts) {
            layer.points.push_back(Point(p, "point"));
        }
    } else if (shape == "text") {
        layer.shape = Drawing::Layer::Shape::Text;
        layer.rect = RectOf(j.at("rect"), "rect");
        layer.text = j.at("text").get<std::string>();
        if (j.contains("size")) {
            layer.size = Number(j["size"], "size");
        }
        layer.bold = j.value("bold", false);
        std::string align = j.value("align", "center");
        // Any word other than "left" or "right" centres the text, whereas an unknown gradient
        // direction is an error.
        layer.align = align == "left" ? -1 : align == "right" ? 1 : 0;
        // A text layer's colour is stored in fill, so a "fill" key, read further down, wins when
        // both are present.
        if (j.contains("color")) {
            layer.fill = ColorOf(j["color"], "color");
        }
    } else {
        throw Bad("unknown shape '" + shape + "'");
    }
    // Radius is optional only here; circles and rings have already required theirs.
    if (j.contains("radius") && layer.shape == Drawing::Layer::Shape::RoundRect) {
        layer.radius = Number(j["radius"], "radius");
    }
    if (j.contains("fill")) {
        layer.fill = ColorOf(j["fill"], "fill");
    }
    if (j.contains("gradient")) {
        const json& g = j["gradient"];
        Drawing::Gradient gradient;
        gradient.from = ColorOf(g.at("from"), "gradient from");
        gradient.to = ColorOf(g.at("to"), "gradient to");
        std::string dir = g.value("direction", "vertical");
        if (dir == "horizontal") {
            gradient.direction = Drawing::Gradient::Direction::Horizontal;
        } else if (dir == "radial") {
            gradient.direction = Drawing::Gradient::Direction::Radial;
        } else if (dir != "vertical") {
            throw Bad("unknown gradient direction '" + dir + "'");
        }
        // The fill is kept beside the gradient, but ColourAt uses the gradient whenever there is
        // one.
        layer.gradient = gradient;
    }
    if (j.contains("clipCircle")) {
        const json& c = j["clipCircle"];
        if (!c.is_array() || c.size() != 3) {
            throw Bad("clipCircle must be [x, y, radius]");
        }
        layer.clipCircle = Vec3{Number(c[0], "clipCircle"), Number(c[1], "clipCircle"), Number(c[2], "clipCircle")};
    }
    if (j.contains("outline")) {
        layer.outline = ColorOf(j["outline"], "outline");
        // An outline given without a width gets 2 pixels, because the field's own default of 0
        // would leave it unpainted.
        layer.outlineWidth = j.contains("outlineWidth") ? Number(j["outlineWidth"], "outlineWidth") : 2.0f;
    }
    return layer;
}

} // namespace

std::optional<Drawing> Drawing::Parse(std::string_view text, std::string& error)
{
    try {
        // The last two arguments make bad syntax throw, which the catch below relies on, and allow
        // comments in the text.
        json j = json::parse(text, nullptr, true, true);
        if (!j.is_object()) {
            throw Bad("a drawing must be an object");
        }
        Drawing d;
        d.size = Point(j.at("size"), "size");
        if (d.size.x < 1 || d.size.y < 1 || d.size.x > 4096 || d.size.y > 4096) {
            throw Bad("size must be 1 to 4096 pixels each way");
        }
        if (j.contains("slice")) {
            // RectOf serves here as a reader of four numbers: width carries the right border and
            // height the bottom one.
            Rect s = RectOf(j["slice"], "slice");
            d.slice[0] = s.x;
            d.slice[1] = s.y;
            d.slice[2] = s.width;
            d.slice[3] = s.height;
        }
        for (const auto& layer : j.at("layers")) {
            d.layers.push_back(LayerOf(layer));
        }
        return d;
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

// The returned reference points into the layers vector, so finish adjusting the layer before
// adding another, which may move them all.
Drawing::Layer& Drawing::AddRoundRect(Rect r, float radius, Color fill)
{
    Layer& l = layers.emplace_back();
    l.shape = Layer::Shape::RoundRect;
    l.rect = r;
    l.radius = radius;
    l.fill = fill;
    return l;
}

Drawing::Layer& Drawing::AddCircle(Vec2 c, float radius, Color fill)
{
    Layer& l = layers.emplace_back();
    l.shape = Layer::Shape::Circle;
    l.center = c;
    l.radius = radius;
    l.fill = fill;
    return l;
}

Drawing::Layer& Drawing::AddRing(Vec2 c, float radius, float thickness, Color fill)
{
    // The radius is the ring's outer edge and the thickness grows inwards: radius 20 with
    // thickness 4 covers distances 16 to 20 from the centre.
    Layer& l = AddCircle(c, radius, fill);
    l.shape = Layer::Shape::Ring;
    l.width = thickness;
    return l;
}

Drawing::Layer& Drawing::AddPolygon(std::vector<Vec2> pts, Color fill)
{
    Layer& l = layers.emplace_back();
    l.shape = Layer::Shape::Polygon;
    l.points = std::move(pts);
    l.fill = fill;
    return l;
}

Drawing::Layer& Drawing::AddText(Rect r, std::string text, float fontSize, Color color, bool bold, int align)
{
    Layer& l = layers.emplace_back();
    l.shape = Layer::Shape::Text;
    l.rect = r;
    l.text = std::move(text);
    l.size = fontSize;
    l.fill = color;
    l.bold = bold;
    l.align = align;
    return l;
}

float Drawing::AlphaAt(Vec2 p) const
{
    float alpha = 0;
    // Lays a new alpha over what is already there: two layers of 0.5 give 0.5, then 0.5 + 0.5 *
    // 0.5 = 0.75.
    auto blend = [&alpha](float a) { alpha = a + alpha * (1 - a); };
    for (const Layer& layer : layers) {
        if (layer.shape == Layer::Shape::Text) {
            continue;
        }
        const float distance = DrawingGeometry::SignedDistance(layer, p);
        const float clip = DrawingGeometry::ClipCoverage(layer, p, 1.0f);
        // A gradient is painted even when the fill is fully transparent, since its colours carry
        // their own alpha.
        if (layer.fill.a > 0 || layer.gradient) {
            const Color colour = DrawingGeometry::ColourAt(layer, p, DrawingGeometry::Bounds(layer));
            // Coverage fades over one pixel centred on the edge: full at distance -0.5, half at 0,
            // none at 0.5.
            blend(colour.a * std::clamp(0.5f - distance, 0.0f, 1.0f) * clip);
        }
        if (layer.outline && layer.outlineWidth > 0) {
            // The outline lies wholly inside the shape's edge. At width 4 the band spans distances
            // -4 to 0, and it is blended after the fill, so it covers it.
            const float band = std::fabs(distance + layer.outlineWidth * 0.5f) - layer.outlineWidth * 0.5f;
            blend(layer.outline->a * std::clamp(0.5f - band, 0.0f, 1.0f) * clip);
        }
    }
    return alpha;
}

} // namespace eng
