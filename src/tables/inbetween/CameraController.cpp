/*
 * Each move eases out from wherever the camera stands, so a call made during a move restarts the
 * 0.6 s from that place without a jump.
 */
#include "tables/inbetween/CameraController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <algorithm>

ENG_REGISTER_COMPONENT(CameraController);

eng::Vec3 CameraController::PositionOf(int position)
{
    return position == 1 ? eng::Vec3{0, -193, -325} : eng::Vec3{0, 0, -500};
}

void CameraController::TranslateToPlayerPosition(int position)
{
    current = position == 1 ? 1 : 0;
    from = GetObject().Position();
    to = PositionOf(current);
    elapsed = 0.0f;
    moving = true;
}

void CameraController::OnFrame()
{
    if (!moving) {
        return;
    }
    elapsed += eng::Time::DeltaTime();
    const float t = std::min(1.0f, elapsed / MoveSeconds);
    // At half the time, t = 0.5 gives 0.75: three quarters of the way is done.
    GetObject().SetPosition(from + (to - from) * (t * (2.0f - t)));
    moving = t < 1.0f;
}
