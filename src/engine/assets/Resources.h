#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Assets that game code loads by an extension-less path under assets/Resources ("Data", "Audio/select_sound").
// The assets folder is the running App's (--assets-dir), else the build's default. Paths with ".." or a
// leading '/' name nothing.
class Resources {
public:
    static std::filesystem::path AssetsDir();
    static std::filesystem::path ResourcesDir();

    // The file at that path with any extension (the first in name order); nullopt when there is none, with
    // the one line "Resource not found: PATH" logged unless quiet.
    static std::optional<std::filesystem::path> FindFile(std::string_view resourcePath, bool quiet = false);
    static bool Exists(std::string_view resourcePath) { return FindFile(resourcePath, true).has_value(); }
    // A text asset's contents; nullopt (logged) when missing or unreadable.
    static std::optional<std::string> LoadText(std::string_view resourcePath);

    // A whole file as bytes; nullopt when unreadable.
    static std::optional<std::string> ReadFile(const std::filesystem::path& file);
};

} // namespace eng
