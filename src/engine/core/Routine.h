#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

// What a routine can wait for (co_await inside an eng::Routine). Every wait lasts at least until the next
// frame's routine step, even a wait of 0 seconds or a predicate that is already true.
struct WaitSeconds {
    explicit WaitSeconds(double s) : seconds(s) {}
    double seconds; // game time: scaled, stops at time scale 0
};
struct WaitRealSeconds {
    explicit WaitRealSeconds(double s) : seconds(s) {}
    double seconds; // the real clock, which runs through pauses and time scale 0
};
struct NextFrame {};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate; // checked once a frame at the routine step
};

namespace detail {
struct RoutineState;
}

// A timed routine: a member function returning eng::Routine that uses co_await on the waits above or on
// another Routine (which then runs to its end first). Start it with Component::StartRoutine; the component
// owns it. A Routine that is never started does nothing and is freed with its value.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };
    struct WaitAwaiter {
        enum class Kind { GameTime, RealTime, Frame, Until };
        Kind kind;
        double seconds = 0;
        std::function<bool()> predicate;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle waiting);
        void await_resume() const noexcept {}
    };
    struct NestedAwaiter {
        Handle child;
        ~NestedAwaiter();
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent);
        void await_resume();
    };

    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        WaitAwaiter await_transform(WaitSeconds w) { return {WaitAwaiter::Kind::GameTime, w.seconds, {}}; }
        WaitAwaiter await_transform(WaitRealSeconds w) { return {WaitAwaiter::Kind::RealTime, w.seconds, {}}; }
        WaitAwaiter await_transform(NextFrame) { return {WaitAwaiter::Kind::Frame, 0, {}}; }
        WaitAwaiter await_transform(WaitUntil w) { return {WaitAwaiter::Kind::Until, 0, std::move(w.predicate)}; }
        NestedAwaiter await_transform(Routine&& nested) { return {nested.Release()}; }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle); }
    bool Done() const { return !handle || handle.done(); }
    Handle Release() { return std::exchange(handle, {}); }
    Handle Get() const { return handle; }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

namespace detail {

// The scheduling state of one started routine: its root frame, the innermost frame to resume and what it
// waits for.
struct RoutineState {
    enum class Wait { None, GameTime, RealTime, Frame, Until };
    Routine root;
    std::coroutine_handle<> current;
    Wait wait = Wait::None;
    double until = 0;
    std::int64_t frame = 0;
    std::function<bool()> predicate;
    int id = 0;
    bool stopped = false;
};

} // namespace detail

} // namespace eng
