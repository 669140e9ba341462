/*
 * Maps a face index to its outward local axis and loads a cube's look from properties. Face,
 * facePips and the property list share one order, so changing it in one place means changing all
 * three.
 */
#include "engine/render/CubeRenderer.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"

#include <vector>

namespace eng {

ENG_REGISTER_COMPONENT(CubeRenderer);

Vec3 CubeRenderer::FaceAxis(int face)
{
    switch (face) {
    case PosX: return {1, 0, 0};
    case NegX: return {-1, 0, 0};
    case PosY: return {0, 1, 0};
    case NegY: return {0, -1, 0};
    case PosZ: return {0, 0, 1};
    case NegZ: return {0, 0, -1};
    // An index outside 0 to 5 yields an empty vector, not an error.
    default: return {};
    }
}

void CubeRenderer::ReadProperties(Properties& properties)
{
    Component::ReadProperties(properties);
    properties.Read("size", size);
    properties.Read("bodyColor", bodyColor);
    properties.Read("pipColor", pipColor);
    std::vector<int> pips;
    if (properties.Read("facePips", pips)) {
        // Exactly six are needed, since the loop indexes both this list and the fixed array from 0
        // to 5.
        if (pips.size() != 6) {
            throw Properties::Error("facePips must list six pip counts (+x, -x, +y, -y, +z, -z)");
        }
        for (int i = 0; i < 6; ++i) {
            if (pips[static_cast<std::size_t>(i)] < 0 || pips[static_cast<std::size_t>(i)] > 6) {
                throw Properties::Error("facePips must be 0 to 6");
            }
            facePips[static_cast<std::size_t>(i)] = pips[static_cast<std::size_t>(i)];
        }
    }
    properties.Read("layer", layer);
}

} // namespace eng
