#pragma once

#include "engine/assets/JsonMath.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace eng {

// What one component entry of a scene or prefab file gives its component (Component::ReadProperties):
// its "properties" (JSON values) and its "refs" (hierarchy paths to objects of the same file).
//
// A reference path starts at one of the file's root objects ("Canvas/Lobby/Play"; in a prefab the root is
// the prefab's own object, so "Popup/Title") and is resolved after the whole file is built, before any
// OnCreate. A path that names nothing, a referenced object without the wanted component, or a value of the
// wrong type rejects the whole file with one line naming the file, the object and the field. A key that is
// absent leaves the field as it is.
class Properties {
public:
    // The failure that rejects a file; the loader adds the file and object to its message.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // A reference waiting for the whole file: the path and what to do with the object found there
    // (returns false when the object lacks what the field needs; `wanted` then names it).
    struct PendingReference {
        std::string key;
        std::string path;
        std::string wanted;
        std::function<bool(Object&)> assign;
    };

    Properties(const nlohmann::json& values, const nlohmann::json& refs, std::vector<PendingReference>& pending);

    bool Has(std::string_view key) const;
    // The raw value, or null when absent.
    const nlohmann::json* Value(std::string_view key) const;

    // Assigns field from the value when present (true); a value of the wrong type throws Error.
    template <class T>
    bool Read(std::string_view key, T& field) const
    {
        const nlohmann::json* v = Value(key);
        if (!v) {
            return false;
        }
        try {
            if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
                field = JsonNumber<T>(*v);
            } else {
                field = v->get<T>();
            }
        } catch (const nlohmann::json::out_of_range&) {
            throw Error("property '" + std::string(key) + "' is out of range (" + v->dump() + ")");
        } catch (const nlohmann::json::exception& e) {
            throw Error("property '" + std::string(key) + "' has the wrong type (" + v->dump() + ")");
        }
        return true;
    }
    template <class T>
    T Get(std::string_view key, T defaultValue) const
    {
        Read(key, defaultValue);
        return defaultValue;
    }

    bool HasReference(std::string_view key) const;
    void Reference(std::string_view key, Ref<Object>& field);
    // The component T on the object at the path.
    template <class T>
    void Reference(std::string_view key, Ref<T>& field)
    {
        AddReferences(key, false, 1, [&field](std::size_t, Object& o) {
            T* c = o.GetComponent<T>();
            field = Ref<T>(c);
            return c != nullptr;
        }, typeid(T));
    }
    // A list of paths; the list is resized to the number of paths (null entries in the file stay null).
    void References(std::string_view key, std::vector<Ref<Object>>& field);
    template <class T>
    void References(std::string_view key, std::vector<Ref<T>>& field)
    {
        std::size_t n = ReferenceCount(key);
        if (n == kAbsent) {
            return;
        }
        field.assign(n, Ref<T>());
        AddReferences(key, true, n, [&field](std::size_t i, Object& o) {
            T* c = o.GetComponent<T>();
            field[i] = Ref<T>(c);
            return c != nullptr;
        }, typeid(T));
    }

private:
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
    std::size_t ReferenceCount(std::string_view key) const;
    void AddReferences(std::string_view key, bool list, std::size_t count,
                       std::function<bool(std::size_t, Object&)> assign, const std::type_info& wanted);

    const nlohmann::json& values;
    const nlohmann::json& refs;
    std::vector<PendingReference>& pending;
};

} // namespace eng
