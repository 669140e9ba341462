/*
 * Hands out paths in one folder, which Path makes on demand and File builds on.
 */
#include "engine/platform/CacheFolder.h"

#include "engine/core/Log.h"

#include <system_error>
#include <utility>

namespace eng {

CacheFolder::CacheFolder(std::filesystem::path path) : folder(std::move(path)) {}

std::filesystem::path CacheFolder::Path() const
{
    std::error_code ec;
    // Checked on every call, so a folder deleted during the run is made again.
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            Log::Error("Platform: cannot create the cache folder " + folder.string() + ": " + ec.message());
            return {};
        }
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    }
    return folder;
}

std::filesystem::path CacheFolder::File(std::string_view name) const
{
    // A NUL would end the name early in system calls.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        Log::Warning("Platform: refused cache file name \"" + std::string(name) + "\"");
        return {};
    }
    std::filesystem::path path = Path();
    // An empty path joined with the name would point into the working directory.
    return path.empty() ? path : path / name;
}

} // namespace eng
