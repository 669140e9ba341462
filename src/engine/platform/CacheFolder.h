#pragma once

#include <filesystem>
#include <string_view>

namespace eng {

// The application's temporary cache folder: files the game writes for a moment (a picture to share) and
// may lose at any time. Created, owner-only, on first use. Owned by Platform.
class CacheFolder {
public:
    explicit CacheFolder(std::filesystem::path folder);

    // The folder, created when missing; empty when it cannot be created (logged).
    std::filesystem::path Path() const;
    // A file directly inside the folder; empty for a name that would leave it (separators, "..").
    std::filesystem::path File(std::string_view name) const;

private:
    std::filesystem::path folder;
};

} // namespace eng
