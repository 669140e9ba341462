#pragma once

#include "engine/core/Math.h"

#include <ostream>

// One screen size a layout test runs at, named for the test's name ("1280x720").
struct ScreenShape {
    const char* name;
    eng::Vec2 size;
};

inline void PrintTo(const ScreenShape& shape, std::ostream* out)
{
    *out << shape.name;
}

// True when the two rectangles share some area (touching edges do not count).
inline bool RectsMeet(const eng::Rect& a, const eng::Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
