/*
 * Turns its object from its current Euler angles to randomly picked ones, and picks again on
 * arrival. PickTarget sets both ends and restarts the clock, so it has to run before the first
 * OnFrame step that rotates.
 */
#include "tables/dice/RandomRotation.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <algorithm>

ENG_REGISTER_COMPONENT(RandomRotation);

void RandomRotation::ReadProperties(eng::Properties& properties)
{
    Component::ReadProperties(properties);
    properties.Read("duration", duration);
    properties.Read("playOnAwake", playOnAwake);
}

void RandomRotation::OnFirstFrame()
{
    isRotating = false;
    PickTarget();
    if (playOnAwake) {
        StartRotation();
    }
}

void RandomRotation::StartRotation()
{
    isRotating = true;
}

void RandomRotation::StopRotation()
{
    isRotating = false;
    time = 0.0f;
}

void RandomRotation::PickTarget()
{
    time = 0.0f;
    fromAngle = GetObject().EulerAngles();
    toAngle = {static_cast<float>(eng::Random::Range(0, 360)), static_cast<float>(eng::Random::Range(0, 360)),
               static_cast<float>(eng::Random::Range(0, 360))};
}

void RandomRotation::OnFrame()
{
    if (!isRotating) {
        return;
    }
    time += eng::Time::DeltaTime();
    // A duration of zero or less jumps straight to the target and picks a new one each frame.
    float t = duration > 0.0f ? std::min(1.0f, time / duration) : 1.0f;
    // Each angle is blended as a plain number, not by the shorter way round: from 10 to 350 it
    // turns through 340 degrees.
    GetObject().SetEulerAngles({eng::Lerp(fromAngle.x, toAngle.x, t), eng::Lerp(fromAngle.y, toAngle.y, t),
                                eng::Lerp(fromAngle.z, toAngle.z, t)});
    if (time >= duration || fromAngle == toAngle) {
        PickTarget();
    }
}
