#pragma once

#include "engine/assets/Properties.h"

#include <array>
#include <string>
#include <string_view>

namespace eng {

// Reads an enumeration property given by name ("MiddleCenter") or by number; names are listed in
// value order. An unknown name rejects the file like any wrong value.
template <class E, std::size_t N>
void ReadEnumProperty(Properties& properties, std::string_view key, E& field, const std::array<const char*, N>& names)
{
    const nlohmann::json* v = properties.Value(key);
    if (!v) {
        return;
    }
    if (v->is_number_integer()) {
        int i = v->get<int>();
        if (i >= 0 && static_cast<std::size_t>(i) < N) {
            field = static_cast<E>(i);
            return;
        }
    } else if (v->is_string()) {
        std::string s = v->get<std::string>();
        for (std::size_t i = 0; i < N; ++i) {
            if (s == names[i]) {
                field = static_cast<E>(i);
                return;
            }
        }
    }
    std::string allowed;
    for (const char* n : names) {
        allowed += allowed.empty() ? n : std::string(", ") + n;
    }
    throw Properties::Error("property '" + std::string(key) + "' must be one of " + allowed + " (" + v->dump() + ")");
}

} // namespace eng
