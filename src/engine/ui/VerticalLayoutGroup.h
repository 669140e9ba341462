#pragma once

#include "engine/ui/LayoutGroup.h"

namespace eng {

// Stacks its object's active children from the top down (see LayoutGroup).
class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(Axis::Vertical) {}
};

} // namespace eng
