#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace eng {

class Component;

// The component types that scene and prefab files can name, by registered type name. Engine and game
// components register themselves from their own .cpp with ENG_REGISTER_COMPONENT(ClassName); registration
// happens during static initialisation, lookups afterwards.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    // Returns true; a second registration of a name keeps the first and logs an error.
    static bool Register(std::string name, const std::type_info& type, Factory factory);
    // A new component of that type, or null when the name is unknown.
    static std::unique_ptr<Component> Create(std::string_view name);
    static bool Has(std::string_view name);
    // The registered name of a type, or "" when it is not registered.
    static std::string NameOf(const std::type_info& type);
    static std::vector<std::string> Names();
};

} // namespace eng

#define ENG_REGISTER_CONCAT_INNER(a, b) a##b
#define ENG_REGISTER_CONCAT(a, b) ENG_REGISTER_CONCAT_INNER(a, b)

// Registers ClassName (unqualified, used inside its namespace) under its own name: in its .cpp,
//   ENG_REGISTER_COMPONENT(SixDiceTableView);
#define ENG_REGISTER_COMPONENT(ClassName)                                                                   \
    [[maybe_unused]] static const bool ENG_REGISTER_CONCAT(engComponentRegistered_, ClassName) =            \
        ::eng::ComponentRegistry::Register(#ClassName, typeid(ClassName),                                  \
                                           [] { return std::unique_ptr<::eng::Component>(std::make_unique<ClassName>()); })
