/*
 * Creates components from their type names and maps C++ types back to those names. Register fills
 * both maps together, and the lookups read them. Names comes out sorted because the factory map is
 * ordered.
 */
#include "engine/assets/ComponentRegistry.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <map>
#include <typeindex>

namespace eng {

namespace {

struct Registry {
    std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
    std::map<std::type_index, std::string> names;
};

// Built on first use, so registrations from any translation unit's static initialisers find it ready.
Registry& Instance()
{
    static Registry registry;
    return registry;
}

} // namespace

bool ComponentRegistry::Register(std::string name, const std::type_info& type, Factory factory)
{
    Registry& r = Instance();
    if (r.factories.count(name)) {
        // Neither map changes on a duplicate, so NameOf does not learn the second type. The result
        // is still true, as it only serves to initialise the macro's static constant.
        Log::Error("Component type '" + name + "' is registered twice");
        return true;
    }
    // emplace keeps an existing entry, so a class registered under two names can be created by
    // either, while NameOf gives the first. This line copies name and must precede the one that
    // moves it.
    r.names.emplace(std::type_index(type), name);
    r.factories.emplace(std::move(name), std::move(factory));
    return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name)
{
    Registry& r = Instance();
    auto it = r.factories.find(name);
    if (it == r.factories.end()) {
        return nullptr;
    }
    return it->second();
}

bool ComponentRegistry::Has(std::string_view name)
{
    Registry& r = Instance();
    return r.factories.find(name) != r.factories.end();
}

std::string ComponentRegistry::NameOf(const std::type_info& type)
{
    Registry& r = Instance();
    auto it = r.names.find(std::type_index(type));
    return it == r.names.end() ? std::string() : it->second;
}

std::vector<std::string> ComponentRegistry::Names()
{
    std::vector<std::string> result;
    for (const auto& [name, factory] : Instance().factories) {
        result.push_back(name);
    }
    return result;
}

} // namespace eng
