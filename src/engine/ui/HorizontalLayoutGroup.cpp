/*
 * Registers the component; arranging the children is left to LayoutGroup.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/assets/ComponentRegistry.h"

namespace eng {

ENG_REGISTER_COMPONENT(HorizontalLayoutGroup);

} // namespace eng
