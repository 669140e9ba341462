/*
 * Runs the engine's main loop and owns the list of live components. Step measures time and Advance
 * simulates it; both go through StepWith, which handles input, a pending scene load, the clock,
 * component callbacks, routines, hooks, rendering and queued destroys, in that order. Components
 * sit in numbered slots of one list, and three slot sets record which of them have first-frame,
 * frame or routine work. A component that goes away leaves a null slot until CompactComponents
 * closes the gaps after the destroys, so slot numbers hold still during the walks. Component
 * callbacks run through Guard, so an exception in one does not end the frame.
 */
#include "engine/core/App.h"

#include "engine/assets/SceneLoader.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/NullRenderBackend.h"
#include "engine/core/Object.h"
#include "engine/core/RoutineSet.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace eng {

std::filesystem::path DefaultAssetsDir()
{
    return CASINO_DEFAULT_ASSETS_DIR;
}

namespace {

// The App constructed last, which App::Current returns; each App remembers the one before it.
App* current = nullptr;
// Main thread only, like the App itself.
std::uint64_t lastSerial = 0;
constexpr double kPacedFrame = 1.0 / 60.0;
// After a stall the game moves on by at most this many seconds in one frame.
constexpr double kMaxStep = 0.25;
// A fixed-step run (automation, tests) goes as fast as it can, but while a peer on the network is there it
// leaves that peer real time to answer within the game-time windows it is held to: a heartbeat's three
// seconds are 150 frames at 0.02 s, so at least 75 ms of real time.
constexpr auto kFixedStepFloor = std::chrono::microseconds(500);

} // namespace

App::App()
    : App(Options{})
{
}

// A null backend is in place from the start, so frames can run before SetRenderBackend is called.
App::App(Options appOptions)
    : options(std::move(appOptions))
    , previous(current)
    , renderer(std::make_unique<NullRenderBackend>(options.screenSize))
{
    // Set before the scene manager and loader are built, so App::Current already gives this App
    // while they are.
    current = this;
    serial = ++lastSerial;
    // A given seed makes the random sequence repeatable; without one each run draws its own.
    std::uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    random.seed(seed);
    scenes = std::make_unique<SceneManager>(*this);
    loader = std::make_unique<SceneLoader>(*this);
}

App::~App()
{
    // Everything gets its OnHide and OnDestroyed while the App is still current.
    Scene& scene = scenes->ActiveScene();
    // The roots are read anew each time round, because every destroy changes the list and
    // callbacks may add to it.
    while (!scene.Roots().empty()) {
        DestroyImmediate(*scene.Roots().back());
    }
    Scene& persistentScene = scenes->PersistentScene();
    while (!persistentScene.Roots().empty()) {
        DestroyImmediate(*persistentScene.Roots().back());
    }
    // Finishes what the callbacks above queued, while the scene manager still exists.
    RunDestroys();
    scenes.reset();
    loader.reset();
    // Gives the place back to the App that was current before, unless another has taken it since.
    if (current == this) {
        current = previous;
    }
}

App* App::Current()
{
    return current;
}

// A null backend is ignored, so the present one stays in use.
void App::SetRenderBackend(std::unique_ptr<RenderBackend> backend)
{
    if (backend) {
        renderer = std::move(backend);
    }
}

void App::Guard(const char* what, const Component* component, const std::function<void()>& fn)
{
    // A lambda, so the description is put together only when something was thrown.
    auto describe = [&]() {
        if (!component) {
            return std::string(what);
        }
        return component->TypeName() + " " + what + " on '" + component->GetObject().Path() + "'";
    };
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error("Exception in " + describe() + ": " + e.what());
    } catch (...) {
        Log::Error("Exception in " + describe() + ": unknown exception");
    }
}

void App::Step()
{
    auto now = std::chrono::steady_clock::now();
    double step = options.fixedStep;
    double real = step;
    if (step <= 0) {
        // The first call has no earlier frame to measure from and gets 0. After a one-second stall
        // real is 1 while the step is cut to 0.25; AdvanceClock gets both.
        real = started ? std::max(0.0, std::chrono::duration<double>(now - lastFrame).count()) : 0.0;
        step = std::min(real, kMaxStep);
    }
    lastFrame = now;
    started = true;
    StepWith(step, real);
}

void App::Advance(double seconds)
{
    double step = options.fixedStep > 0 ? options.fixedStep : kPacedFrame;
    // Rounds up to whole frames: 0.05 seconds at a step of 0.02 runs 3. The small subtraction
    // absorbs division noise: 0.07 / 0.01 comes out just above 7 and would otherwise run 8.
    auto frames = static_cast<long long>(std::ceil(seconds / step - 1e-9));
    for (long long i = 0; i < frames && !quitRequested; ++i) {
        StepWith(step, step);
    }
}

