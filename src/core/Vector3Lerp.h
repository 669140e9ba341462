#pragma once

#include "core/ValueLerpBase.h"

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class Object;
}

// A 3D point that moves from one position to another over a duration, optionally with an object that is
// placed and shown at the start, turned on the way and hidden at the end. The owner reads lerpValue every
// frame and applies it: this does not move the object during the interpolation.
class Vector3Lerp : public ValueLerpBase {
public:
    void StartLerp(float lerpDuration, eng::Vec3 from, eng::Vec3 to);
    void StartLerp(float lerpDuration, eng::Vec3 from, eng::Vec3 to, eng::Object& objTransform);
    void DisableAtEnd() { disableAtEnd = true; }
    // During the interpolation the object's Euler angles go from zero to rotationVector.
    void RotateOnTranslate(eng::Vec3 rotationVector);

    eng::Vec3 startPoint{};
    eng::Vec3 endPoint{};
    eng::Vec3 endRotation{};
    eng::Ref<eng::Object> lerpTransform;
    bool disableAtEnd = false;
    eng::Vec3 lerpValue{};
    bool rotateOnTranslation = false;

protected:
    void OnDelayPassed() override;
    void Apply(float fraction) override;
    void Arrive() override;
};
