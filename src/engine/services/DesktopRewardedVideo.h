#pragma once

#include "engine/services/CompletionQueue.h"
#include "engine/services/RewardedVideoService.h"
#include "engine/services/SettingLookup.h"

#include <set>
#include <string>

namespace eng {

// The desktop stand-in for rewarded videos, like the service's test mode: no advertisement is played.
// Each placement has its own ready flag: a Load asked after initialisation makes it ready on a later
// frame (unless "video.available=off"), a show uses it up and the placement loads again by itself; asking
// whether a placement is ready never loads one. A show ends on a later frame as
// "video.result=finished|skipped|failed" says (default finished).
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
    std::set<std::string> readyPlacements;
};

} // namespace eng
