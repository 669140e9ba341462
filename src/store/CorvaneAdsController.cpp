/*
 * Passes load, ready and show requests to the engine's rewarded-video service and turns a show's
 * result into a notification for the subscribers. Construction initialises the service,
 * RequestVideoAd loads the placement, and ShowVideoAd raises the showing flag until the result
 * callback lowers it and reports the video as dismissed or failed. Handlers sit in one map per
 * event, keyed by the subscriber's address. Without engine services, requests do nothing and the
 * availability queries answer false.
 */
#include "store/CorvaneAdsController.h"

#include "engine/core/Log.h"
#include "engine/services/Services.h"

namespace {

eng::RewardedVideoService* Service()
{
    // Fetched for each call instead of being kept, so a controller holds no pointer that could
    // outlive the services.
    eng::Services* services = eng::Services::Current();
    return services != nullptr ? &services->RewardedVideo() : nullptr;
}

// Handlers are copied first: one may unsubscribe while the notification runs.
template <class Handlers, class... Args>
void Raise(const Handlers& handlers, Args&... args)
{
    const Handlers copy = handlers;
    for (const auto& [owner, handler] : copy) {
        // Calling an empty std::function would throw, so such an entry is passed over. Since the
        // loop walks the copy, a handler removed during the notification is still called in this
        // round.
        if (handler) {
            handler(args...);
        }
    }
}

} // namespace

CorvaneAdsController::CorvaneAdsController(PluginManager::Ads::ADIDS ids) : adids(std::move(ids))
{
    Init();
}

void CorvaneAdsController::Init()
{
    eng::Log::Info("Corvane Ads : Init with game Id" + adids.corvaneGameIdAndroid);
    if (eng::RewardedVideoService* service = Service()) {
        service->Initialize(adids.corvaneGameIdAndroid);
    }
}

void CorvaneAdsController::SubscribeOnInterstitialAdDisplayed(const void* owner, OnAdDisplayed handler)
{
    // Assignment replaces the owner's earlier handler, so an owner that subscribes twice is still
    // told once.
    interstitialDisplayed[owner] = std::move(handler);
}

void CorvaneAdsController::UnsubscribeOnInterstitialAdDisplayed(const void* owner)
{
    interstitialDisplayed.erase(owner);
}

void CorvaneAdsController::SubscribeOnVideoAdDismissed(const void* owner, OnAdDisplayed handler)
{
    videoDismissed[owner] = std::move(handler);
}

void CorvaneAdsController::UnsubscribeOnVideoAdDismissed(const void* owner)
{
    videoDismissed.erase(owner);
}

void CorvaneAdsController::SubscribeOnInterstitialAdFailed(const void* owner, OnAdError handler)
{
    interstitialFailed[owner] = std::move(handler);
}

void CorvaneAdsController::UnsubscribeOnInterstitialAdFailed(const void* owner)
{
    interstitialFailed.erase(owner);
}

void CorvaneAdsController::SubscribeOnVideoAdFailed(const void* owner, OnAdError handler)
{
    videoFailed[owner] = std::move(handler);
}

void CorvaneAdsController::UnsubscribeOnVideoAdFailed(const void* owner)
{
    videoFailed.erase(owner);
}

bool CorvaneAdsController::HasSubscribers() const
{
    return !interstitialDisplayed.empty() || !videoDismissed.empty() || !interstitialFailed.empty() ||
           !videoFailed.empty();
}

void CorvaneAdsController::RequestVideoAd()
{
    if (eng::RewardedVideoService* service = Service()) {
        service->Load(adids.rewardedVideoZoneCorvaneAds);
    }
}

bool CorvaneAdsController::IsVideoAvailable() const
{
    eng::RewardedVideoService* service = Service();
    const bool ready = service != nullptr && service->IsReady(adids.rewardedVideoZoneCorvaneAds);
    eng::Log::Info(std::string("Is Corvane Ad Available: ") + (ready ? "True" : "False"));
    return ready;
}

bool CorvaneAdsController::IsInterstitialAvailable() const
{
    eng::RewardedVideoService* service = Service();
    return service != nullptr && service->IsReady(adids.interstitialZoneCorvaneAds);
}

void CorvaneAdsController::ShowVideoAd()
{
    eng::RewardedVideoService* service = Service();
    if (service == nullptr) {
        return;
    }
    eng::Log::Info("Show Corvane Ad");
    // Set before Show, so that the result callback has the last word on the flag.
    showing = true;
    // This needs a controller owned by a shared_ptr, as AdManager makes it; on any other,
    // shared_from_this throws.
    std::shared_ptr<CorvaneAdsController> self = shared_from_this();
    service->Show(adids.rewardedVideoZoneCorvaneAds, [self](eng::RewardedVideoService::ShowResult result) {
        using Result = eng::RewardedVideoService::ShowResult;
        // Lowered before the handlers run, because AdManager tests IsShowing() from inside them to
        // decide whether a retired network can be dropped.
        self->showing = false;
        IAdBase& network = *self;
        switch (result) {
        case Result::Finished: Raise(self->videoDismissed, network); break;
        case Result::Skipped: {
            eng::Log::Warning("Video was skipped - Do NOT reward the player");
            // Told as a failure without reward, so the game leaves the state the video put it in.
            const std::string error = "skipped";
            Raise(self->videoFailed, network, error);
            break;
        }
        case Result::Failed: {
            // Both endings without a reward raise videoFailed; the text is empty for a failure and
            // "skipped" for a skip.
            const std::string error;
            Raise(self->videoFailed, network, error);
            break;
        }
        }
    });
}
