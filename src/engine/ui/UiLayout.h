#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace eng {

class Canvas;
class Object;

// The layout pass of the UI: computes every rect under every canvas (inactive objects included, so they
// are in place when shown) and keeps an object's local position and its rect position in step.
//
// Frames: rect data (anchors, pivot, anchoredPosition, sizeDelta) is in canvas units inside the parent's
// rect, x right, y up. An object's local position (x, y) under a canvas is its pivot's offset from its
// parent's pivot in canvas units, so world positions of UI objects (chip flights, movers) are canvas
// units and move the rect when set. Each pass: when code changed the local position since the previous
// pass, the rect position follows it; otherwise the local position is recomputed from the rect. An object
// seen for the first time keeps a non-zero local position (placed by code) and otherwise takes the rect's.
// The z of the local position is never touched. Rotation is not applied to rects.
class UiLayout {
public:
    // World point -> screen pixels, for world-space canvases (nullopt: behind the camera).
    using Projector = std::function<std::optional<Vec2>(Vec3 world)>;

    // Lays out all canvases of the running world for a screen of that size.
    void Run(const std::vector<Canvas*>& canvases, Vec2 screenSize, const Projector& projector);
    // Lays out one subtree at once (its canvas must have been laid out before).
    void RunSubtree(Object& object, Vec2 screenSize, const Projector& projector);

    // The object's rectangle in its canvas's units (x right, y up from the canvas's bottom-left), from the
    // last pass; nullopt for an object not laid out.
    std::optional<Rect> CanvasRect(const Object& object) const;

private:
    struct Frame {
        Vec2 origin{};  // the object's pivot in canvas units
        Vec2 scale{1, 1};
        Rect local{};   // own rect around the pivot, unscaled
    };
    struct Sync {
        Vec2 local{};
        Vec2 anchored{};
    };
    struct Context {
        Canvas* canvas;
        float scaleFactor;
        Vec2 canvasSize;
        Vec2 screenSize;
        const Projector* projector;
    };

    void LayOutCanvas(Canvas& canvas, Vec2 screenSize, const Projector& projector);
    void LayOutChildren(Object& parent, const Frame& parentFrame, const Context& context);
    void LayOutChild(Object& child, const Frame& parentFrame, const Context& context);
    static void FitContent(Object& object);
    Rect ToScreen(const Rect& canvasRect, const Context& context) const;

    std::unordered_map<std::uint64_t, Sync> sync;
    std::unordered_map<std::uint64_t, Sync> nextSync;
    std::unordered_map<std::uint64_t, Rect> canvasRects;
    std::unordered_map<std::uint64_t, Frame> frames;
    std::unordered_map<std::uint64_t, Context> contexts;
};

} // namespace eng
