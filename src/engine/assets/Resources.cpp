/*
 * Turns extension-less resource names into real files and reads them. LoadText goes through
 * FindFile, which searches a single folder under ResourcesDir, and then through ReadFile, which
 * takes any path and logs nothing itself. The assets folder is worked out again on every call from
 * the current App, so nothing is cached here, and failures come back as nullopt.
 */
#include "engine/assets/Resources.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace eng {

std::filesystem::path Resources::AssetsDir()
{
    if (App* app = App::Current()) {
        return app->GetOptions().assetsDir;
    }
    return DefaultAssetsDir();
}

std::filesystem::path Resources::ResourcesDir()
{
    return AssetsDir() / "Resources";
}

std::optional<std::filesystem::path> Resources::FindFile(std::string_view resourcePath, bool quiet)
{
    auto missing = [&]() -> std::optional<std::filesystem::path> {
        if (!quiet) {
            Log::Error("Resource not found: " + std::string(resourcePath));
        }
        return std::nullopt;
    };
    std::filesystem::path relative(resourcePath);
    if (resourcePath.empty() || relative.is_absolute() || resourcePath.front() == '/') {
        return missing();
    }
    // Any ".." part is refused, even in a path such as "Audio/../Data" that would end up inside
    // the folder again.
    for (const auto& part : relative) {
        if (part == "..") {
            return missing();
        }
    }
    std::filesystem::path full = ResourcesDir() / relative;
    std::filesystem::path folder = full.parent_path();
    // The last part is compared whole with each file's stem, so "Audio/select_sound" searches
    // Audio for select_sound with whatever extension.
    std::string stem = full.filename().string();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        return missing();
    }
    std::vector<std::filesystem::path> matches;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && entry.path().stem().string() == stem && entry.path().extension() != ".meta") {
            matches.push_back(entry.path());
        }
    }
    if (matches.empty()) {
        return missing();
    }
    // Directory order is unspecified, so sorting makes the choice repeatable: of select_sound.ogg
    // and select_sound.wav the .ogg wins.
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath)
{
    auto file = FindFile(resourcePath);
    if (!file) {
        return std::nullopt;
    }
    auto text = ReadFile(*file);
    if (!text) {
        Log::Error("Resource unreadable: " + std::string(resourcePath));
    }
    return text;
}

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

} // namespace eng
