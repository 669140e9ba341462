#pragma once

#include <memory>

// The slot of one whole-run shared object (the event bus, the timer pool, the model root...). The slot
// itself is never destroyed, so the object it holds outlives everything: a connection's heartbeat that
// unsubscribes from the bus, or a component that returns its timer, may still reach it while the process
// exits. A reset (a fresh world in tests) replaces the object in the slot.
template <class T>
std::unique_ptr<T>& SharedObjectSlot()
{
    static auto* slot = new std::unique_ptr<T>();
    return *slot;
}
