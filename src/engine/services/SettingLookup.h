#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng {

// How a desktop stand-in reads its settings: the value stored under key, or fallback when the key is not
// set. The application passes its settings map; tests pass a small table.
using SettingLookup = std::function<std::string(std::string_view key, std::string_view fallback)>;

} // namespace eng
