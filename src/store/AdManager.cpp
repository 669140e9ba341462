/*
 * Keeps the advertisement networks, shows a video on the first one that is ready and carries each
 * finished video to the lobby as a stored report. Init builds and subscribes the networks; a show
 * pauses the game, and the network's callback leads to OnRewardVideoComplete, which queues, stores
 * and sends the report of a finished video. A report leaves the queue when VideoReportAcknowledged
 * finds it already sent. Networks replaced during a show move to the retiring list, so their
 * result still arrives.
 */
#include "store/AdManager.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PlayerPrefData.h"
#include "engine/core/Log.h"
#include "net/LobbyServerRequest.h"
#include "net/LobbyServerResponse.h"
#include "net/LobbySession.h"
#include "net/SocketManager.h"
#include "store/CorvaneAdsController.h"

#include <algorithm>
#include <cctype>

namespace {

// Instance() and ResetInstance() share this pointer: once it is emptied, the next Instance() call
// builds a manager that reads its reports back from the settings store.
std::unique_ptr<AdManager>& Slot()
{
    static std::unique_ptr<AdManager> manager;
    return manager;
}

std::string Lower(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes outside ASCII.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsShowing(const PluginManager::IAdBase& network)
{
    // A network of another class counts as not showing, so RetireNetworks unsubscribes it at once.
    const auto* corvane = dynamic_cast<const CorvaneAdsController*>(&network);
    return corvane != nullptr && corvane->IsShowing();
}

void LeavePause()
{
    GameManager* manager = GameManager::Existing();
    // Only a pause is undone; a state that something else has set since the video started is left
    // alone.
    if (manager != nullptr && manager->GetGameState() == GameManager::GameState::Pause) {
        manager->SetGameState(manager->previousGameState);
    }
}

} // namespace

AdManager& AdManager::Instance()
{
    std::unique_ptr<AdManager>& manager = Slot();
    if (!manager) {
        manager = std::make_unique<AdManager>();
    }
    return *manager;
}

void AdManager::ResetInstance()
{
    Slot().reset();
}

AdManager::AdManager()
{
    const std::string stored = PlayerPrefData::GetStringValue(PendingReportsKey);
    std::size_t start = 0;
    // For "A\n\nB" the names A and B come out: the second round finds end equal to start and skips
    // the blank line, and the last one has no newline, so std::min caps npos at the length. Each
    // report starts as unsent, whatever the earlier run had written.
    while (start < stored.size()) {
        const std::size_t end = std::min(stored.find('\n', start), stored.size());
        if (end > start) {
            pendingVideoReports.push_back(VideoReport{stored.substr(start, end - start), std::nullopt});
        }
        start = end + 1;
    }
}

void AdManager::StorePendingReports() const
{
    // The connection a report went to is not stored, so after a restart each one is sent again.
    std::string names;
    for (const VideoReport& report : pendingVideoReports) {
        names += report.networkName + "\n";
    }
    PlayerPrefData::SetStringValue(PendingReportsKey, names);
}

AdManager::~AdManager()
{
    // The networks' handlers capture this manager, and a showing network can outlive it, held by
    // its result callback. RetireNetworks moves such networks to the retiring list first, so the
    // loop that follows reaches them too.
    RetireNetworks();
    for (const auto& network : retiring) {
        Unsubscribe(*network);
    }
}

void AdManager::Wire(GameManager&)
{
    LobbyServerResponse::Hooks& hooks = LobbyServerResponse::Services();
    // The hooks look the manager up on each call instead of capturing one, so they keep working
    // after ResetInstance().
    hooks.startAdManager = [] { Instance().Init(); };
    hooks.reportPendingVideos = [] { Instance().SendPendingVideoReports(); };
    hooks.videoReportAcknowledged = [] { Instance().VideoReportAcknowledged(); };
}

void AdManager::Init()
{
    if (stopShowingAds) {
        return;
    }
    // The ids come first because each controller takes its copy on construction. The old networks
    // are retired before the new factory takes their place, or a video still on show would lose
    // its subscriber.
    adids = PluginManager::Ads::ADIDS::Load();
    RetireNetworks();
    adNetworksHolder = std::make_unique<AdNetworksFactory>();
    const GameData& data = GameModelFactory::Instance().gameData;
    InstantiateAdNetworks(Kind::Video, data.videoAdsOrder);
    InstantiateAdNetworks(Kind::Native, data.nativeAdsOrder);
}

void AdManager::RetireNetworks()
{
    if (!adNetworksHolder) {
        return;
    }
    // The map holds each controller once, even when several lists share it, so none is retired
    // twice.
    for (const auto& [key, network] : adNetworksHolder->allAdNetworks) {
        if (IsShowing(*network)) {
            retiring.push_back(network);
        } else {
            Unsubscribe(*network);
        }
    }
    adNetworksHolder.reset();
}

void AdManager::InstantiateAdNetworks(Kind kind, const std::vector<std::string>& keys)
{
    for (const std::string& listed : keys) {
        // An empty name ends the list instead of being skipped: of "corvane", "", "corvane" only
        // the first is handled.
        if (listed.empty()) {
            break;
        }
        const std::string key = Lower(listed);
        eng::Log::Info("Initialising ad network :  " + key);
        if (key != "corvane") {
            continue;
        }
        // A new key gets a null pointer here and its controller just below. A key known from
        // another list reuses its controller, so the video and native lists share one.
        std::shared_ptr<PluginManager::IAdBase>& network = adNetworksHolder->allAdNetworks[key];
        if (!network) {
            network = std::make_shared<CorvaneAdsController>(adids);
        }
        // Subscribing again replaces this manager's handlers: a key met twice still reports a video once.
        Subscribe(*network);
        switch (kind) {
        case Kind::Banner:
            adNetworksHolder->bannerAdNetworks.push_back(network);
            network->RequestBanner();
            break;
        case Kind::Interstitial:
            adNetworksHolder->interstitialAdNetworks.push_back(network);
            network->RequestInterstitial();
            break;
        case Kind::Video:
            adNetworksHolder->videoAdNetworks.push_back(network);
            network->RequestVideoAd();
            break;
        case Kind::Native: break;
        }
    }
}

void AdManager::Subscribe(PluginManager::IAdBase& network)
{
    network.SubscribeOnInterstitialAdDisplayed(this, [this](PluginManager::IAdBase& n) { OnInterstitialAdDisplayed(n); });
    network.SubscribeOnVideoAdDismissed(this, [this](PluginManager::IAdBase& n) { OnVideoAdDismissed(n); });
    network.SubscribeOnInterstitialAdFailed(this, [](PluginManager::IAdBase&, const std::string&) {});
    network.SubscribeOnVideoAdFailed(this, [this](PluginManager::IAdBase& n, const std::string& e) { OnVideoAdFailed(n, e); });
}

void AdManager::Unsubscribe(PluginManager::IAdBase& network)
{
    network.UnsubscribeOnInterstitialAdDisplayed(this);
    network.UnsubscribeOnVideoAdDismissed(this);
    network.UnsubscribeOnInterstitialAdFailed(this);
    network.UnsubscribeOnVideoAdFailed(this);
}

bool AdManager::IsVideoAdAvailable()
{
    if (stopShowingAds || !adNetworksHolder) {
        return false;
    }
    for (const auto& network : adNetworksHolder->videoAdNetworks) {
        if (network->IsVideoAvailable()) {
            return true;
        }
        // A network without a video is asked to load one, so a later poll can succeed. Networks
        // behind the first ready one are not asked.
        network->RequestVideoAd();
    }
    return false;
}

void AdManager::ShowVideoAd()
{
    if (stopShowingAds || !adNetworksHolder) {
        return;
    }
    for (const auto& network : adNetworksHolder->videoAdNetworks) {
        if (!network->IsVideoAvailable()) {
            continue;
        }
        if (LobbyServerRequest* lobby = SocketManager::Instance().lobbySocket.get()) {
            lobby->WatchVideoAddInit(RewardKind);
        }
        // The pause must be set before the show starts, so that the handler of a failed video
        // finds it and can restore the previous state.
        if (GameManager* manager = GameManager::Existing()) {
            manager->SetGameState(GameManager::GameState::Pause);
        }
        network->ShowVideoAd();
        return;
    }
}

void AdManager::ShowBanner()
{
    if (!stopShowingAds && adNetworksHolder && !adNetworksHolder->bannerAdNetworks.empty()) {
        adNetworksHolder->bannerAdNetworks.front()->ShowBanner();
    }
}

void AdManager::HideBanner()
{
    if (!stopShowingAds && adNetworksHolder && !adNetworksHolder->bannerAdNetworks.empty()) {
        adNetworksHolder->bannerAdNetworks.front()->HideBanner();
    }
}

void AdManager::ShowInterstitial()
{
    if (stopShowingAds || !adNetworksHolder) {
        return;
    }
    for (const auto& network : adNetworksHolder->interstitialAdNetworks) {
        if (network->IsInterstitialAvailable()) {
            network->ShowInterstitial();
            eng::Log::Info("ShowInterstitial after");
            return;
        }
    }
}

bool AdManager::IsInterstitialAvailable()
{
    if (stopShowingAds || !adNetworksHolder) {
        return false;
    }
    for (const auto& network : adNetworksHolder->interstitialAdNetworks) {
        if (network->IsInterstitialAvailable()) {
            return true;
        }
    }
    return false;
}

void AdManager::OnInterstitialAdDisplayed(PluginManager::IAdBase& network)
{
    network.RequestInterstitial();
    if (OnInterstitialClosed) {
        OnInterstitialClosed();
    }
}

void AdManager::OnVideoAdDismissed(PluginManager::IAdBase& network)
{
    network.RequestVideoAd();
    OnRewardVideoComplete(true, network.NetworkName());
}

void AdManager::OnVideoAdFailed(PluginManager::IAdBase& network, const std::string&)
{
    // No report goes out, so no acknowledgement would ever end the pause the video started.
    LeavePause();
    OnRewardVideoComplete(false, network.NetworkName());
}

void AdManager::OnRewardVideoComplete(bool success, const std::string& networkName)
{
    eng::Log::Info("OnRewardVideoComplete : " + networkName);
    // A retired network that has given its result is done with.
    std::erase_if(retiring, [this](const std::shared_ptr<PluginManager::IAdBase>& network) {
        // The controller clears its showing flag before it raises a result, so a retired network
        // that is reporting right now already counts as finished and is dropped here. Another one
        // that is still showing stays.
        if (IsShowing(*network)) {
            return false;
        }
        Unsubscribe(*network);
        return true;
    });
    if (success) {
        // Queued and stored before it is sent, so a run that ends in between still has the report
        // on its next start.
        pendingVideoReports.push_back(VideoReport{networkName, std::nullopt});
        StorePendingReports();
        SendPendingVideoReports();
    }
    if (OnVideoComplete) {
        OnVideoComplete(success, networkName);
    }
}

void AdManager::SendPendingVideoReports()
{
    // Connection and session are checked again for each report: if they are lost midway, the loop
    // stops and the rest stay unsent.
    for (VideoReport& report : pendingVideoReports) {
        LobbyServerRequest* lobby = SocketManager::Instance().lobbySocket.get();
        if (lobby == nullptr || !LobbySession::IsLive()) {
            eng::Log::Info(">>>> WatchVideo complete call will be sent to server on next login >>>>");
            return;
        }
        // A report written on generation 4 is skipped while 4 is current and written again once
        // the connection is generation 5.
        if (report.sentOn == lobby->Generation()) {
            continue;
        }
        if (!lobby->WatchVideoEnd(RewardKind, report.networkName)) {
            return;
        }
        // Marked only after the write was taken, so a refused one is tried again on the next call.
        report.sentOn = lobby->Generation();
    }
}

void AdManager::VideoReportAcknowledged()
{
    // The answer names no report, so the first one marked as sent is taken. Reports never written
    // are passed over, and an answer with none sent changes nothing.
    const auto sent = std::find_if(pendingVideoReports.begin(), pendingVideoReports.end(),
                                   [](const VideoReport& report) { return report.sentOn.has_value(); });
    if (sent != pendingVideoReports.end()) {
        pendingVideoReports.erase(sent);
        StorePendingReports();
    }
}
