/*
 * Interpolates a position on the base class's timing. The steps write the position to lerpValue
 * and do not move the target, so the owner has to read it from there; the target itself is placed
 * at the start, and optionally rotated on the way and hidden at the end.
 */
#include "core/Vector3Lerp.h"

#include "engine/core/Object.h"

void Vector3Lerp::StartLerp(float lerpDuration, eng::Vec3 from, eng::Vec3 to)
{
    startPoint = from;
    endPoint = to;
    // With a delay pending the target is neither placed nor shown yet; OnDelayPassed calls
    // StartLerp again with the stored points.
    if (Begin(lerpDuration)) {
        if (eng::Object* target = lerpTransform.Get()) {
            target->SetPosition(from);
            target->SetActive(true);
        }
    }
}

void Vector3Lerp::StartLerp(float lerpDuration, eng::Vec3 from, eng::Vec3 to, eng::Object& objTransform)
{
    lerpTransform = eng::Ref<eng::Object>(objTransform);
    StartLerp(lerpDuration, from, to);
}

void Vector3Lerp::RotateOnTranslate(eng::Vec3 rotationVector)
{
    rotateOnTranslation = true;
    endRotation = rotationVector;
}

void Vector3Lerp::OnDelayPassed()
{
    StartLerp(duration, startPoint, endPoint);
}

void Vector3Lerp::Apply(float fraction)
{
    lerpValue = eng::Vec3::Lerp(startPoint, endPoint, fraction);
    if (rotateOnTranslation) {
        if (eng::Object* target = lerpTransform.Get()) {
            // The turn starts from zero angles, not from the target's own: an end angle of 90
            // gives 45 at fraction 0.5.
            target->SetEulerAngles(eng::Vec3::Lerp(eng::Vec3::Zero(), endRotation, fraction));
        }
    }
}

void Vector3Lerp::Arrive()
{
    lerpValue = endPoint;
    if (disableAtEnd) {
        if (eng::Object* target = lerpTransform.Get()) {
            target->SetActive(false);
        }
    }
}
