#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace eng {

// The free name next to `file` that a file of no use is moved to, saying why: "prefs.sqlite.damaged",
// then ".damaged.2", ".damaged.3", ... Nullopt when a hundred are taken already.
std::optional<std::filesystem::path> SetAsideName(const std::filesystem::path& file, std::string_view why);

// True when something is in the place of `file` that cannot be read or written as a file: a folder, a
// link to nothing, a device. A link to a file is a file.
bool IsThereButNoFile(const std::filesystem::path& file);

} // namespace eng
