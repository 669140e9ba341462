/*
 * Turns its object about the Z axis by 100 degrees a second, adding frame time to the starting
 * angles.
 */
#include "core/RotateContinous.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

ENG_REGISTER_COMPONENT(RotateContinous);

void RotateContinous::OnFirstFrame()
{
    angle = GetObject().EulerAngles();
}

void RotateContinous::OnFrame()
{
    angle.z += 100.0f * eng::Time::DeltaTime();
    GetObject().SetEulerAngles(angle);
}
