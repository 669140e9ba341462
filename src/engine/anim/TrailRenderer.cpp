/*
 * Records the path of a moving object as a list of aging points. Step ages the points, drops the
 * expired ones and then, while emitting, appends the current position, so the list stays ordered
 * from oldest to newest. Turning emitting off lets the points already recorded run out.
 */
#include "engine/anim/TrailRenderer.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/App.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace eng {

ENG_REGISTER_COMPONENT(TrailRenderer);

void TrailRenderer::Step(float dt)
{
    for (Point& p : points) {
        p.age += dt;
    }
    std::erase_if(points, [this](const Point& p) { return p.age >= time; });
    if (!emitting) {
        return;
    }
    Vec3 here = GetObject().Position();
    // Distance is measured from the last recorded point, not from the last frame, so slow movement
    // adds up: at a spacing of 1, straight steps of 0.4 add a point on the third.
    if (points.empty() || Vec3::Distance(points.back().position, here) >= minVertexDistance) {
        points.push_back({here, 0});
    }
}

void TrailRenderer::OnCreate()
{
    if (App* app = GetObject().GetApp()) {
        app->AddLateFrameHook(Ref<Component>(this), [this] {
            if (IsActiveAndEnabled()) {
                Step(Time::DeltaTime());
            }
        });
    }
}

void TrailRenderer::ReadProperties(Properties& properties)
{
    properties.Read("time", time);
    properties.Read("minVertexDistance", minVertexDistance);
    properties.Read("startColor", startColor);
    properties.Read("endColor", endColor);
    properties.Read("startWidth", startWidth);
    properties.Read("endWidth", endWidth);
    properties.Read("emitting", emitting);
}

} // namespace eng
