/*
 * Shows the chips credited for a watched video and offers another one. Creation caches the amount
 * label and the button, each showing refreshes both from the user details and the ad state, and a
 * tap on the button starts the next video and closes the popup. Hiding reports back to the lobby.
 */
#include "store/VideoReward.h"

#include "core/ChipPicture.h"
#include "core/GameModelFactory.h"
#include "core/LobbyModel.h"
#include "core/MiscHelper.h"
#include "core/UserDetails.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/SocketManager.h"
#include "store/AdManager.h"

ENG_REGISTER_COMPONENT(VideoReward);

namespace {

void LogEvent(const std::string& name)
{
    // The hook may be unset; the event is then dropped.
    if (const auto& logEvent = SocketManager::Instance().hooks.logEvent) {
        logEvent(name);
    }
}

} // namespace

void VideoReward::OnCreate()
{
    PopupMenuBase::OnCreate();
    if (eng::Object* value = GetObject().Find("PopupBG/Content/Chip/Value")) {
        amount = eng::Ref<eng::Text>(value->GetComponent<eng::Text>());
    }
    if (eng::Object* button = GetObject().Find("PopupBG/Content/WatchVideo")) {
        watchVideo = eng::Ref<eng::Button>(button->GetComponent<eng::Button>());
    }
}

void VideoReward::OnShow()
{
    PopupMenuBase::OnShow();
    const std::int32_t chips = GameModelFactory::Instance().userDetails.rewardVideoChips;
    if (eng::Text* text = amount.Get()) {
        text->SetText(MiscHelper::ToKiloFormat(chips));
    }
    // The chip beside the amount is that amount's chip.
    if (eng::Object* icon = GetObject().Find("PopupBG/Content/Chip/Icon")) {
        if (auto* image = icon->GetComponent<eng::Image>()) {
            image->SetSprite(ChipPicture::Of(chips));
        }
    }
    if (eng::Button* button = watchVideo.Get()) {
        // Readiness is read once per showing, so the button keeps this state while the popup stays
        // open.
        button->SetInteractable(AdManager::Instance().IsVideoAdAvailable());
    }
    LogEvent("WV_success_popup");
}

void VideoReward::OnHide()
{
    PopupMenuBase::OnHide();
    LobbyModel::Instance().RewardPopupClosed();
}

void VideoReward::OnClick(const std::string& name)
{
    PopupMenuBase::OnClick(name);
    // Taps on other buttons have already been passed to the base class above and end here.
    if (name != "WatchVideo") {
        return;
    }
    LogEvent("WV_success_popup_WV_button");
    AdManager::Instance().ShowVideoAd();
    GoBack();
}
