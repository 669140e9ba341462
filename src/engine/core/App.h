#pragma once

#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SlotSet.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

namespace eng {

class Component;
class Object;
class RenderBackend;
class SceneLoader;
class SceneManager;

// The running application: the world of scenes, the frame loop and the clock. One App is current at a
// time (the last one constructed); static accessors (Time, Random, Input, Settings, SceneManager::Current,
// Resources) read it, and destroying it restores the one that was current before, so tests leak nothing.
//
// One frame (Step), in order: input -> queued scene load -> clock -> OnFirstFrame -> OnFrame -> routines
// and delayed calls -> late-frame hooks (animators, effects) -> render -> deferred destroys.
// The source tree's assets folder, where a run finds its scenes unless told otherwise.
std::filesystem::path DefaultAssetsDir();

class App {
public:
    struct Options {
        std::filesystem::path assetsDir = DefaultAssetsDir();
        // Where the settings database and caches live; empty means none chosen (tests pick a temp folder).
        std::filesystem::path dataDir;
        // Seconds of game time per frame, as fast as possible; 0 paces frames to the real clock.
        double fixedStep = 0;
        // With a fixed step: whether something outside the process needs real time between frames now (a
        // peer on an open socket). Unset or false, fixed-step frames follow one another without waiting.
        std::function<bool()> needsRealTime;
        std::optional<std::uint64_t> seed;
        std::map<std::string, std::string, std::less<>> settings;
        Vec2 screenSize{1280, 720};
    };

    // The frame clock that eng::Time reads.
    struct Clock {
        double time = 0;
        // Game time plus the part of each real frame gap that the step clamp left out (scaled alike): a
        // long frame or a stopped process still counts here.
        double countdownTime = 0;
        // Paced runs: the steady clock since the first frame, whatever the frames; fixed-step runs: the sum
        // of the steps, so they stay deterministic.
        double realTime = 0;
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        float timeScale = 1;
        std::int64_t frameCount = 0;
    };

