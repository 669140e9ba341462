#pragma once

#include "core/PopupMenuBase.h"

#include <string>

// The referral popup: the player's own referral code with copy and share, and redeeming a friend's code.
class AddFriendUI : public PopupMenuBase {
public:
    void OnFirstFrame() override;
    void OnShow() override;
    void OnClick(const std::string& name) override;

private:
    void Redeem();
    void ClaimFailed(const std::string& message);
};
