#pragma once

namespace eng {

class Object;

// Lays a UI subtree out at once, so code that just added or moved children can read their rects and sizes
// in the same frame.
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(Object& object);
};

} // namespace eng