void App::WaitForNextFrame()
{
    if (options.fixedStep > 0) {
        if (const auto floor = FixedStepFloor(); floor.count() > 0) {
            // Counted from the start of the last Step, so the time the frame itself took is part
            // of the floor.
            std::this_thread::sleep_until(lastFrame + floor);
        }
        return;
    }
    auto now = std::chrono::steady_clock::now();
    auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kPacedFrame));
    // Due times follow each other, not the clock, so a small delay is made up. More than a frame
    // behind, the schedule starts again from now, which avoids a burst of frames: due at 100 ms, a
    // call at 105 waits until about 117, one at 130 until about 147.
    if (nextFrameDue < now - frame) {
        nextFrameDue = now;
    }
    nextFrameDue += frame;
    std::this_thread::sleep_until(nextFrameDue);
}

// The callback is asked only in a fixed-step run; zero means no wait.
std::chrono::microseconds App::FixedStepFloor() const
{
    const bool needed = options.fixedStep > 0 && options.needsRealTime && options.needsRealTime();
    return needed ? kFixedStepFloor : std::chrono::microseconds(0);
}

// A negative time scale counts as 0. With a step of 0.25, a real step of 1 and a scale of 2, time
// grows by 0.5, realTime by 1 and countdownTime by 2: countdowns also cover the part of a stall
// that the step cut off.
void App::AdvanceClock(double unscaledStep, double realStep)
{
    clock.unscaledDeltaTime = static_cast<float>(unscaledStep);
    clock.realTime += realStep;
    const double scale = std::max(0.0f, clock.timeScale);
    double scaled = unscaledStep * scale;
    clock.deltaTime = static_cast<float>(scaled);
    clock.time += scaled;
    clock.countdownTime += std::max(realStep, unscaledStep) * scale;
    ++clock.frameCount;
}

void App::StepWith(double unscaledStep, double realStep)
{
    // Input.
    renderer->PollEvents(input);
    input.BeginFrame();
    // Quitting only sets flags, so this frame still runs to its end.
    if (renderer->QuitRequested()) {
        Quit(0);
    }
    // Queued scene load.
    scenes->ProcessPendingLoad();
    // Clock.
    AdvanceClock(unscaledStep, realStep);
    // First frames, then frames. Components added during a walk wait for the next frame. A slot is dropped
    // from a walk when its component has nothing of that kind to do now (see NoteMayWork, NoteRoutines).
    frameWalkVisits = 0;
    // The count is fixed before the walk because callbacks may append components.
    std::size_t count = live.size();
    for (std::size_t i = firstFrameSlots.Next(0, count); i < count; i = firstFrameSlots.Next(i + 1, count)) {
        ++frameWalkVisits;
        Component* c = live[i];
        // Erased before the checks, so an inactive component leaves the set and has to be noted
        // again to get its first frame.
        firstFrameSlots.Erase(i);
        if (c && !c->firstFrameDone && c->created && c->IsActiveAndEnabled()) {
            // Set before the call, so an OnFirstFrame that throws is not run again.
            c->firstFrameDone = true;
            if (!c->frameless) {
                // The next walk comes after this one, so the component can get its first OnFrame
                // in this same frame.
                frameSlots.Insert(i);
            }
            Guard("OnFirstFrame", c, [c] { c->OnFirstFrame(); });
        }
    }
    count = live.size();
    for (std::size_t i = frameSlots.Next(0, count); i < count; i = frameSlots.Next(i + 1, count)) {
        ++frameWalkVisits;
        Component* c = live[i];
        // Checked at its turn, since a callback earlier in the walk may have disabled or removed
        // this component.
        if (c && !c->frameless && c->firstFrameDone && c->IsActiveAndEnabled()) {
            Guard("OnFrame", c, [c] { c->OnFrame(); });
        } else {
            frameSlots.Erase(i);
        }
    }
    // Routines and delayed calls.
    count = live.size();
    for (std::size_t i = routineSlots.Next(0, count); i < count; i = routineSlots.Next(i + 1, count)) {
        ++frameWalkVisits;
        Component* c = live[i];
        if (c && c->routines && !c->routines->Empty()) {
            c->routines->Tick(clock.time, clock.realTime, clock.frameCount);
        }
        // Read again because a routine may have destroyed its own component, which leaves null in
        // the slot.
        c = live[i];
        if (!c || !c->routines || c->routines->Empty()) {
            routineSlots.Erase(i);
        }
    }
    // Late-frame hooks (animators, effects).
    std::size_t hookCount = hooks.size();
    // Hooks added by a hook wait for the next frame. The loop uses an index because adding can
    // move the vector's storage.
    for (std::size_t i = 0; i < hookCount; ++i) {
        if (hooks[i].removed || (hooks[i].owned && !hooks[i].owner)) {
            continue;
        }
        // A copy, so the function being run survives if the hook adds another and the vector
        // reallocates.
        auto fn = hooks[i].fn;
        Guard("late-frame hook", nullptr, fn);
    }
    // Erased only after the walk, so positions do not shift under it.
    std::erase_if(hooks, [](const Hook& h) { return h.removed || (h.owned && !h.owner); });
    // Render.
    Guard("render", nullptr, [this] { renderer->Render(*this); });
    // Deferred destroys.
    RunDestroys();
}

