#pragma once

#include "core/Singleton.h"

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string>

// The tutorial marker of a scene: an icon placed where the player should look, with a line of text.
class TutorialController : public Singleton<TutorialController> {
public:
    void ReadProperties(eng::Properties& properties) override;

    // Shows `sprite` on the icon's picture at local position `pos` and `des` on the description's text. A
    // scene without the marker's icon or text leaves the missing part alone. isHighLight has no effect.
    void SetSpriteInPosition(const std::string& sprite, eng::Vec3 pos, const std::string& des, bool isHighLight);

    eng::Ref<eng::Object> icon;
    eng::Ref<eng::Object> description;
};
