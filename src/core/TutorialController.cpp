#include "core/TutorialController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"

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
    if (eng::Object* marker = icon.Get()) {
        iconSprite = sprite;
        marker->SetLocalPosition(pos);
    }
    if (description) {
        descriptionText = des;
    }
}
