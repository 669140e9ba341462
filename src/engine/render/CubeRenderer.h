#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>

namespace eng {

// A cube drawn by the 3D cameras at its object's transform: an edge of `size` world units (times the
// object's scale), a body colour, and on each face a number of pips (0 to 6, 0 for a plain face) in the
// pip colour. Faces are listed along the object's local axes, so a die is a cube whose pips follow its
// face layout; the default is the game's die (+Y 6, -Y 1, +X 2, -X 5, +Z 3, -Z 4).
class CubeRenderer : public Component {
public:
    enum Face { PosX, NegX, PosY, NegY, PosZ, NegZ };

    static constexpr std::array<int, 6> DieLayout{2, 5, 6, 1, 3, 4};

    float size = 1;
    Color bodyColor{0.957f, 0.937f, 0.882f, 1};
    Color pipColor{0.08f, 0.08f, 0.08f, 1};
    // Pips per face, indexed by Face.
    std::array<int, 6> facePips = DieLayout;
    // Camera culling layer, 0 to 31.
    int layer = 0;

    // The outward axis of a face in the object's local space.
    static Vec3 FaceAxis(int face);

    // Properties: "size", "bodyColor", "pipColor", "facePips" [+x, -x, +y, -y, +z, -z], "layer".
    void ReadProperties(Properties& properties) override;
};

} // namespace eng
