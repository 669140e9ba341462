/*
 * Lets listeners change the list while it is being walked: Remove only marks an entry, and Add
 * appends beyond the count Raise took at its start, so the running loop does not reach it.
 */
#include "tables/dice/DiceEvent.h"

#include <algorithm>

int DiceEvent::Add(eng::Ref<eng::Component> owner, std::function<void()> listener)
{
    int id = nextId++;
    entries.push_back({id, owner, std::move(listener)});
    return id;
}

void DiceEvent::Remove(int id)
{
    for (Entry& entry : entries) {
        if (entry.id == id) {
            entry.removed = true;
        }
    }
}

bool DiceEvent::HasListeners() const
{
    return std::any_of(entries.begin(), entries.end(),
                       [](const Entry& e) { return !e.removed && e.owner.Get() != nullptr; });
}

void DiceEvent::Raise()
{
    ++raising;
    std::size_t count = entries.size();
    for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
        // Copied: a listener may add entries, which can move the vector.
        if (entries[i].removed || !entries[i].owner) {
            continue;
        }
        std::function<void()> listener = entries[i].listener;
        listener();
    }
    // Only the outermost raise erases. After a nested one the counter is still 1, and the outer
    // loop's indexes stay valid.
    if (--raising == 0) {
        std::erase_if(entries, [](const Entry& e) { return e.removed || !e.owner; });
    }
}
