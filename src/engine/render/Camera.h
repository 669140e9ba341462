#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <optional>
#include <vector>

namespace eng {

// A 3D view of the world through its object's transform (looking along its local +Z, Y up), with a
// perspective or orthographic projection. Enabled cameras on active objects draw the cubes whose layer is
// in their culling mask; the main camera (lowest depth, then first found) also places world-space canvases.
//
// A camera's picture is drawn among the screen-space canvases by sort order: after the canvases whose sort
// order is lower than or equal to the camera's, before those with a higher one.
class Camera : public Component {
public:
    enum class Projection { Perspective, Orthographic };

    Projection projection = Projection::Perspective;
    // Vertical field of view, degrees (perspective).
    float fieldOfView = 60;
    // Half the view's height in world units (orthographic).
    float orthographicSize = 5;
    float nearClip = 0.1f;
    float farClip = 1000;
    float depth = 0;
    int sortOrder = 0;
    // Bit n set: draws cubes of layer n.
    unsigned cullingMask = 0xFFFFFFFFu;

    // World point -> screen pixels (y down) for a screen of that size, with z the distance along the view;
    // nullopt in front of the near plane.
    std::optional<Vec3> WorldToScreen(Vec3 world, Vec2 screenSize) const;
    // World point -> view space (x right, y up, z forward).
    Vec3 WorldToView(Vec3 world) const;
    // The view direction in the world.
    Vec3 Forward() const;
    // Pixels per world unit at view distance z (orthographic: the same everywhere).
    float PixelsPerUnit(float viewZ, Vec2 screenSize) const;

    // The enabled cameras on active objects, by depth (lowest first).
    static std::vector<Camera*> AllActive();
    // The first of AllActive, or null.
    static Camera* Main();

    void ReadProperties(Properties& properties) override;
};

} // namespace eng
