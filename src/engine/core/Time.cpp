/*
 * Forwards each read to the clock of the current App, looked up again on every call, so nothing is
 * cached here. SetTimeScale is the one call that writes to that clock, and without an App it is
 * dropped.
 */
#include "engine/core/Time.h"

#include "engine/core/App.h"

namespace eng {

float Time::DeltaTime()
{
    App* app = App::Current();
    return app ? app->GetClock().deltaTime : 0.0f;
}

double Time::TimeSinceStart()
{
    App* app = App::Current();
    return app ? app->GetClock().time : 0.0;
}

double Time::CountdownTimeSinceStart()
{
    App* app = App::Current();
    return app ? app->GetClock().countdownTime : 0.0;
}

float Time::UnscaledDeltaTime()
{
    App* app = App::Current();
    return app ? app->GetClock().unscaledDeltaTime : 0.0f;
}

double Time::RealtimeSinceStartup()
{
    App* app = App::Current();
    return app ? app->GetClock().realTime : 0.0;
}

float Time::TimeScale()
{
    App* app = App::Current();
    return app ? app->GetClock().timeScale : 1.0f;
}

void Time::SetTimeScale(float scale)
{
    if (App* app = App::Current()) {
        // A negative scale is stored as 0, so game code cannot ask for time to run backwards.
        app->MutableClock().timeScale = scale < 0 ? 0.0f : scale;
    }
}

std::int64_t Time::FrameCount()
{
    App* app = App::Current();
    return app ? app->GetClock().frameCount : 0;
}

} // namespace eng
