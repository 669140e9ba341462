/*
 * Adds up step times between Progress and Stop; reaching the limit also stops the count, so one
 * stall reports once.
 */
#include "core/SignInStallWatch.h"

void SignInStallWatch::Progress()
{
    watching = true;
    waited = 0.0f;
}

void SignInStallWatch::Stop()
{
    watching = false;
    waited = 0.0f;
}

bool SignInStallWatch::Step(float deltaTime)
{
    if (!watching) {
        return false;
    }
    waited += deltaTime;
    if (waited < StallSeconds) {
        return false;
    }
    Stop();
    return true;
}
