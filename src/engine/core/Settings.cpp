/*
 * Looks settings up by key in the map of the current App, fetched anew on each call. The typed
 * reads parse the text that Get returns every time, so a Set shows at the next read. Without an
 * App, Set does nothing.
 */
#include "engine/core/Settings.h"

#include "engine/core/App.h"

#include <charconv>

namespace eng {

std::string Settings::Get(std::string_view key, std::string_view defaultValue)
{
    if (App* app = App::Current()) {
        auto& map = app->SettingsMap();
        auto it = map.find(key);
        if (it != map.end()) {
            return it->second;
        }
    }
    return std::string(defaultValue);
}

bool Settings::Has(std::string_view key)
{
    App* app = App::Current();
    return app && app->SettingsMap().find(key) != app->SettingsMap().end();
}

bool Settings::GetBool(std::string_view key, bool defaultValue)
{
    if (!Has(key)) {
        return defaultValue;
    }
    std::string v = Get(key);
    if (v == "on" || v == "true" || v == "yes" || v == "1") {
        return true;
    }
    if (v == "off" || v == "false" || v == "no" || v == "0") {
        return false;
    }
    return defaultValue;
}

// The whole text must be one decimal number that fits an int: "12" gives 12, while "12ms", " 12",
// "+12" and an empty value give the default.
int Settings::GetInt(std::string_view key, int defaultValue)
{
    std::string v = Get(key);
    int result = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), result);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size()) {
        return defaultValue;
    }
    return result;
}

void Settings::Set(std::string_view key, std::string_view value)
{
    if (App* app = App::Current()) {
        app->SettingsMap()[std::string(key)] = std::string(value);
    }
}

bool Settings::ParseAssignment(std::string_view text, std::string& key, std::string& value)
{
    // The first '=' splits, so "a=b=c" gives key "a" and value "b=c". On failure both outputs keep
    // their old contents.
    std::size_t eq = text.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        return false;
    }
    key = std::string(text.substr(0, eq));
    value = std::string(text.substr(eq + 1));
    return true;
}

} // namespace eng
