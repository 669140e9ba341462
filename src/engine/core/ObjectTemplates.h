/*
 * Adds components by concrete type and finds them by any type that dynamic_cast accepts, so asking
 * for a base class also matches derived ones. Downward and world-wide searches go parent first,
 * then depth first, and the single-result forms return the first match in that order. The returned
 * pointers are not owned by the caller.
 */
#pragma once

// Template members of Object; included at the end of Object.h, after Component is complete.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {

template <class T, class... Args>
T& Object::AddComponent(Args&&... args)
{
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken before the move below empties the pointer; the component itself stays at the same
    // address.
    T& result = *component;
    // The explicit base pointer selects the non-template overload, which takes ownership and runs
    // the lifecycle calls.
    AddComponent(std::unique_ptr<Component>(std::move(component)));
    return result;
}

template <class T>
T* Object::GetComponent() const
{
    for (const auto& c : components) {
        if (auto* typed = dynamic_cast<T*>(c.get())) {
            return typed;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const
{
    std::vector<T*> result;
    for (const auto& c : components) {
        if (auto* typed = dynamic_cast<T*>(c.get())) {
            result.push_back(typed);
        }
    }
    return result;
}

// An inactive object ends the search of its whole branch unless inactive ones are included.
template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !activeInHierarchy) {
        return nullptr;
    }
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (const auto& child : children) {
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<Component*> all;
    CollectComponents(all, includeInactive);
    std::vector<T*> result;
    for (Component* c : all) {
        if (auto* typed = dynamic_cast<T*>(c)) {
            result.push_back(typed);
        }
    }
    return result;
}

// Activity is not checked, so a component on an inactive object is found too.
template <class T>
T* Object::GetComponentInParent() const
{
    for (const Object* o = this; o; o = o->parent) {
        if (T* found = o->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

// Gathers all world components before testing types, so the cost grows with the world even when
// the match comes early.
template <class T>
T* Object::FindObjectOfType(bool includeInactive)
{
    std::vector<Component*> all;
    CollectWorldComponents(all, includeInactive);
    for (Component* c : all) {
        if (auto* typed = dynamic_cast<T*>(c)) {
            return typed;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive)
{
    std::vector<Component*> all;
    CollectWorldComponents(all, includeInactive);
    std::vector<T*> result;
    for (Component* c : all) {
        if (auto* typed = dynamic_cast<T*>(c)) {
            result.push_back(typed);
        }
    }
    return result;
}

} // namespace eng