// The first call decides the exit code; later ones change nothing.
void App::Quit(int code)
{
    if (!quitRequested) {
        exitCode = code;
    }
    quitRequested = true;
}

void App::SetPaused(bool value)
{
    if (paused == value) {
        return;
    }
    paused = value;
    // Collected first as Refs, since a callback may add or destroy components; those gone by their
    // turn are skipped. A disabled component on an active object is told too.
    std::vector<Ref<Component>> targets;
    for (Component* c : live) {
        if (c && c->created && c->owner->ActiveInHierarchy()) {
            targets.emplace_back(c);
        }
    }
    for (auto& ref : targets) {
        if (Component* c = ref.Get()) {
            Guard("OnAppPause", c, [c, value] { c->OnAppPause(value); });
        }
    }
}

// Without an owner the hook runs every frame until it is removed by the returned id.
int App::AddLateFrameHook(std::function<void()> hook)
{
    hooks.push_back({nextHookId, std::move(hook), false, {}});
    return nextHookId++;
}

// The hook stops by itself once its owner is gone.
int App::AddLateFrameHook(Ref<Component> owner, std::function<void()> hook)
{
    hooks.push_back({nextHookId, std::move(hook), true, owner});
    return nextHookId++;
}

// Only marks the hook, so a hook may remove itself or another while they are being run.
void App::RemoveLateFrameHook(int id)
{
    for (auto& h : hooks) {
        if (h.id == id) {
            h.removed = true;
        }
    }
}

// Keeps one result per kind, empty ones included, and calls find again only after a component was
// registered or unregistered. A later refresh overwrites the same vector, so a reference held by a
// caller changes with it.
const std::vector<Component*>& App::FoundInWorld(std::type_index kind, const std::function<std::vector<Component*>()>& find)
{
    auto [it, added] = found.try_emplace(kind);
    if (added || it->second.treeVersion != treeVersion) {
        it->second.components = find();
        it->second.treeVersion = treeVersion;
    }
    return it->second.components;
}

void App::RegisterComponent(Component& component)
{
    // A negative index means not registered, so registering twice has no effect.
    if (component.liveIndex >= 0) {
        return;
    }
    ++treeVersion;
    component.liveIndex = static_cast<int>(live.size());
    live.push_back(&component);
    NoteMayWork(component);
    // Routines started before registration had no slot to be noted in, so they are picked up here.
    if (component.routines && !component.routines->Empty()) {
        NoteRoutines(component);
    }
}

// Checks that the slot really holds this component, so a stale index gives no slot instead of
// another component's.
std::optional<std::size_t> App::LiveSlot(const Component& component) const
{
    if (component.liveIndex < 0 || component.liveIndex >= static_cast<int>(live.size()) ||
        live[static_cast<std::size_t>(component.liveIndex)] != &component) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(component.liveIndex);
}

void App::NoteRoutines(const Component& component)
{
    if (auto slot = LiveSlot(component)) {
        routineSlots.Insert(*slot);
    }
}

// The walks drop a slot they find idle, so this has to be called again when a component can work
// once more. Before its first frame it goes to the first-frame set, afterwards to the frame set
// unless it is frameless.
void App::NoteMayWork(const Component& component)
{
    auto slot = LiveSlot(component);
    if (!slot) {
        return;
    }
    if (!component.firstFrameDone) {
        firstFrameSlots.Insert(*slot);
    } else if (!component.frameless) {
        frameSlots.Insert(*slot);
    }
}

void App::UnregisterComponent(Component& component)
{
    ++treeVersion;
    if (auto slot = LiveSlot(component)) {
        // The slot is nulled, not erased, because a walk may be under way and later components
        // must keep their numbers.
        live[*slot] = nullptr;
        firstFrameSlots.Erase(*slot);
        frameSlots.Erase(*slot);
        routineSlots.Erase(*slot);
        liveHoles = true;
    }
    component.liveIndex = -1;
}

