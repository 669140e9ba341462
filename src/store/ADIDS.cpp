/*
 * Turns a JSON settings asset into a set of advertisement ids. A document that is absent, broken
 * or not an object is logged and leaves all ids empty.
 */
#include "store/ADIDS.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace PluginManager::Ads {

ADIDS ADIDS::Load()
{
    ADIDS ids;
    std::optional<std::string> text = eng::Resources::LoadText(ResourceName);
    // Parsing is told not to throw and to accept comments: broken text gives a discarded value,
    // which fails the object test just as a missing asset's null does.
    nlohmann::json document = text ? nlohmann::json::parse(*text, nullptr, false, true) : nlohmann::json();
    if (!document.is_object()) {
        eng::Log::Error(std::string("The advertisement settings ") + ResourceName + " are missing or damaged");
        return ids;
    }
    // An absent or non-string entry reads as empty, so one bad id does not cost the others.
    auto read = [&document](const char* key) {
        auto it = document.find(key);
        return it != document.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    ids.corvaneGameIdAndroid = read("corvaneGameIdAndroid");
    ids.corvaneGameIdIos = read("corvaneGameIdIos");
    ids.rewardedVideoZoneCorvaneAds = read("rewardedVideoZoneCorvaneAds");
    ids.interstitialZoneCorvaneAds = read("interstitialZoneCorvaneAds");
    return ids;
}

} // namespace PluginManager::Ads
