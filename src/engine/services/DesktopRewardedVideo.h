#pragma once

#include "engine/services/CompletionQueue.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/services/SettingLookup.h"

#include <set>
#include <string>

namespace eng {

// The desktop stand-in for rewarded videos, like the service's test mode: no advertisement is played;
// once initialised every placement is ready (and loads again by itself after a show) unless
// "video.available=off", and a show ends as "video.result=finished|skipped|failed" says (default finished).
class DesktopRewardedVideo : public RewardedVideoService {
public:
    // Returns an empty text, or the problems with the settings (those settings keep their defaults).
    std::string Configure(const SettingLookup& setting);
    void SetAvailable(bool available) { videosAvailable = available; }
    void SetResult(ShowResult result) { showResult = result; }

    void Initialize(std::string_view gameId) override;
    bool IsInitialized() const override { return initialized; }
    void Load(std::string_view placementId) override;
    bool IsReady(std::string_view placementId) const override;
    void Show(std::string_view placementId, ShowCallback onResult) override;
    void Pump() override;

private:
    CompletionQueue answers;
    bool videosAvailable = true;
    ShowResult showResult = ShowResult::Finished;
    bool initialized = false;
    bool showing = false;
    std::set<std::string> used; // shown and not loaded again yet
};

} // namespace eng
