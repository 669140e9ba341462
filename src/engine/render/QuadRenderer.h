#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <string>

namespace eng {

// A flat picture drawn by the 3D cameras at its object's transform: a rectangle of `size` world units
// (times the object's scale) in the object's local XY plane, its front facing local -Z, showing the
// sprite upright. Cards, chips and anything else that lies or turns in the 3D world use it. Only the
// front is drawn: a quad turned away from the camera is not seen, so a card is a face quad and a back
// quad turned half round, one behind the other.
class QuadRenderer : public Component {
public:
    std::string sprite;
    Vec2 size{1, 1};
    Color color{1, 1, 1, 1};
    // Camera culling layer, 0 to 31.
    int layer = 0;

    // The four corners in the world, clockwise from the top left as seen from the front.
    std::array<Vec3, 4> WorldCorners() const;
    // The front's outward direction in the world.
    Vec3 WorldNormal() const;
    // True when the front is turned towards a camera standing at `eye` (perspective) or looking along
    // `forward` (orthographic).
    bool FacesPerspective(Vec3 eye) const;
    bool FacesOrthographic(Vec3 forward) const;

    // Properties: "sprite", "size" [w, h], "color", "layer".
    void ReadProperties(Properties& properties) override;
};

} // namespace eng
