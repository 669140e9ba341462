#pragma once

#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"

namespace eng {

class Component;

// What the UI layout remembers of one object between its passes, so that a pass lays out only what changed.
//
// Marks: `dirty` is certain (the object is new, moved in the tree, switched on or off, or a component
// changed); `touched` only says that its rect or transform may have been written, and the pass compares
// them with what it left there. Every marked object's ancestors carry `below`, so a pass finds the marks
// from the roots without walking the rest of the tree.
struct LayoutNode {
    bool dirty = true;
    bool touched = false;
    bool below = false;
    // Laid out under a canvas and not seen outside one since: `syncLocal` tells a move by code.
    bool seen = false;
    // The frame below is from a pass under a canvas.
    bool placed = false;

    Vec2 syncLocal{};
    // The rect and the scale as the last pass left them.
    RectTransform laidRect{};
    Vec2 laidScale{1, 1};

    // The object's frame in its canvas: its pivot in canvas units, the scale down the chain, its own rect
    // around the pivot (unscaled), and that rect in canvas units.
    Vec2 origin{};
    Vec2 scale{1, 1};
    Rect local{};
    Rect canvasRect{};

    // The object's canvas component and whether it has a layout group, as the pass last looked them up;
    // forgotten whenever a component is added to or removed from the object.
    bool componentsKnown = false;
    bool hasLayoutGroup = false;
    Component* canvas = nullptr;
};

} // namespace eng
