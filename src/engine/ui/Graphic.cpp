/*
 * Reads a graphic's colour and hit setting and works out its final opacity: 0.5 under a 0.5 group
 * draws at 0.25.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/Properties.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"

namespace eng {

float Graphic::DrawAlpha() const
{
    return color.a * CanvasGroup::AlphaAt(GetObject());
}

void Graphic::ReadProperties(Properties& properties)
{
    properties.Read("color", color);
    properties.Read("raycastTarget", raycastTarget);
}

} // namespace eng
