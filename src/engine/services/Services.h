#pragma once

#include "engine/services/AnalyticsService.h"
#include "engine/services/FacebookService.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/services/SettingLookup.h"
#include "engine/services/ShareSheet.h"
#include "engine/services/StoreService.h"

#include <filesystem>
#include <memory>
#include <string>

namespace eng {

// The phone services of one run, bundled: the application owns one, installs it with Scope and calls
// Pump once a frame (before the game's frame step), which is where every service answer is delivered.
// Game code reaches it through Current(). Main thread only.
class Services {
public:
    Services(std::unique_ptr<AnalyticsService> analytics, std::unique_ptr<StoreService> store,
             std::unique_ptr<RewardedVideoService> rewardedVideo, std::unique_ptr<FacebookService> facebook,
             std::unique_ptr<ShareSheet> shareSheet);
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services();

    // The desktop stand-ins, configured from the settings; problems lists the settings that were not
    // valid (empty when all were), which the caller reports. With a data folder the store keeps its open
    // transactions there across runs.
    static std::unique_ptr<Services> MakeDesktop(const SettingLookup& setting, std::string& problems,
                                                 const std::filesystem::path& dataDir = {});
    static constexpr const char* StoreTransactionFileName = "store-sandbox.json";
    // What MakeDesktop would list as problems, found without touching a data folder: a run checks its
    // settings before it opens one.
    static std::string DesktopSettingProblems(const SettingLookup& setting);

    AnalyticsService& Analytics() { return *analytics; }
    StoreService& Store() { return *store; }
    RewardedVideoService& RewardedVideo() { return *rewardedVideo; }
    FacebookService& Facebook() { return *facebook; }
    ShareSheet& Share() { return *shareSheet; }

    void Pump();

    // The installed bundle; null when none is installed.
    static Services* Current();

    // Installs a bundle as the current one for its lifetime and restores the previous one after.
    class Scope {
    public:
        explicit Scope(Services& services);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Services* previous;
    };

private:
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<StoreService> store;
    std::unique_ptr<RewardedVideoService> rewardedVideo;
    std::unique_ptr<FacebookService> facebook;
    std::unique_ptr<ShareSheet> shareSheet;
};

} // namespace eng
