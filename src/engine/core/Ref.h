#pragma once

#include "engine/core/Trackable.h"

#include <concepts>
#include <memory>

namespace eng {

// A weak, cheap-to-copy handle to an Object or a Component (any derived type) that reads null once its
// target has been destroyed. Anything that outlives the current call (timers, routines, subscriptions,
// callbacks, completions) holds one of these, never a raw pointer. Main thread only for Get().
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* pointee)
        : target(pointee)
    {
        if (pointee) {
            anchor = static_cast<const Trackable*>(pointee)->Anchor();
        }
    }
    Ref(T& pointee)
        : Ref(&pointee)
    {
    }
    // A handle to a derived type converts to a handle to its base.
    template <class U>
        requires std::convertible_to<U*, T*>
    Ref(const Ref<U>& other)
        : target(other.target)
        , anchor(other.anchor)
    {
    }

    // The target, or null once it is gone.
    T* Get() const { return anchor.expired() ? nullptr : target; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset()
    {
        target = nullptr;
        anchor.reset();
    }

    // Identity of the target, meaningful while it lives; two null handles are equal.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    template <class U>
    friend class Ref;

    T* target = nullptr;
    std::weak_ptr<const void> anchor;
};

} // namespace eng
