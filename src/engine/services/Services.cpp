#include "engine/services/Services.h"

#include "engine/services/DesktopAnalytics.h"
#include "engine/services/DesktopFacebook.h"
#include "engine/services/DesktopRewardedVideo.h"
#include "engine/services/DesktopShareSheet.h"
#include "engine/services/DesktopStore.h"

#include <atomic>
#include <stdexcept>

namespace eng {

namespace {

std::atomic<Services*> currentServices{nullptr};

} // namespace

Services::Services(std::unique_ptr<AnalyticsService> analyticsService, std::unique_ptr<StoreService> storeService,
                   std::unique_ptr<RewardedVideoService> videoService, std::unique_ptr<FacebookService> facebookService,
                   std::unique_ptr<ShareSheet> share)
    : analytics(std::move(analyticsService)),
      store(std::move(storeService)),
      rewardedVideo(std::move(videoService)),
      facebook(std::move(facebookService)),
      shareSheet(std::move(share))
{
    // The accessors and Pump dereference these pointers unchecked, so a null is refused here; the
    // members already moved in are still freed when this throws.
    if (!analytics || !store || !rewardedVideo || !facebook || !shareSheet) {
        throw std::invalid_argument("every service of the bundle is required");
    }
}

Services::~Services()
{
    // The exchange needs a writable expected value and changes it on failure. The pointer is
    // cleared only if it still names this bundle; another installed bundle stays.
    Services* self = this;
    currentServices.compare_exchange_strong(self, nullptr);
}

namespace {

// The desktop stand-ins before they are handed to a bundle.
struct DesktopStandIns {
    std::unique_ptr<DesktopAnalytics> analytics = std::make_unique<DesktopAnalytics>();
    std::unique_ptr<DesktopStore> store = std::make_unique<DesktopStore>();
    std::unique_ptr<DesktopRewardedVideo> video = std::make_unique<DesktopRewardedVideo>();
    std::unique_ptr<DesktopFacebook> facebook = std::make_unique<DesktopFacebook>();
    std::unique_ptr<DesktopShareSheet> share = std::make_unique<DesktopShareSheet>();

    // Every stand-in's settings problems, joined; empty when all settings were valid.
    std::string Configure(const SettingLookup& setting)
    {
        std::string problems;
        // The braced list runs every Configure, left to right, before the loop starts, so one bad
        // setting doesn't hide the next: "a" and "b" become "a; b".
        for (const std::string& problem : {analytics->Configure(setting), store->Configure(setting),
                                           video->Configure(setting), facebook->Configure(setting),
                                           share->Configure(setting)}) {
            if (!problem.empty()) {
                problems += problems.empty() ? problem : "; " + problem;
            }
        }
        return problems;
    }
};

} // namespace

std::unique_ptr<Services> Services::MakeDesktop(const SettingLookup& setting, std::string& problems,
                                               const std::filesystem::path& dataDir)
{
    DesktopStandIns standIns;
    problems = standIns.Configure(setting);
    if (!dataDir.empty()) {
        // Must precede the moves below: they empty standIns.store, and SetTransactionFile belongs
        // to the concrete store.
        standIns.store->SetTransactionFile(dataDir / StoreTransactionFileName);
    }
    return std::make_unique<Services>(std::move(standIns.analytics), std::move(standIns.store),
                                      std::move(standIns.video), std::move(standIns.facebook),
                                      std::move(standIns.share));
}

std::string Services::DesktopSettingProblems(const SettingLookup& setting)
{
    return DesktopStandIns().Configure(setting);
}

void Services::Pump()
{
    analytics->Pump();
    store->Pump();
    rewardedVideo->Pump();
    facebook->Pump();
    shareSheet->Pump();
}

Services* Services::Current()
{
    return currentServices.load();
}

// Scopes must end in reverse order: with A then B installed, ending B restores A, and ending A
// restores null.
Services::Scope::Scope(Services& services) : previous(currentServices.exchange(&services)) {}

Services::Scope::~Scope()
{
    currentServices.store(previous);
}

} // namespace eng
