#pragma once

#include "core/ValueLerpBase.h"

// A number that moves from one value to another over a duration; its owner reads lerpValue every frame
// (the profile's experience bar, the camera's zoom).
class FloatLerp : public ValueLerpBase {
public:
    void StartLerp(float lerpDuration, float from, float to);

    float startPoint = 0;
    float endPoint = 0;
    float lerpValue = 0;

protected:
    void OnDelayPassed() override;
    void Apply(float fraction) override;
    void Arrive() override;
};
