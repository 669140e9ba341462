/*
 * Moves control between coroutine frames and the code that resumes them. A wait records its
 * condition in the shared RoutineState and suspends; a nested routine starts by direct transfer
 * from its parent and transfers back when it ends. Throughout, state->current names the innermost
 * frame, the one to resume next.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace eng {

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other) {
        if (handle) {
            handle.destroy();
        }
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine()
{
    if (handle) {
        handle.destroy();
    }
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept
{
    promise_type& promise = finished.promise();
    if (promise.continuation) {
        if (promise.state) {
            promise.state->current = promise.continuation;
        }
        return promise.continuation;
    }
    return std::noop_coroutine();
}

void Routine::WaitAwaiter::await_suspend(Handle waiting)
{
    detail::RoutineState* state = waiting.promise().state;
    if (!state) {
        return;
    }
    state->current = waiting;
    // Tick skips a state stamped with the current frame, so a 0-second wait begun in frame 10
    // resumes in frame 11 at the earliest.
    state->frame = Time::FrameCount();
    switch (kind) {
    case Kind::GameTime:
        state->wait = detail::RoutineState::Wait::GameTime;
        state->until = Time::TimeSinceStart() + seconds;
        break;
    case Kind::RealTime:
        state->wait = detail::RoutineState::Wait::RealTime;
        state->until = Time::RealtimeSinceStartup() + seconds;
        break;
    case Kind::Frame:
        state->wait = detail::RoutineState::Wait::Frame;
        break;
    case Kind::Until:
        state->wait = detail::RoutineState::Wait::Until;
        state->predicate = std::move(predicate);
        break;
    }
}

Routine::NestedAwaiter::~NestedAwaiter()
{
    // The awaiter owns the child, so destroying a suspended parent frame frees the whole chain of
    // nested frames.
    if (child) {
        child.destroy();
    }
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent)
{
    promise_type& promise = child.promise();
    promise.state = parent.promise().state;
    promise.continuation = parent;
    if (promise.state) {
        promise.state->current = child;
    }
    return child;
}

void Routine::NestedAwaiter::await_resume()
{
    // Rethrowing here raises the child's exception at the parent's co_await, where the parent can
    // catch it.
    if (child && child.promise().error) {
        std::rethrow_exception(child.promise().error);
    }
}

} // namespace eng
