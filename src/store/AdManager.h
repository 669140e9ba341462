#pragma once

#include "store/ADIDS.h"
#include "store/AdNetworksFactory.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameManager;

// The advertisement manager of the plug-in layer: builds one controller per network the lobby switches on,
// shows a rewarded video on the first network that has one ready and reports finished videos to the lobby.
// A plain shared object made on first use and kept for the whole run.
//
// Contract: a finished video's report waits in a first-in first-out list until the lobby answers it
// ("WatchVidAck"); it is written once to each session (a sign-in or a resume) that has not had it, so a
// connection that dies with the report in it loses nothing and one session never credits a video twice.
// A rebuild of the networks, a lost connection or a scene load loses none; the list is kept in the
// settings store too, so a game killed before the answer reports the video on its next start.
class AdManager {
public:
    static constexpr const char* RewardKind = "chips";
    // Settings key of the unanswered reports: their network names, oldest first, one a line.
    static constexpr const char* PendingReportsKey = "PendingVideoReports";

    static AdManager& Instance();
    // A fresh manager (a new game world in the same process).
    static void ResetInstance();
    // Fills the lobby interpreter's advertisement hooks.
    static void Wire(GameManager& gameManager);

    // Takes over the reports an earlier run left unanswered.
    AdManager();
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;
    ~AdManager();

    // Builds the networks from GameData::videoAdsOrder and nativeAdsOrder (a new factory every time).
    void Init();
    bool IsVideoAdAvailable();
    void ShowVideoAd();
    void ShowBanner();
    void HideBanner();
    void ShowInterstitial();
    bool IsInterstitialAvailable();

    // A finished video's report and the lobby connection (its generation) it was last written to.
    struct VideoReport {
        std::string networkName;
        std::optional<std::uint64_t> sentOn;
    };

    // Writes the waiting video reports the current session has not had, oldest first, while the lobby
    // connection takes them; nothing before the lobby answered a sign-in or a resume.
    void SendPendingVideoReports();
    // The lobby answered a report: the oldest one written is done with.
    void VideoReportAcknowledged();
    const std::deque<VideoReport>& PendingVideoReports() const { return pendingVideoReports; }
    const AdNetworksFactory* Networks() const { return adNetworksHolder.get(); }

    bool stopShowingAds = false;
    PluginManager::Ads::ADIDS adids;
    std::function<void(bool success, const std::string& networkName)> OnVideoComplete;
    std::function<void()> OnInterstitialClosed;

private:
    enum class Kind { Banner, Interstitial, Video, Native };
    void InstantiateAdNetworks(Kind kind, const std::vector<std::string>& keys);
    void Subscribe(PluginManager::IAdBase& network);
    void Unsubscribe(PluginManager::IAdBase& network);
    // Drops the previous networks; one still showing a video stays subscribed until its result.
    void RetireNetworks();

    void OnRewardVideoComplete(bool success, const std::string& networkName);
    void OnVideoAdDismissed(PluginManager::IAdBase& network);
    void OnVideoAdFailed(PluginManager::IAdBase& network, const std::string& error);
    void OnInterstitialAdDisplayed(PluginManager::IAdBase& network);
    void StorePendingReports() const;

    std::unique_ptr<AdNetworksFactory> adNetworksHolder;
    std::vector<std::shared_ptr<PluginManager::IAdBase>> retiring;
    std::deque<VideoReport> pendingVideoReports;
};
