#pragma once

#include "engine/core/Math.h"

namespace eng {

// The layout data of an object under a canvas: where it sits inside its parent's rectangle.
//
// Anchors and pivot are fractions of the parent's rectangle measured from its bottom-left corner (x right,
// y up), anchoredPosition and sizeDelta are pixels in the same frame, as scene files give them. The
// computed screenRect is in screen pixels from the top-left (y down), the frame of pointer positions; the
// canvas layout fills it each frame before hit testing and drawing.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Rect screenRect{};

    // This rectangle inside a parent rectangle (both in screen pixels, y down); scale is the object's own
    // local scale, applied about the pivot.
    Rect Compute(const Rect& parent, Vec2 scale = {1, 1}) const
    {
        float minX = parent.width * anchorMin.x, minY = parent.height * anchorMin.y;
        float maxX = parent.width * anchorMax.x, maxY = parent.height * anchorMax.y;
        float width = (maxX - minX) + sizeDelta.x;
        float height = (maxY - minY) + sizeDelta.y;
        float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
        float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
        float left = pivotX - width * pivot.x * scale.x;
        float bottom = pivotY - height * pivot.y * scale.y;
        Rect r;
        r.width = width * scale.x;
        r.height = height * scale.y;
        r.x = parent.x + left;
        r.y = parent.y + parent.height - (bottom + r.height);
        return r;
    }
};

} // namespace eng
