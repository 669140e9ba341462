/*
 * Gives components their values and references from JSON. Values are looked up at once, whereas
 * references are queued: AddReferences checks each path string and adds an entry to pending, with
 * a callback that fills the field when it is called with the object. Reference and References both
 * go through it for plain objects. The field must stay alive, and a list must keep its size, until
 * those callbacks have run.
 */
#include "engine/assets/Properties.h"

#include "engine/assets/ComponentRegistry.h"

namespace eng {

namespace {

const nlohmann::json* Member(const nlohmann::json& object, std::string_view key)
{
    // Anything but an object, null for instance, acts as an empty set.
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(std::string(key));
    return it == object.end() ? nullptr : &*it;
}

std::string TypeLabel(const std::type_info& type)
{
    std::string name = ComponentRegistry::NameOf(type);
    return name.empty() ? std::string(type.name()) : name;
}

} // namespace

Properties::Properties(const nlohmann::json& valueSet, const nlohmann::json& refSet,
                       std::vector<PendingReference>& pendingRefs)
    : values(valueSet)
    , refs(refSet)
    , pending(pendingRefs)
{
}

bool Properties::Has(std::string_view key) const
{
    return Member(values, key) != nullptr;
}

const nlohmann::json* Properties::Value(std::string_view key) const
{
    return Member(values, key);
}

bool Properties::HasReference(std::string_view key) const
{
    return Member(refs, key) != nullptr;
}

std::size_t Properties::ReferenceCount(std::string_view key) const
{
    const nlohmann::json* v = Member(refs, key);
    if (!v) {
        // kAbsent is distinct from 0: a missing key leaves the caller's list alone, while []
        // empties it.
        return kAbsent;
    }
    if (!v->is_array()) {
        throw Error("reference list '" + std::string(key) + "' must be an array of paths");
    }
    return v->size();
}

void Properties::Reference(std::string_view key, Ref<Object>& field)
{
    AddReferences(key, false, 1, [&field](std::size_t, Object& o) {
        field = Ref<Object>(&o);
        return true;
    }, typeid(Object));
}

void Properties::References(std::string_view key, std::vector<Ref<Object>>& field)
{
    std::size_t n = ReferenceCount(key);
    if (n == kAbsent) {
        return;
    }
    // Sized before queueing because the callbacks write by index. ["A", null, "B"] makes three
    // slots; null queues nothing, so slot 1 keeps its default Ref.
    field.assign(n, Ref<Object>());
    AddReferences(key, true, n, [&field](std::size_t i, Object& o) {
        field[i] = Ref<Object>(&o);
        return true;
    }, typeid(Object));
}

void Properties::AddReferences(std::string_view key, bool list, std::size_t count,
                               std::function<bool(std::size_t, Object&)> assign, const std::type_info& wanted)
{
    const nlohmann::json* v = Member(refs, key);
    if (!v) {
        return;
    }
    // A plain object gets an empty label; another wanted type is labelled with its registered
    // name, or its C++ type name if unregistered.
    std::string label = wanted == typeid(Object) ? std::string() : TypeLabel(wanted);
    auto add = [&](const nlohmann::json& entry, std::size_t index) {
        if (entry.is_null()) {
            return;
        }
        if (!entry.is_string()) {
            throw Error("reference '" + std::string(key) + "' must be a path string (" + entry.dump() + ")");
        }
        // assign and index are captured by value because the callback can run after this function
        // has returned.
        pending.push_back({std::string(key), entry.get<std::string>(), label,
                           [assign, index](Object& o) { return assign(index, o); }});
    };
    if (!list) {
        add(*v, 0);
        return;
    }
    for (std::size_t i = 0; i < count && i < v->size(); ++i) {
        add((*v)[i], i);
    }
}

} // namespace eng
