#pragma once

#include "store/ADIDS.h"
#include "store/IAdBase.h"

#include <map>
#include <memory>
#include <string>

// The one advertisement network: drives the platform's rewarded-video service with the Corvane ids. Its
// class name is the network name the lobby server is told.
//
// Contract: a show's result arrives on a later frame; the controller stays alive until then (the result
// callback holds it), so a result is never lost to a rebuild of the network list.
class CorvaneAdsController : public PluginManager::IAdBase, public std::enable_shared_from_this<CorvaneAdsController> {
public:
    static constexpr const char* ClassName = "CorvaneAdsController";

    // Logs the game id and initialises the ad service with it.
    explicit CorvaneAdsController(PluginManager::Ads::ADIDS ids);

    void SubscribeOnInterstitialAdDisplayed(const void* owner, OnAdDisplayed handler) override;
    void UnsubscribeOnInterstitialAdDisplayed(const void* owner) override;
    void SubscribeOnVideoAdDismissed(const void* owner, OnAdDisplayed handler) override;
    void UnsubscribeOnVideoAdDismissed(const void* owner) override;
    void SubscribeOnInterstitialAdFailed(const void* owner, OnAdError handler) override;
    void UnsubscribeOnInterstitialAdFailed(const void* owner) override;
    void SubscribeOnVideoAdFailed(const void* owner, OnAdError handler) override;
    void UnsubscribeOnVideoAdFailed(const void* owner) override;

    void Init() override;
    void RequestBanner() override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    void RequestInterstitial() override {}
    void ShowInterstitial() override {}
    // Asks the service to load the rewarded-video placement (it is never ready before it was asked for).
    void RequestVideoAd() override;
    void ShowVideoAd() override;

    bool IsBannerAvailable() const override { return isBannerAvailable; }
    void IsBannerAvailable(bool value) override { isBannerAvailable = value; }
    bool IsInterstitialAvailable() const override;
    void IsInterstitialAvailable(bool value) override { isInterstitialAvailable = value; }
    bool IsVideoAvailable() const override;
    void IsVideoAvailable(bool value) override { isVideoAvailable = value; }

    std::string NetworkName() const override { return ClassName; }
    bool IsShowing() const { return showing; }
    bool HasSubscribers() const;

private:
    PluginManager::Ads::ADIDS adids;
    bool isBannerAvailable = false;
    bool isInterstitialAvailable = false;
    bool isVideoAvailable = false;
    bool showing = false;
    std::map<const void*, OnAdDisplayed> interstitialDisplayed;
    std::map<const void*, OnAdDisplayed> videoDismissed;
    std::map<const void*, OnAdError> interstitialFailed;
    std::map<const void*, OnAdError> videoFailed;
};
