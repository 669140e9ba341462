#pragma once

#include "core/RollingNumberCounter.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Object;
class Text;
}
class GameManager;

// The owner of the running counting animations: it starts counters and advances all of them once a frame
// in the main loop, after the timers, by the timer pool's latest step length.
//
// Contract: a counter's callback (or anything else) may clear counters during the step; a cleared counter
// leaves the list after the step and no other counter misses its step; counters started during the step
// begin in the next one. A returned counter lives until it is cleared; keep an eng::Ref to it beyond the
// current call. Main thread only.
class RollingNumberManager {
public:
    RollingNumberManager() = default;
    RollingNumberManager(const RollingNumberManager&) = delete;
    RollingNumberManager& operator=(const RollingNumberManager&) = delete;

    // The shared manager, made on first use and never released.
    static RollingNumberManager& Instance();
    // Replaces the shared manager by an empty one (a new game world in the same process).
    static void ResetInstance();
    // Makes the shared manager's Update the game manager's rolling-counter step (after the timer pool).
    static void Wire(GameManager& gameManager);

    // The counter's own callback runs `callback`, then takes the counter out of the list.
    RollingNumberCounter& StartRolling(eng::Text* text, std::int64_t from, std::int64_t to, float duration,
                                       float callbackDelay, std::function<void()> callback);
    RollingNumberCounter& StartRolling(eng::Object* transform, std::int64_t from, std::int64_t to, float duration,
                                       float callbackDelay, bool isSprite, std::vector<std::string> sprites,
                                       std::function<void()> callback);
    void ClearCounter(const RollingNumberCounter* counter);
    void ClearAllCounters();
    // The main loop's step, with the timer pool's latest step length.
    void Update();
    void Step(float deltaTime);

    // Counters in the list (those cleared during a running step are no longer counted).
    std::size_t CounterCount() const;

    std::vector<std::unique_ptr<RollingNumberCounter>> rollingCounters;

private:
    static std::unique_ptr<RollingNumberManager>& InstanceSlot();
    RollingNumberCounter& Append(std::function<void()> callback);
    RollingNumberCounter::Callback Wrap(std::function<void()> callback);

    bool walking = false;
    std::vector<const RollingNumberCounter*> cleared;
};
