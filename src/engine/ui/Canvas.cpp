/*
 * Decides whether a canvas is a drawing group of its own and reads its settings, refusing a
 * reference resolution that is not positive on both axes.
 */
#include "engine/ui/Canvas.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/App.h"
#include "engine/ui/EnumProperty.h"
#include "engine/ui/UiSystem.h"

namespace eng {

ENG_REGISTER_COMPONENT(Canvas);

bool Canvas::IsRootCanvas() const
{
    if (overrideSorting) {
        return true;
    }
    for (Object* o = GetObject().Parent(); o; o = o->Parent()) {
        // A disabled canvas above does not count, so the search goes on past it up to the topmost
        // object.
        if (auto* c = o->GetComponent<Canvas>(); c && c->Enabled()) {
            return false;
        }
    }
    return true;
}

void Canvas::OnCreate()
{
    if (App* app = GetObject().GetApp()) {
        UiSystem::For(*app);
    }
}

void Canvas::ReadProperties(Properties& properties)
{
    // The names must keep the order of RenderMode, since a name's position becomes the value.
    ReadEnumProperty(properties, "renderMode", renderMode, std::array{"ScreenSpace", "WorldSpace"});
    properties.Read("sortOrder", sortOrder);
    properties.Read("overrideSorting", overrideSorting);
    properties.Read("referenceResolution", referenceResolution);
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) {
        throw Properties::Error("property 'referenceResolution' must be positive");
    }
}

} // namespace eng
