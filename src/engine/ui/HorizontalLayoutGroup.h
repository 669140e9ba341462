#pragma once

#include "engine/ui/LayoutGroup.h"

namespace eng {

// Lines up its object's active children from left to right (see LayoutGroup).
class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(Axis::Horizontal) {}
};

} // namespace eng
