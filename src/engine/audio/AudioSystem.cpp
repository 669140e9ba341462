#include "engine/audio/AudioSystem.h"

#include "engine/audio/SilentAudio.h"
#include "engine/core/App.h"
#include "engine/core/Time.h"

namespace eng {

namespace {

AudioSystem* installed = nullptr;

} // namespace

AudioSystem& AudioSystem::Current()
{
    if (installed) {
        return *installed;
    }
    // Function-local so that it is built on first use and never during static initialisation.
    static SilentAudio fallback;
    return fallback;
}

AudioSystem::Scope::Scope(AudioSystem& audio, App* owner)
    : previous(installed)
    , app(owner)
{
    installed = &audio;
    if (app) {
        AudioSystem* target = &audio;
        hook = app->AddLateFrameHook([target] { target->Step(Time::DeltaTime()); });
    }
}

AudioSystem::Scope::~Scope()
{
    if (app && hook) {
        app->RemoveLateFrameHook(hook);
    }
    installed = previous;
}

} // namespace eng
