/*
 * Adds to the Y angle kept in `angle` and writes it back, 2 degrees for 0.02 seconds.
 */
#include "core/Rotate.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

ENG_REGISTER_COMPONENT(Rotate);

void Rotate::OnFirstFrame()
{
    angle = GetObject().EulerAngles();
}

void Rotate::OnFrame()
{
    angle.y += 100.0f * eng::Time::DeltaTime();
    GetObject().SetEulerAngles(angle);
}
