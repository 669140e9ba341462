/*
 * Fills the three picture lists from JSON text and derives the dealer lookup from one of them.
 * Load fetches the text and hands it to Read, which passes the lists to ReadList in turn and stops
 * at the first one refused. A refusal leaves a partly filled asset rather than throwing.
 */
#include "core/DataAsset.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace {

bool ReadList(const nlohmann::json& asset, const char* key, SpritesArray& list)
{
    // Clearing first keeps a second Read from appending, and makes a missing key mean an empty
    // list, not a failure.
    list.sprites.clear();
    const auto entry = asset.find(key);
    if (entry == asset.end()) {
        return true;
    }
    if (!entry->is_array()) {
        return false;
    }
    for (const nlohmann::json& sprite : *entry) {
        if (!sprite.is_string()) {
            return false;
        }
        list.sprites.push_back(sprite.get<std::string>());
    }
    return true;
}

} // namespace

bool DataAsset::Read(std::string_view text)
{
    // No callback, no exceptions, comments ignored: malformed text comes back as a discarded
    // value, which is not an object.
    const nlohmann::json asset = nlohmann::json::parse(text, nullptr, false, true);
    if (!asset.is_object()) {
        return false;
    }
    return ReadList(asset, "avatars", avatars) && ReadList(asset, "dealers", dealers) &&
           ReadList(asset, "leagueIcons", leagueIcons);
}

DataAsset DataAsset::Load()
{
    DataAsset asset;
    if (const std::optional<std::string> text = eng::Resources::LoadText("Data"); text && !asset.Read(*text)) {
        eng::Log::Error("The data asset \"Data\" is not a list of avatars, dealers and league icons");
    }
    return asset;
}

std::map<std::string, std::uint8_t> DataAsset::GetDealerNameIndexPair() const
{
    std::map<std::string, std::uint8_t> indices;
    for (std::size_t i = 0; i < dealers.sprites.size() && i <= 255; ++i) {
        const std::string& sprite = dealers.sprites[i];
        const std::size_t slash = sprite.rfind('/');
        // emplace keeps the first position of a repeated name; "a/Rose" at position 3 maps Rose to
        // 3. The loop's limit of 255 keeps the cast from wrapping.
        indices.emplace(slash == std::string::npos ? sprite : sprite.substr(slash + 1), static_cast<std::uint8_t>(i));
    }
    return indices;
}
