/*
 * Registers the clipping component and loads whether its object's own image is drawn.
 */
#include "engine/ui/Mask.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"

namespace eng {

ENG_REGISTER_COMPONENT(Mask);

void Mask::ReadProperties(Properties& properties)
{
    properties.Read("showMaskGraphic", showMaskGraphic);
}

} // namespace eng
