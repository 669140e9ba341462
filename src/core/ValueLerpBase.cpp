/*
 * Counts frame time through an optional delay and then a duration, handing each stage to the
 * subclass's hooks. Both stages share one time counter, so it returns to 0 between them.
 */
#include "core/ValueLerpBase.h"

void ValueLerpBase::SetDelay(float delayToStart)
{
    delay = delayToStart;
    startDelayTimer = delayToStart > 0;
}

void ValueLerpBase::StopLerp()
{
    startMovement = false;
    time = 0;
}

bool ValueLerpBase::Begin(float lerpDuration)
{
    duration = lerpDuration;
    time = 0;
    // With a delay pending only the duration is recorded; OnDelayPassed has to call Begin again to
    // start the movement.
    startMovement = !startDelayTimer;
    return startMovement;
}

void ValueLerpBase::Update(float deltaTime)
{
    if (startDelayTimer) {
        time += deltaTime;
        if (time >= delay) {
            // The overshoot past the delay is dropped.
            startDelayTimer = false;
            time = 0;
            // The delay flag is cleared before this call, otherwise a Begin made inside it would
            // refuse to start.
            OnDelayPassed();
        }
        return;
    }
    if (!startMovement) {
        return;
    }
    time += deltaTime;
    if (time >= duration) {
        startMovement = false;
        time = 0;
        Arrive();
        if (onReachedEndPoint) {
            // The callback is moved out and the member cleared before the call, so the callback
            // can set a new one for a following run without losing it.
            std::function<void()> callback = std::move(onReachedEndPoint);
            onReachedEndPoint = nullptr;
            callback();
        }
        return;
    }
    Apply(time / duration);
}
