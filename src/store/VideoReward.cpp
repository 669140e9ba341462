#include "store/VideoReward.h"

#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "core/UserDetails.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "net/SocketManager.h"
#include "store/AdManager.h"

ENG_REGISTER_COMPONENT(VideoReward);

namespace {

void LogEvent(const std::string& name)
{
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
    if (eng::Text* text = amount.Get()) {
        text->SetText(MiscHelper::ToKiloFormat(GameModelFactory::Instance().userDetails.rewardVideoChips));
    }
    if (eng::Button* button = watchVideo.Get()) {
        button->SetInteractable(AdManager::Instance().IsVideoAdAvailable());
    }
    LogEvent("WV_success_popup");
}

void VideoReward::OnClick(const std::string& name)
{
    PopupMenuBase::OnClick(name);
    if (name != "WatchVideo") {
        return;
    }
    LogEvent("WV_success_popup_WV_button");
    AdManager::Instance().ShowVideoAd();
    GoBack();
}
