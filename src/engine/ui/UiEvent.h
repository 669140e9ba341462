#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace eng {

// A multicast callback of a widget (a button's click, a slider's value change): listeners are added,
// removed by id or all at once, and called in the order they were added.
//
// Changes made while the event is being raised are safe: a listener removed during the call is not called
// afterwards (it may remove itself), and a listener added during the call is called from the next raise on.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener)
    {
        entries.push_back({nextId, std::move(listener), false});
        return nextId++;
    }
    void RemoveListener(int id)
    {
        for (auto& e : entries) {
            if (e.id == id) {
                e.removed = true;
            }
        }
        Compact();
    }
    void RemoveAllListeners()
    {
        for (auto& e : entries) {
            e.removed = true;
        }
        Compact();
    }
    // Drops the existing listeners and adds this one.
    int ReplaceListeners(Listener listener)
    {
        RemoveAllListeners();
        return AddListener(std::move(listener));
    }
    int ListenerCount() const
    {
        return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.removed; }));
    }

    void Invoke(Args... args)
    {
        ++raising;
        // Entries appended during the walk wait for the next raise.
        std::size_t count = entries.size();
        for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
            if (entries[i].removed) {
                continue;
            }
            Listener fn = entries[i].fn; // the listener may remove itself and so free its own storage
            fn(args...);
        }
        --raising;
        Compact();
    }

private:
    struct Entry {
        int id;
        Listener fn;
        bool removed;
    };
    void Compact()
    {
        if (raising == 0) {
            std::erase_if(entries, [](const Entry& e) { return e.removed; });
        }
    }

    std::vector<Entry> entries;
    int nextId = 1;
    int raising = 0;
};

} // namespace eng
