/*
 * Registers the component; the stacking itself is done by LayoutGroup.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/assets/ComponentRegistry.h"

namespace eng {

ENG_REGISTER_COMPONENT(VerticalLayoutGroup);

} // namespace eng
