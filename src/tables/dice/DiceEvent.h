#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>
#include <vector>

// A multicast notification without arguments that components subscribe to. A listener whose owner has
// been destroyed is skipped and dropped; listeners added or removed while the event is raised take effect
// from the next raise on (removed ones at once).
class DiceEvent {
public:
    int Add(eng::Ref<eng::Component> owner, std::function<void()> listener);
    void Remove(int id);
    bool HasListeners() const;
    void Raise();

private:
    struct Entry {
        int id;
        eng::Ref<eng::Component> owner;
        std::function<void()> listener;
        bool removed = false;
    };
    std::vector<Entry> entries;
    int nextId = 1;
    int raising = 0;
};
