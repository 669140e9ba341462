/*
 * Registers the component that holds a child's size hints and loads the hints from properties.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"

namespace eng {

ENG_REGISTER_COMPONENT(LayoutElement);

void LayoutElement::ReadProperties(Properties& properties)
{
    properties.Read("preferredWidth", preferredWidth);
    properties.Read("preferredHeight", preferredHeight);
    properties.Read("ignoreLayout", ignoreLayout);
}

} // namespace eng
