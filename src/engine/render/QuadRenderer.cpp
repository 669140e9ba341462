/*
 * Gives a flat quad its world-space corners and its facing test, both derived from the object's
 * transform at each call, so nothing has to be refreshed when the object moves.
 */
#include "engine/render/QuadRenderer.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Object.h"

namespace eng {

ENG_REGISTER_COMPONENT(QuadRenderer);

std::array<Vec3, 4> QuadRenderer::WorldCorners() const
{
    const Object& o = GetObject();
    const float w = size.x * 0.5f;
    const float h = size.y * 0.5f;
    // Seen from the front (from local -Z), local +X is to the right and +Y up.
    return {o.TransformPoint({-w, h, 0}), o.TransformPoint({w, h, 0}), o.TransformPoint({w, -h, 0}),
            o.TransformPoint({-w, -h, 0})};
}

Vec3 QuadRenderer::WorldNormal() const
{
    const Object& o = GetObject();
    // Subtracting the transformed origin cancels the translation and leaves a pure direction;
    // normalising removes the scale.
    return (o.TransformPoint({0, 0, -1}) - o.TransformPoint({})).Normalized();
}

bool QuadRenderer::FacesPerspective(Vec3 eye) const
{
    return Vec3::Dot(WorldNormal(), eye - GetObject().TransformPoint({})) > 0;
}

bool QuadRenderer::FacesOrthographic(Vec3 forward) const
{
    // A front is visible when its normal points against the view direction: normal (0,0,-1) with
    // forward (0,0,1) gives -1. Edge-on gives 0 and counts as turned away.
    return Vec3::Dot(WorldNormal(), forward) < 0;
}

void QuadRenderer::ReadProperties(Properties& properties)
{
    Component::ReadProperties(properties);
    properties.Read("sprite", sprite);
    properties.Read("size", size);
    properties.Read("color", color);
    properties.Read("layer", layer);
    if (layer < 0 || layer > 31) {
        throw Properties::Error("layer must be 0 to 31");
    }
}

} // namespace eng
