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
    if (!analytics || !store || !rewardedVideo || !facebook || !shareSheet) {
        throw std::invalid_argument("every service of the bundle is required");
    }
}

Services::~Services()
{
    Services* self = this;
    currentServices.compare_exchange_strong(self, nullptr);
}

std::unique_ptr<Services> Services::MakeDesktop(const SettingLookup& setting, std::string& problems,
                                               const std::filesystem::path& dataDir)
{
    auto analytics = std::make_unique<DesktopAnalytics>();
    auto store = std::make_unique<DesktopStore>();
    auto video = std::make_unique<DesktopRewardedVideo>();
    auto facebook = std::make_unique<DesktopFacebook>();
    auto share = std::make_unique<DesktopShareSheet>();
    problems.clear();
    for (const std::string& problem : {analytics->Configure(setting), store->Configure(setting),
                                       video->Configure(setting), facebook->Configure(setting),
                                       share->Configure(setting)}) {
        if (!problem.empty()) {
            problems += problems.empty() ? problem : "; " + problem;
        }
    }
    if (!dataDir.empty()) {
        store->SetTransactionFile(dataDir / StoreTransactionFileName);
    }
    return std::make_unique<Services>(std::move(analytics), std::move(store), std::move(video), std::move(facebook),
                                      std::move(share));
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

Services::Scope::Scope(Services& services) : previous(currentServices.exchange(&services)) {}

Services::Scope::~Scope()
{
    currentServices.store(previous);
}

} // namespace eng
