#pragma once

#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Component;

// The routines and delayed calls that one component owns. The App resumes what is due once a frame at its
// routine step; a routine or call stopped while it runs ends as soon as it gives control back. Exceptions
// thrown inside are caught and logged in one line, and only that routine or call ends.
class RoutineSet {
public:
    explicit RoutineSet(Component& owner);
    ~RoutineSet();
    RoutineSet(const RoutineSet&) = delete;
    RoutineSet& operator=(const RoutineSet&) = delete;

    // Runs the routine at once up to its first wait; returns its id (0 when it ended without waiting).
    int Start(Routine routine);
    void Stop(int id);
    void StopAll();
    bool IsRunning(int id) const;
    int RoutineCount() const;

    // Calls fn after delay seconds of game time (at a routine step, never sooner than the next frame).
    int Invoke(double delay, std::function<void()> fn);
    void CancelInvoke(int id);
    void CancelAllInvokes();
    bool IsInvokePending(int id) const;

    bool Empty() const { return routines.empty() && invokes.empty(); }

    // Resumes due routines and runs due calls; the clock values are the current frame's.
    void Tick(double gameTime, double realTime, std::int64_t frame);

private:
    struct Delayed {
        int id;
        double due;
        std::int64_t frame;
        std::function<void()> fn;
        bool cancelled = false;
    };

    void Resume(detail::RoutineState& state);
    void Purge();

    Component& owner;
    std::vector<std::unique_ptr<detail::RoutineState>> routines;
    std::vector<Delayed> invokes;
    int nextId = 1;
    int running = 0;
};

} // namespace eng
