#pragma once

#include <functional>

// The shared timing of a value interpolation that its owner steps every frame: an optional start delay, a
// duration and an end callback that runs once.
//
// A duration of 0 or less reaches the end value in the first step after the start, never dividing by it.
class ValueLerpBase {
public:
    virtual ~ValueLerpBase() = default;

    // The next start waits this many seconds.
    void SetDelay(float delayToStart);
    void StopLerp();
    virtual void Update(float deltaTime);

    float duration = 0;
    float time = 0;
    float delay = 0;
    bool startMovement = false;
    bool startDelayTimer = false;
    std::function<void()> onReachedEndPoint;

protected:
    // Sets the duration, time 0, and starts at once unless a delay is pending; true when it started.
    bool Begin(float lerpDuration);
    // The delay has passed: the interpolation starts.
    virtual void OnDelayPassed() = 0;
    // Progress in (0, 1) while interpolating.
    virtual void Apply(float fraction) = 0;
    // The interpolation reached its end value.
    virtual void Arrive() = 0;
};
