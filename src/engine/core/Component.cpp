/*
 * Component implements the switching, naming, routine and destruction side of a behaviour attached
 * to an object. Changes made here are passed on to the App reached through the owner, which
 * schedules the frame walks, routine runs and deferred destruction. The routine set is created
 * only when a routine or delayed call first needs it, so stopping and querying work without one.
 */
#include "engine/core/Component.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineSet.h"

#include <cxxabi.h>

#include <cstdlib>

namespace eng {

Component::Component() = default;

Component::~Component()
{
    ReleaseRefs();
}

// The flag is stored even when the object is inactive or OnCreate has not run; only the hooks are
// skipped then.
void Component::SetEnabled(bool value)
{
    if (enabled == value) {
        return;
    }
    enabled = value;
    MarkLayoutDirty();
    if (!owner || !owner->ActiveInHierarchy() || !created) {
        return;
    }
    if (App* app = enabled ? owner->GetApp() : nullptr) {
        app->NoteMayWork(*this);
    }
    // `shown` keeps OnShow and OnHide strictly alternating. It changes before the hook runs, so a
    // hook that calls SetEnabled again sees the current state: disabling inside OnShow runs OnHide
    // at once, nested.
    if (enabled && !shown) {
        shown = true;
        App::Guard("OnShow", this, [this] { OnShow(); });
    } else if (!enabled && shown) {
        shown = false;
        App::Guard("OnHide", this, [this] { OnHide(); });
    }
}

bool Component::IsActiveAndEnabled() const
{
    return enabled && owner && owner->ActiveInHierarchy();
}

std::string Component::TypeName() const
{
    std::string registered = ComponentRegistry::NameOf(typeid(*this));
    if (!registered.empty()) {
        return registered;
    }
    int status = 0;
    char* readable = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    // The name is copied before the free, because the demangler returns a malloc'd buffer; freeing
    // null after a failure is harmless.
    std::string result = (status == 0 && readable) ? readable : typeid(*this).name();
    std::free(readable);
    return result;
}

RoutineSet& Component::Routines()
{
    if (!routines) {
        routines = std::make_unique<RoutineSet>(*this);
    }
    // Before the routine's first run, which may itself start or call more.
    if (App* app = owner != nullptr ? owner->GetApp() : nullptr) {
        app->NoteRoutines(*this);
    }
    return *routines;
}

int Component::StartRoutine(Routine routine)
{
    if (!owner || !owner->ActiveInHierarchy()) {
        Log::Warning("Routine not started: " + TypeName() + " on '" + (owner ? owner->Path() : std::string("?")) +
                     "' is not active");
        // No routine was started, so 0 stands in for an id.
        return 0;
    }
    return Routines().Start(std::move(routine));
}

void Component::StopRoutine(int id)
{
    if (routines) {
        routines->Stop(id);
    }
}

void Component::StopAllRoutines()
{
    if (routines) {
        routines->StopAll();
    }
}

bool Component::IsRoutineRunning(int id) const
{
    return routines && routines->IsRunning(id);
}

int Component::Invoke(double delaySeconds, std::function<void()> fn)
{
    return Routines().Invoke(delaySeconds, std::move(fn));
}

void Component::CancelInvoke(int id)
{
    if (routines) {
        routines->CancelInvoke(id);
    }
}

void Component::CancelAllInvokes()
{
    if (routines) {
        routines->CancelAllInvokes();
    }
}

void Component::Destroy()
{
    if (destroyQueued) {
        return;
    }
    App* app = owner ? owner->GetApp() : nullptr;
    if (!app) {
        Log::Error("Destroy of a " + TypeName() + " that is not in the running world");
        return;
    }
    // Set only once an App is found, so a refused call can be repeated later, while a second
    // accepted one does not queue twice.
    destroyQueued = true;
    app->QueueDestroy(*this);
}

void Component::MarkLayoutDirty() const
{
    if (owner) {
        owner->MarkLayoutDirty();
    }
}

} // namespace eng
