#include "core/DataAsset.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace {

std::vector<std::string> ReadList(const nlohmann::json& doc, const char* key)
{
    std::vector<std::string> list;
    const auto found = doc.find(key);
    if (found == doc.end() || !found->is_array()) {
        return list;
    }
    for (const auto& item : *found) {
        if (item.is_string()) {
            list.push_back(item.get<std::string>());
        }
    }
    return list;
}

} // namespace

DataAsset DataAsset::Load()
{
    DataAsset asset;
    const std::optional<std::string> text = eng::Resources::LoadText(ResourceName);
    if (!text) {
        return asset;
    }
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false, true);
    if (!doc.is_object()) {
        eng::Log::Error("The data asset \"Data\" is not a JSON object");
        return asset;
    }
    asset.avatars = ReadList(doc, "avatars");
    asset.dealers = ReadList(doc, "dealers");
    asset.leagueIcons = ReadList(doc, "leagueIcons");
    return asset;
}

std::optional<std::string> DataAsset::At(const std::vector<std::string>& list, std::int64_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return std::nullopt;
    }
    return list[static_cast<std::size_t>(index)];
}

std::map<std::string, std::int32_t> DataAsset::GetDealerNameIndexPair() const
{
    std::map<std::string, std::int32_t> pairs;
    const std::size_t count = std::min<std::size_t>(dealers.size(), 256);
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = dealers[i].substr(dealers[i].find_last_of('/') + 1);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        pairs.emplace(std::move(name), static_cast<std::int32_t>(i));
    }
    return pairs;
}