void App::CompactComponents()
{
    if (!liveHoles) {
        return;
    }
    // A kept component moves down to `kept`, whose own bits were read before: every set follows it.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (live[i] == nullptr) {
            continue;
        }
        for (SlotSet* set : {&firstFrameSlots, &frameSlots, &routineSlots}) {
            // Read before erasing, because until the first gap kept equals i and the bit goes back
            // to the same place. With slots A, null, B the component B moves from 2 to 1 and its
            // bits go along.
            const bool in = set->Contains(i);
            set->Erase(i);
            if (in) {
                set->Insert(kept);
            }
        }
        live[kept] = live[i];
        live[kept]->liveIndex = static_cast<int>(kept);
        ++kept;
    }
    live.resize(kept);
    for (SlotSet* set : {&firstFrameSlots, &frameSlots, &routineSlots}) {
        set->Truncate(kept);
    }
    liveHoles = false;
}

// Queued as a Ref, so an object that is destroyed before its turn is skipped.
void App::QueueDestroy(Object& object)
{
    destroyObjects.emplace_back(&object);
}

void App::QueueDestroy(Component& component)
{
    destroyComponents.emplace_back(&component);
}

void App::RunDestroys()
{
    // Destroy steps may queue more; run until nothing is left.
    while (!destroyObjects.empty() || !destroyComponents.empty()) {
        // The list is moved out first, so callbacks can queue more without disturbing the loop;
        // the outer loop picks those up.
        auto components = std::move(destroyComponents);
        destroyComponents.clear();
        for (auto& ref : components) {
            if (Component* c = ref.Get()) {
                DestroyComponentNow(*c);
            }
        }
        auto objects = std::move(destroyObjects);
        destroyObjects.clear();
        for (auto& ref : objects) {
            if (Object* o = ref.Get()) {
                DestroyImmediate(*o);
            }
        }
    }
    // No walk is running at the end of a frame, so slots may be renumbered here.
    CompactComponents();
}

void App::DestroyComponentNow(Component& component)
{
    Ref<Component> ref(&component);
    if (component.shown) {
        // Cleared before the call, so a destroy started from OnHide does not call it a second
        // time.
        component.shown = false;
        Guard("OnHide", &component, [&component] { component.OnHide(); });
    }
    // OnHide may itself have destroyed the component; the Ref tells, where the reference would
    // dangle.
    if (!ref) {
        return;
    }
    component.StopAllRoutines();
    if (component.created) {
        Guard("OnDestroyed", &component, [&component] { component.OnDestroyed(); });
    }
    if (!ref) {
        return;
    }
    UnregisterComponent(component);
    component.ReleaseRefs();
    // The owner's remembered layout components are no longer right once this one leaves.
    component.owner->layoutNode.componentsKnown = false;
    component.owner->MarkLayoutDirty();
    auto& list = component.owner->components;
    auto it = std::find_if(list.begin(), list.end(), [&component](const auto& p) { return p.get() == &component; });
    if (it != list.end()) {
        // The list owns the component, so this deletes it and the reference must not be used
        // afterwards.
        list.erase(it);
    }
}

// Works in passes over the whole subtree: every shown component is hidden before the first
// OnDestroyed runs, and nothing is unregistered until both passes are done. Refs skip components
// that a callback has already destroyed.
void App::DestroyImmediate(Object& object)
{
    Ref<Object> self(&object);
    std::vector<Component*> all;
    object.CollectComponents(all, true);
    std::vector<Ref<Component>> refs(all.begin(), all.end());
    for (auto& ref : refs) {
        Component* c = ref.Get();
        if (c && c->shown) {
            c->shown = false;
            Guard("OnHide", c, [c] { c->OnHide(); });
        }
    }
    for (auto& ref : refs) {
        if (Component* c = ref.Get()) {
            c->StopAllRoutines();
            if (c->created) {
                Guard("OnDestroyed", c, [c] { c->OnDestroyed(); });
            }
        }
    }
    // A callback may have destroyed this object already, which leaves nothing to do.
    if (!self) {
        return;
    }
    // What the steps above added to the tree goes with it.
    all.clear();
    object.CollectComponents(all, true);
    for (Component* c : all) {
        UnregisterComponent(*c);
    }
    // With neither a parent nor a scene no list owns the object, so there is nothing to take it
    // out of.
    if (!object.parent && !object.scene) {
        return;
    }
    if (object.parent) {
        object.parent->MarkLayoutDirty(); // its layout group loses a child
    }
    auto& list = object.OwnerList();
    auto it = std::find_if(list.begin(), list.end(), [&object](const auto& p) { return p.get() == &object; });
    if (it != list.end()) {
        // Taken out of the list before it is deleted, so the list is already consistent while the
        // destructor runs.
        std::unique_ptr<Object> doomed = std::move(*it);
        list.erase(it);
        doomed.reset();
    }
}

} // namespace eng
