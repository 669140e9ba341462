#pragma once

#include "engine/core/Math.h"

namespace eng {

// What a widget learns about one pointer event: where the pointer is, where it went down and how far it
// moved since the previous event. Positions are screen pixels from the top-left, y down.
struct PointerEventData {
    Vec2 position{};
    Vec2 pressPosition{};
    Vec2 delta{};
    bool dragging = false;
};

} // namespace eng