    App();
    explicit App(Options options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The running App; null when none exists.
    static App* Current();
    // Tells Apps apart over a process's life: a later App may be made at the address of an earlier one.
    std::uint64_t Serial() const { return serial; }

    const Options& GetOptions() const { return options; }
    SceneManager& Scenes() { return *scenes; }
    SceneLoader& Loader() { return *loader; }
    Input& GetInput() { return input; }
    RenderBackend& Renderer() { return *renderer; }
    // Replaces the renderer (the default is the headless NullRenderBackend).
    void SetRenderBackend(std::unique_ptr<RenderBackend> backend);
    const Clock& GetClock() const { return clock; }
    Clock& MutableClock() { return clock; }
    std::mt19937_64& RandomGenerator() { return random; }
    std::map<std::string, std::string, std::less<>>& SettingsMap() { return options.settings; }

    // Runs one frame. With a fixed step the clock advances by exactly that step; otherwise by the real time
    // since the previous frame (at most 0.25 s).
    void Step();
    // Runs frames until `seconds` of frame time have passed (game time at time scale 1; frames are counted
    // on the unscaled step, so a time scale of 0 cannot stall it). Uses the fixed step, or 1/60 without one.
    void Advance(double seconds);
    // With real-time pacing: sleeps until the next frame is due (targets 60 frames a second). With a fixed
    // step: returns at once, unless something needs real time (Options::needsRealTime), when the frame
    // lasts at least FixedStepFloor of real time.
    void WaitForNextFrame();
    // How long WaitForNextFrame lets the current fixed-step frame last at least: zero when nothing needs
    // real time.
    std::chrono::microseconds FixedStepFloor() const;

    void Quit(int exitCode = 0);
    bool QuitRequested() const { return quitRequested; }
    int ExitCode() const { return exitCode; }

    // Application pause and resume (phone put in the background): OnAppPause on every created component
    // of an active object. The frame loop keeps running.
    void SetPaused(bool paused);
    bool IsPaused() const { return paused; }

    // A call run once a frame after the routines (the animator and effect step). With an owner, the hook is
    // dropped once the owner is destroyed. Hooks added during the step run from the next frame on.
    int AddLateFrameHook(std::function<void()> hook);
    int AddLateFrameHook(Ref<Component> owner, std::function<void()> hook);
    void RemoveLateFrameHook(int id);

    // Runs fn, catching and logging (one line, naming what) anything it throws. The frame loop's guard.
    static void Guard(const char* what, const Component* component, const std::function<void()>& fn);

    // How many components the last frame's walks (first frames, frames, routines) looked at: those with
    // work of that kind or that got some since they were last looked at, never one that rests.
    std::size_t FrameWalkVisits() const { return frameWalkVisits; }

    // The world's components of one kind in the order a walk of the world finds them, inactive ones too,
    // as `find` lists them; found again only after the world's tree changed (an object or component added,
    // removed or moved), so that look-ups made every frame do not walk the tree.
    const std::vector<Component*>& FoundInWorld(std::type_index kind, const std::function<std::vector<Component*>()>& find);

private:
    friend class Component;
    friend class Object;
    friend class SceneManager;
    friend class Scene;

    struct Hook {
        int id;
        std::function<void()> fn;
        bool owned;
        Ref<Component> owner;
        bool removed = false;
    };

    // Live components: those whose objects are in the world. Slots of destroyed ones are nulled and the
    // list is compacted after the destroy step, so walks during a frame never see a moved entry.
    void RegisterComponent(Component& component);
    // A component of this App was given a routine or delayed call: the routine walk visits it until its
    // routine set is empty again.
    void NoteRoutines(const Component& component);
    // A component of this App may have become created, active or enabled: the first-frame or frame walk
    // looks at it again.
    void NoteMayWork(const Component& component);
    // The component's slot in `live`, when it is live in this App.
    std::optional<std::size_t> LiveSlot(const Component& component) const;
    void UnregisterComponent(Component& component);
    void QueueDestroy(Object& object);
    void QueueDestroy(Component& component);
    void RunDestroys();
    // Runs the destruction of an object's tree (OnHide, OnDestroyed) and frees it now.
    void DestroyImmediate(Object& object);
    void DestroyComponentNow(Component& component);
    // `realStep` is the real time since the previous frame, of which `unscaledStep` is the clamped part.
    void StepWith(double unscaledStep, double realStep);
    void CompactComponents();
    void AdvanceClock(double unscaledStep, double realStep);

    Options options;
    App* previous = nullptr;
    Input input;
    std::unique_ptr<RenderBackend> renderer;
    std::unique_ptr<SceneManager> scenes;
    std::unique_ptr<SceneLoader> loader;
    Clock clock;
    std::uint64_t serial = 0;
    std::mt19937_64 random;
    std::vector<Component*> live;
    // The slots of `live` that each frame walk has to look at, so that the walks pass over the others without
    // reaching into them (a table of resting chips is hundreds of components). A walk drops a slot whose
    // component has nothing of its kind to do now; whatever can give it some (activation, enabling, a
    // finished first frame, a routine) puts the slot back.
    SlotSet firstFrameSlots;
    SlotSet frameSlots;
    SlotSet routineSlots;
    std::size_t frameWalkVisits = 0;
    // Counts changes of the world's tree; what FoundInWorld found, with the count it was found at.
    std::uint64_t treeVersion = 0;
    struct Found {
        std::uint64_t treeVersion = 0;
        std::vector<Component*> components;
    };
    std::map<std::type_index, Found> found;
    bool liveHoles = false;
    std::vector<Ref<Object>> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
    std::vector<Hook> hooks;
    int nextHookId = 1;
    bool quitRequested = false;
    int exitCode = 0;
    bool paused = false;
    std::chrono::steady_clock::time_point lastFrame;
    std::chrono::steady_clock::time_point nextFrameDue;
    bool started = false;
};

} // namespace eng
