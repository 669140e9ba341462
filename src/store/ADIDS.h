#pragma once

#include <string>

namespace PluginManager::Ads {

// The advertisement ids of the plug-in layer, from the settings asset "PluginManagerSettings": ad unit ids
// per network and platform. Only the Corvane ids for Android are read.
struct ADIDS {
    static constexpr const char* ResourceName = "PluginManagerSettings";

    std::string corvaneGameIdAndroid;
    std::string corvaneGameIdIos;
    std::string rewardedVideoZoneCorvaneAds;
    std::string interstitialZoneCorvaneAds;

    // Reads the asset; a missing or damaged asset gives empty ids (logged).
    static ADIDS Load();
};

} // namespace PluginManager::Ads
