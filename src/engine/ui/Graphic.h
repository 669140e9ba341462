#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// The base of what a canvas draws (images and texts): a colour, and whether the pointer can hit it.
class Graphic : public Component {
public:
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    bool RaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool value) { raycastTarget = value; }

    // The colour's alpha times the canvas groups above: what the renderer should draw with.
    float DrawAlpha() const;

    void ReadProperties(Properties& properties) override;

protected:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
};

} // namespace eng
