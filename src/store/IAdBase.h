#pragma once

#include <functional>
#include <string>

namespace PluginManager {

// One advertisement network as the plug-in layer drives it: banners, interstitials and rewarded videos,
// and four notifications its owner subscribes to.
//
// Contract: a subscriber is known by its owner key; subscribing the same owner again replaces its handler,
// so one owner never hears one notification twice.
class IAdBase {
public:
    using OnAdDisplayed = std::function<void(IAdBase& network)>;
    using OnAdError = std::function<void(IAdBase& network, const std::string& error)>;

    virtual ~IAdBase() = default;

    virtual void SubscribeOnInterstitialAdDisplayed(const void* owner, OnAdDisplayed handler) = 0;
    virtual void UnsubscribeOnInterstitialAdDisplayed(const void* owner) = 0;
    virtual void SubscribeOnVideoAdDismissed(const void* owner, OnAdDisplayed handler) = 0;
    virtual void UnsubscribeOnVideoAdDismissed(const void* owner) = 0;
    virtual void SubscribeOnInterstitialAdFailed(const void* owner, OnAdError handler) = 0;
    virtual void UnsubscribeOnInterstitialAdFailed(const void* owner) = 0;
    virtual void SubscribeOnVideoAdFailed(const void* owner, OnAdError handler) = 0;
    virtual void UnsubscribeOnVideoAdFailed(const void* owner) = 0;

    virtual void Init() = 0;
    virtual void RequestBanner() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void RequestInterstitial() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void RequestVideoAd() = 0;
    virtual void ShowVideoAd() = 0;

    virtual bool IsBannerAvailable() const = 0;
    virtual void IsBannerAvailable(bool value) = 0;
    virtual bool IsInterstitialAvailable() const = 0;
    virtual void IsInterstitialAvailable(bool value) = 0;
    virtual bool IsVideoAvailable() const = 0;
    virtual void IsVideoAvailable(bool value) = 0;

    // The network's name as the lobby server knows it: the controller's class name.
    virtual std::string NetworkName() const = 0;
};

} // namespace PluginManager
