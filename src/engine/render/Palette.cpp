/*
 * Loads the named colours from the JSON resource into one cached object and answers look-ups by
 * name. Get fills the map, Find reads it, and the call operator and Parse both go through Find, so
 * an unknown name ends there as nullopt.
 */
#include "engine/render/Palette.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>

namespace eng {

const Palette& Palette::Get()
{
    // Main thread only; keyed by the assets folder so that tests with their own folder get their own.
    static std::unique_ptr<Palette> cached;
    static std::filesystem::path cachedFor;
    std::filesystem::path dir = Resources::ResourcesDir();
    // An empty palette is kept too: a missing or unreadable resource is not tried again until the
    // folder changes. A reload replaces the object, which ends references handed out before.
    if (!cached || cachedFor != dir) {
        cached = std::make_unique<Palette>();
        cachedFor = dir;
        if (auto text = Resources::LoadText("Art/Palette")) {
            try {
                // The last two arguments make a syntax error throw and let the file contain
                // comments.
                auto json = nlohmann::json::parse(*text, nullptr, true, true);
                for (auto& [name, value] : json.items()) {
                    if (auto c = value.is_string() ? Color::FromHex(value.get<std::string>()) : std::nullopt) {
                        cached->colours[name] = *c;
                    } else {
                        Log::Error("Palette colour '" + name + "' is not #RRGGBB or #RRGGBBAA");
                    }
                }
            } catch (const nlohmann::json::exception& e) {
                Log::Error(std::string("Palette unreadable: ") + e.what());
            }
        }
    }
    return *cached;
}

std::optional<Color> Palette::Find(std::string_view name) const
{
    auto it = colours.find(name);
    if (it == colours.end()) {
        return std::nullopt;
    }
    return it->second;
}

Color Palette::operator()(std::string_view name, Color fallback) const
{
    return Find(name).value_or(fallback);
}

std::optional<Color> Palette::Parse(std::string_view text) const
{
    if (!text.empty() && text[0] == '$') {
        return Find(text.substr(1));
    }
    return Color::FromHex(text);
}

} // namespace eng
