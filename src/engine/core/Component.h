#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Trackable.h"

#include <functional>
#include <memory>
#include <string>

namespace eng {

class Object;
class Properties;
class RoutineSet;

// A behaviour attached to an Object; the engine calls its lifecycle steps.
//
// Lifecycle, in order (all called by the engine on the main thread):
// - OnCreate: once, when the object first becomes active in the running world (a scene's objects: after the
//   whole file is built and its references resolved). Every component of the activated subtree gets
//   OnCreate before any of them gets OnShow.
// - OnShow / OnHide: each time the component becomes active-and-enabled or stops being so, synchronously
//   with SetActive / SetEnabled and cascading down the subtree. The first OnShow follows OnCreate.
// - OnFirstFrame: once, at the first-frames step of the first frame in which it is active and enabled,
//   before its first OnFrame.
// - OnFrame: once a frame while active and enabled.
// - OnDestroyed: when its object (or it) is destroyed at the end of the frame, after OnHide; only for
//   components that got OnCreate.
// - OnAppPause(paused): when the application is paused or resumed, for components of active objects.
// An exception thrown from any of these (or from a routine or delayed call) is caught and logged in one
// line; the frame goes on.
//
// Routines stop when the object becomes inactive (like its OnHide) or is destroyed; starting one on an
// inactive object is refused with a warning. Delayed calls (Invoke) keep counting while the object is
// inactive and end only with the component or CancelInvoke.
class Component : public Trackable {
public:
    Component();
    virtual ~Component();

    Object& GetObject() const { return *owner; }
    // Enabled components of active objects get OnShow/OnFrame; disabling runs OnHide.
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    // The registered type name, or the C++ type name when it is not registered.
    std::string TypeName() const;

    virtual void OnCreate() {}
    virtual void OnFirstFrame() {}
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnDestroyed() {}
    virtual void OnAppPause(bool paused) { (void)paused; }

    // Reads the component's fields from a scene or prefab file; derived classes call their base first.
    // Runs before OnCreate; references are filled in after the whole file is built.
    virtual void ReadProperties(Properties& properties) { (void)properties; }

    // --- routines and delayed calls ---
    int StartRoutine(Routine routine);
    void StopRoutine(int id);
    void StopAllRoutines();
    bool IsRoutineRunning(int id) const;
    int Invoke(double delaySeconds, std::function<void()> fn);
    void CancelInvoke(int id);
    void CancelAllInvokes();

    // Removes this component at the end of the frame.
    void Destroy();

    bool IsCreated() const { return created; }

protected:
    // For settings that feed the UI layout: the owner is laid out again in the next pass.
    void MarkLayoutDirty() const;

private:
    friend class Object;
    friend class App;

    // Private here so that no override can call it: a component whose frame call reaches this version does
    // no frame work, and the frame walk leaves it out from then on (most components of a screen are such).
    virtual void OnFrame() { frameless = true; }

    // Made on first use; each use tells the App that this component has routines or calls to run.
    RoutineSet& Routines();

    Object* owner = nullptr;
    std::unique_ptr<RoutineSet> routines;
    bool enabled = true;
    bool created = false;
    bool shown = false;
    bool firstFrameDone = false;
    bool frameless = false;
    bool destroyQueued = false;
    int liveIndex = -1; // slot in the App's list of live components
};

} // namespace eng

#include "engine/core/Object.h"
