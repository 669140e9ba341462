#pragma once

#include "store/IAdBase.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The advertisement networks built from one "AddsSwitch": every controller by its lower-case key, and the
// ordered lists of the networks that serve each kind of advertisement.
struct AdNetworksFactory {
    std::map<std::string, std::shared_ptr<PluginManager::IAdBase>> allAdNetworks;
    std::vector<std::shared_ptr<PluginManager::IAdBase>> bannerAdNetworks;
    std::vector<std::shared_ptr<PluginManager::IAdBase>> interstitialAdNetworks;
    std::vector<std::shared_ptr<PluginManager::IAdBase>> videoAdNetworks;
};
