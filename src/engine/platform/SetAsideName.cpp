/*
 * Finds a free neighbouring name by probing numbered candidates in order, and tells things that
 * are no file from real ones.
 */
#include "engine/platform/SetAsideName.h"

#include <string>
#include <system_error>

namespace eng {

namespace {

constexpr int kMostSetAside = 100;

} // namespace

std::optional<std::filesystem::path> SetAsideName(const std::filesystem::path& file, std::string_view why)
{
    std::error_code ec;
    for (int n = 1; n <= kMostSetAside; ++n) {
        std::filesystem::path candidate = file;
        candidate += "." + std::string(why) + (n == 1 ? "" : "." + std::to_string(n));
        // A dangling link counts as taken, because symlink_status looks at the link itself.
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) {
            return candidate;
        }
    }
    return std::nullopt;
}

bool IsThereButNoFile(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        return false;
    }
    // This status follows links, so a link to a regular file gives false.
    return !std::filesystem::is_regular_file(std::filesystem::status(file, ec));
}

} // namespace eng
