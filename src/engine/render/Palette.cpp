#include "engine/render/Palette.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>

namespace eng {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<Color> Palette::ParseHex(std::string_view text)
{
    if (text.size() != 7 && text.size() != 9) {
        return std::nullopt;
    }
    if (text[0] != '#') {
        return std::nullopt;
    }
    float parts[4] = {1, 1, 1, 1};
    for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        parts[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

const Palette& Palette::Get()
{
    // Main thread only; keyed by the assets folder so that tests with their own folder get their own.
    static std::unique_ptr<Palette> cached;
    static std::filesystem::path cachedFor;
    std::filesystem::path dir = Resources::ResourcesDir();
    if (!cached || cachedFor != dir) {
        cached = std::make_unique<Palette>();
        cachedFor = dir;
        if (auto text = Resources::LoadText("Art/Palette")) {
            try {
                auto json = nlohmann::json::parse(*text, nullptr, true, true);
                for (auto& [name, value] : json.items()) {
                    if (auto c = value.is_string() ? ParseHex(value.get<std::string>()) : std::nullopt) {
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
    return ParseHex(text);
}

} // namespace eng
