/*
 * Reads two object references from the scene's properties and, on request, puts a sprite and a
 * position on one and a text on the other.
 */
#include "core/TutorialController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

ENG_REGISTER_COMPONENT(TutorialController);

void TutorialController::ReadProperties(eng::Properties& properties)
{
    Singleton<TutorialController>::ReadProperties(properties);
    properties.Reference("icon", icon);
    properties.Reference("description", description);
}

void TutorialController::SetSpriteInPosition(const std::string& sprite, eng::Vec3 pos, const std::string& des,
                                             bool isHighLight)
{
    (void)isHighLight;
    // Each reference is resolved again at every call. The position is applied even when the icon
    // object has no Image.
    if (eng::Object* marker = icon.Get()) {
        if (eng::Image* picture = marker->GetComponent<eng::Image>()) {
            picture->SetSprite(sprite);
        }
        marker->SetLocalPosition(pos);
    }
    if (eng::Object* line = description.Get()) {
        if (eng::Text* text = line->GetComponent<eng::Text>()) {
            text->SetText(des);
        }
    }
}
