#pragma once

#include "core/PopupMenuBase.h"
#include "engine/core/Ref.h"

#include <string>

namespace eng {
class Button;
class Text;
} // namespace eng

// The rewarded-video popup: the chips the lobby credited for the last video and a button for another one,
// usable only while a video is ready. It takes its turn with the other reward popups, in the lobby.
class VideoReward : public PopupMenuBase {
public:
    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnClick(const std::string& name) override;

    eng::Ref<eng::Text> amount;
    eng::Ref<eng::Button> watchVideo;
};
