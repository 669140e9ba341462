/*
 * Projects world points to screen pixels through the owning object's transform and picks the
 * cameras in use. WorldToScreen moves a point into view space, then scales it by PixelsPerUnit, so
 * both projections share one path. AllActive and Main filter a cached list by activity at each
 * call, so a camera switched on or off is noticed without a new search.
 */
#include "engine/render/Camera.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/App.h"
#include "engine/core/Object.h"

#include <algorithm>
#include <cmath>

namespace eng {

ENG_REGISTER_COMPONENT(Camera);

namespace {

// Every camera in the world, active or not, found again only when the world's tree changes.
const std::vector<Component*>& CamerasIn(App& app)
{
    // The list is typed as Component but filled only with cameras, which is what makes the
    // static_casts below valid.
    return app.FoundInWorld(typeid(Camera), [] {
        std::vector<Camera*> inWorld = Object::FindObjectsOfType<Camera>(true);
        return std::vector<Component*>(inWorld.begin(), inWorld.end());
    });
}

} // namespace

Vec3 Camera::WorldToView(Vec3 world) const
{
    const Object& o = GetObject();
    // Translation is undone before rotation. The object's scale plays no part, so view distances
    // stay in world units.
    return o.Rotation().Inverse() * (world - o.Position());
}

Vec3 Camera::Forward() const
{
    return GetObject().Rotation() * Vec3::Forward();
}

float Camera::PixelsPerUnit(float viewZ, Vec2 screenSize) const
{
    float halfHeight = screenSize.y * 0.5f;
    if (projection == Projection::Orthographic) {
        return orthographicSize > 0 ? halfHeight / orthographicSize : 0;
    }
    // The clamp keeps the tangent away from zero and from its pole at 90 degrees. A
    // 1080-pixel-high screen at 90 degrees gives a focal length of 540, so one unit at distance 10
    // covers 54 pixels.
    float focal = halfHeight / std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * Deg2Rad);
    return viewZ > 0 ? focal / viewZ : 0;
}

std::optional<Vec3> Camera::WorldToScreen(Vec3 world, Vec2 screenSize) const
{
    Vec3 v = WorldToView(world);
    // Only perspective tests the near plane; an orthographic point behind the camera still gets a
    // position, with negative z.
    if (projection == Projection::Perspective && v.z < nearClip) {
        return std::nullopt;
    }
    float k = PixelsPerUnit(v.z, screenSize);
    return Vec3{screenSize.x * 0.5f + v.x * k, screenSize.y * 0.5f - v.y * k, v.z};
}

std::vector<Camera*> Camera::AllActive()
{
    std::vector<Camera*> cameras;
    if (App* app = App::Current()) {
        for (Component* c : CamerasIn(*app)) {
            if (c->IsActiveAndEnabled()) {
                cameras.push_back(static_cast<Camera*>(c));
            }
        }
    } else {
        cameras = Object::FindObjectsOfType<Camera>();
    }
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cameras;
}

Camera* Camera::Main()
{
    App* app = App::Current();
    if (!app) {
        auto cameras = AllActive();
        return cameras.empty() ? nullptr : cameras.front();
    }
    // Asked for by every world position the layout projects, every frame: the first of the shallowest, as
    // AllActive's stable order has it, without making that list.
    Camera* main = nullptr;
    for (Component* c : CamerasIn(*app)) {
        auto* camera = static_cast<Camera*>(c);
        if (camera->IsActiveAndEnabled() && (!main || camera->depth < main->depth)) {
            main = camera;
        }
    }
    return main;
}

void Camera::ReadProperties(Properties& properties)
{
    Component::ReadProperties(properties);
    std::string kind;
    if (properties.Read("projection", kind)) {
        if (kind == "orthographic") {
            projection = Projection::Orthographic;
        } else if (kind == "perspective") {
            projection = Projection::Perspective;
        } else {
            throw Properties::Error("projection must be \"perspective\" or \"orthographic\"");
        }
    }
    properties.Read("fieldOfView", fieldOfView);
    properties.Read("orthographicSize", orthographicSize);
    properties.Read("nearClip", nearClip);
    properties.Read("farClip", farClip);
    properties.Read("depth", depth);
    properties.Read("sortOrder", sortOrder);
    properties.Read("cullingMask", cullingMask);
}

} // namespace eng
