/*
 * Runs one component's routines and delayed calls. Start resumes a routine at once; later Tick
 * picks the entries that are due and resumes or calls them, with failures logged against the
 * owner. Stopping and cancelling only mark an entry, and Purge erases marked entries once nothing
 * in the set is running. The running counter ties these together, because routines and calls may
 * start, stop or cancel others in the same set while a walk is under way.
 */
#include "engine/core/RoutineSet.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace eng {

namespace {

void LogFailure(Component& owner, const char* what, const std::string& message)
{
    Log::Error(std::string("Exception in ") + owner.TypeName() + " " + what + " on '" + owner.GetObject().Path() +
               "': " + message);
}

} // namespace

RoutineSet::RoutineSet(Component& ownerComponent)
    : owner(ownerComponent)
{
}

RoutineSet::~RoutineSet() = default;

int RoutineSet::Start(Routine routine)
{
    if (!routine.Valid()) {
        return 0;
    }
    auto state = std::make_unique<detail::RoutineState>();
    state->id = nextId++;
    state->root = std::move(routine);
    state->root.Get().promise().state = state.get();
    state->current = state->root.Get();
    int id = state->id;
    // The state is a heap object, so this reference and the promise's pointer to it stay valid
    // when the vector grows, even if the routine starts further routines during its first run.
    detail::RoutineState& ref = *state;
    routines.push_back(std::move(state));
    Resume(ref);
    Purge();
    // Gives 0 also when the routine failed or was stopped during its first run.
    return IsRunning(id) ? id : 0;
}

void RoutineSet::Resume(detail::RoutineState& state)
{
    // Cleared before resuming, because the routine's next co_await fills these fields again before
    // resume returns.
    state.wait = detail::RoutineState::Wait::None;
    state.predicate = nullptr;
    // A depth count rather than a flag: a routine that calls Start from within Tick raises it to
    // 2, and the inner return to 1 still keeps Purge from erasing.
    ++running;
    try {
        state.current.resume();
    } catch (const std::exception& e) {
        LogFailure(owner, "routine", e.what());
        state.stopped = true;
    } catch (...) {
        LogFailure(owner, "routine", "unknown exception");
        state.stopped = true;
    }
    --running;
    Routine::Handle root = state.root.Get();
    // An exception in a routine's body is stored in its promise instead of leaving resume, and a
    // nested one is rethrown in its parent, so whatever nobody caught is found in the root's
    // promise.
    if (root.done()) {
        if (root.promise().error) {
            try {
                std::rethrow_exception(root.promise().error);
            } catch (const std::exception& e) {
                LogFailure(owner, "routine", e.what());
            } catch (...) {
                LogFailure(owner, "routine", "unknown exception");
            }
        }
        state.stopped = true;
    }
}

void RoutineSet::Purge()
{
    // Erasing a state destroys its coroutine frame, which must not happen while that frame is
    // executing, and it would shift the indices Tick is using. The outermost Tick or Resume is
    // followed by a Purge that catches up.
    if (running > 0) {
        return;
    }
    std::erase_if(routines, [](const auto& s) { return s->stopped; });
    std::erase_if(invokes, [](const Delayed& d) { return d.cancelled; });
}

void RoutineSet::Stop(int id)
{
    for (auto& s : routines) {
        if (s->id == id) {
            s->stopped = true;
        }
    }
    Purge();
}

void RoutineSet::StopAll()
{
    for (auto& s : routines) {
        s->stopped = true;
    }
    Purge();
}

bool RoutineSet::IsRunning(int id) const
{
    return std::any_of(routines.begin(), routines.end(), [id](const auto& s) { return s->id == id && !s->stopped; });
}

int RoutineSet::RoutineCount() const
{
    return static_cast<int>(std::count_if(routines.begin(), routines.end(), [](const auto& s) { return !s->stopped; }));
}

int RoutineSet::Invoke(double delay, std::function<void()> fn)
{
    // Routines and delayed calls share one counter, so an id from one kind does not match an entry
    // of the other.
    int id = nextId++;
    invokes.push_back({id, Time::TimeSinceStart() + delay, Time::FrameCount(), std::move(fn)});
    return id;
}

void RoutineSet::CancelInvoke(int id)
{
    for (auto& d : invokes) {
        if (d.id == id) {
            d.cancelled = true;
        }
    }
    Purge();
}

void RoutineSet::CancelAllInvokes()
{
    for (auto& d : invokes) {
        d.cancelled = true;
    }
    Purge();
}

bool RoutineSet::IsInvokePending(int id) const
{
    return std::any_of(invokes.begin(), invokes.end(), [id](const Delayed& d) { return d.id == id && !d.cancelled; });
}

void RoutineSet::Tick(double gameTime, double realTime, std::int64_t frame)
{
    ++running;
    // Entries added during the walk wait for the next frame; indices stay valid because nothing is erased
    // until the walk ends.
    std::size_t count = routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Points at the heap state, not the vector slot, so it survives routines being added by
        // the resumed code.
        detail::RoutineState* s = routines[i].get();
        if (s->stopped || s->frame >= frame) {
            continue;
        }
        bool due = false;
        switch (s->wait) {
        case detail::RoutineState::Wait::None:
        case detail::RoutineState::Wait::Frame:
            due = true;
            break;
        case detail::RoutineState::Wait::GameTime:
            // The tolerance absorbs rounding in summed clock values: adding 0.1 ten times gives
            // 0.9999999999999999, which still meets a due time of 1.0.
            due = gameTime + 1e-9 >= s->until;
            break;
        case detail::RoutineState::Wait::RealTime:
            due = realTime + 1e-9 >= s->until;
            break;
        case detail::RoutineState::Wait::Until:
            try {
                due = !s->predicate || s->predicate();
            } catch (const std::exception& e) {
                LogFailure(owner, "routine condition", e.what());
                s->stopped = true;
            } catch (...) {
                LogFailure(owner, "routine condition", "unknown exception");
                s->stopped = true;
            }
            break;
        }
        // Checked again because the predicate may have thrown or stopped its own routine.
        if (due && !s->stopped) {
            Resume(*s);
        }
    }
    std::size_t invokeCount = invokes.size();
    for (std::size_t i = 0; i < invokeCount; ++i) {
        if (invokes[i].cancelled || invokes[i].frame >= frame || gameTime + 1e-9 < invokes[i].due) {
            continue;
        }
        // Marked before the call, so the entry no longer counts as pending while it runs and the
        // final Purge removes it.
        invokes[i].cancelled = true;
        // Moved out first: fn may call Invoke, which can reallocate the vector and move the entry
        // away beneath a running function.
        auto fn = std::move(invokes[i].fn);
        try {
            if (fn) {
                fn();
            }
        } catch (const std::exception& e) {
            LogFailure(owner, "delayed call", e.what());
        } catch (...) {
            LogFailure(owner, "delayed call", "unknown exception");
        }
    }
    --running;
    Purge();
}

} // namespace eng
