/*
 * Reads a picture's sprite and fill settings and can size its rect to the sprite; the fill amount
 * and hit threshold are clamped to 0 to 1 on reading, as in their setters.
 */
#include "engine/ui/Image.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Object.h"
#include "engine/ui/EnumProperty.h"
#include "engine/ui/UiSystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(Image);

void Image::SetNativeSize()
{
    UiSystem* ui = UiSystem::Current();
    if (!ui || sprite.empty()) {
        return;
    }
    // When no size is found, the rect stays as it is.
    if (auto size = ui->SpriteSize(sprite)) {
        RectTransform& r = GetObject().Rect();
        // Brings the anchors together first, so that sizeDelta is the size itself and not an
        // addition to a stretched span.
        r.anchorMax = r.anchorMin;
        r.sizeDelta = *size;
    }
}

void Image::ReadProperties(Properties& properties)
{
    Graphic::ReadProperties(properties);
    properties.Read("sprite", sprite);
    // Both name lists follow the order of their enums: "Tiled" or 2 gives Type::Tiled.
    ReadEnumProperty(properties, "imageType", type, std::array{"Simple", "Sliced", "Tiled", "Filled"});
    ReadEnumProperty(properties, "fillMethod", fillMethod,
                     std::array{"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"});
    if (properties.Read("fillAmount", fillAmount)) {
        fillAmount = Clamp01(fillAmount);
    }
    properties.Read("fillOrigin", fillOrigin);
    properties.Read("fillClockwise", fillClockwise);
    properties.Read("preserveAspect", preserveAspect);
    if (properties.Read("alphaHitTestMinimumThreshold", alphaHitTestMinimumThreshold)) {
        alphaHitTestMinimumThreshold = Clamp01(alphaHitTestMinimumThreshold);
    }
}

} // namespace eng
