#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace eng {
class Object;
}

// Walks a child object once round the edges of its parent's rectangle, clockwise from the top-left corner,
// and then hides it: a highlight that runs round a card. A plain object, not a component: its owner starts
// a walk and calls Step once a frame.
//
// The corners are those of the parent's rectangle in the parent's local space (y up), wherever its pivot
// is: the rectangle spans from -pivot * size to (1 - pivot) * size. A leg ends exactly on its corner.
class RotateObjectArondCard {
public:
    enum class MovemenType : std::int32_t { NONE = 0, Square = 1, Triangle = 2, Count = 3 };

    // Starts a walk of `time` seconds per leg; Square walks all four edges, any other type only the top.
    void RotateAroundSquare(eng::Object& parent, eng::Object& childObject, float time, MovemenType type);
    // One frame of the walk by deltaTime seconds.
    void Step(float deltaTime);
    void MoveInCircle() {}

    eng::Ref<eng::Object> child;
    float travelTime = 0;
    float duration = 0;
    eng::Vec3 destination{};
    eng::Vec3 source{};
    eng::Rect rect{};
    bool isRight = false;
    bool isDown = false;
    bool isleft = false;
    bool isUp = false;
    bool isRotationStart = false;
    MovemenType moveType = MovemenType::NONE;

private:
    eng::Vec3 TopLeft() const { return {rect.x, rect.y + rect.height, 0}; }
    eng::Vec3 TopRight() const { return {rect.x + rect.width, rect.y + rect.height, 0}; }
    eng::Vec3 BottomRight() const { return {rect.x + rect.width, rect.y, 0}; }
    eng::Vec3 BottomLeft() const { return {rect.x, rect.y, 0}; }
    void StartLeg(const char* tag, eng::Vec3 to);
};
