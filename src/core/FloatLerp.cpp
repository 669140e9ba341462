/*
 * Moves lerpValue in a straight line between two stored ends and sets it exactly to the end on
 * arrival.
 */
#include "core/FloatLerp.h"

void FloatLerp::StartLerp(float lerpDuration, float from, float to)
{
    startPoint = from;
    endPoint = to;
    Begin(lerpDuration);
}

void FloatLerp::OnDelayPassed()
{
    startMovement = true;
}

void FloatLerp::Apply(float fraction)
{
    // From 10 to 30, a fraction of 0.25 gives 15.
    lerpValue = startPoint + (endPoint - startPoint) * fraction;
}

void FloatLerp::Arrive()
{
    lerpValue = endPoint;
}
