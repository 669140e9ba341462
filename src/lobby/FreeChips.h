#pragma once

#include "core/CustomEventManager.h"
#include "core/PopupMenuBase.h"

#include "engine/core/Ref.h"

#include <memory>
#include <string>

namespace eng {
class Button;
class Text;
} // namespace eng
class TimedBonus;

// The free-chips popup: the timed bonus button with the shared countdown, a rewarded video for chips and
// the referral offer.
class FreeChips : public PopupMenuBase {
public:
    static constexpr std::int64_t DefaultVideoRewardChips = 2000;

    FreeChips();
    ~FreeChips() override;

    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnFrame() override;
    void OnClick(const std::string& name) override;
    virtual void ResponseReceivedFromServer(const CustomEventManager::Args& args);

    std::unique_ptr<TimedBonus> timedBonus;
    eng::Ref<eng::Button> watchVideo;
    eng::Ref<eng::Text> videoReward;
    eng::Ref<eng::Text> referFriendReward;

private:
    void ShowVideoReward();
    void ShowReferralReward();
    bool listening = false;
    std::string sceneReferralLine;
};
