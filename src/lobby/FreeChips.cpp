/*
 * Runs the popup that offers chips three ways: the timed bonus, a rewarded video and a friend
 * invitation. OnCreate finds the scene's labels and buttons; OnShow asks the lobby for the current
 * video reward and fills the labels with the figures known at that moment. The answer comes back
 * as a lobby event, which redraws that one label. The event listener and the timed bonus are
 * attached while the popup is shown and let go in OnHide, while OnFrame drives the countdown.
 */
#include "lobby/FreeChips.h"

#include "core/GameAnalytics.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "core/ScreenManager.h"
#include "lobby/HudUI.h"
#include "lobby/LeagueUI.h"
#include "lobby/TimedBonus.h"
#include "net/LobbyLeagueEntry.h"
#include "net/LobbyServerRequest.h"
#include "net/ServerResponseBase.h"
#include "net/SocketManager.h"
#include "store/AdManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <any>

ENG_REGISTER_COMPONENT(FreeChips);

namespace {

using Events = CustomEventManager::CustomEvents;
using Fb = FirebaseManager::EventName;

// A missing object or component gives an empty reference, which is why users test Get() before
// drawing.
template <class T>
eng::Ref<T> ComponentAt(eng::Object& root, const char* path)
{
    eng::Object* object = root.Find(path);
    return eng::Ref<T>(object != nullptr ? object->GetComponent<T>() : nullptr);
}

} // namespace

// Defined here, where TimedBonus is a complete type: the header only declares it, and a unique_ptr
// to it cannot be destroyed there.
FreeChips::FreeChips() = default;
FreeChips::~FreeChips() = default;

void FreeChips::OnCreate()
{
    PopupMenuBase::OnCreate();
    eng::Object& self = GetObject();
    if (eng::Object* button = self.Find("PopupBG/Content/ConvertCoins/ConvertCoins")) {
        timedBonus = std::make_unique<TimedBonus>(*button);
    }
    watchVideo = ComponentAt<eng::Button>(self, "PopupBG/Content/WatchVideo/WatchVideo");
    videoReward = ComponentAt<eng::Text>(self, "PopupBG/Content/WatchVideo/Amount");
    referFriendReward = ComponentAt<eng::Text>(self, "PopupBG/Content/ReferFriends/Amount");
    // The scene's own text is kept before ShowReferralReward can overwrite it, to serve as its
    // fallback.
    if (const eng::Text* label = referFriendReward.Get()) {
        sceneReferralLine = label->GetText();
    }
    GameData& data = GameModelFactory::Instance().gameData;
    // Only a figure of 0 is replaced, so a reward that is already set stays.
    if (data.videoRewardChips == 0) {
        data.videoRewardChips = DefaultVideoRewardChips;
    }
}

void FreeChips::OnShow()
{
    PopupMenuBase::OnShow();
    if (auto& lobby = SocketManager::Instance().lobbySocket) {
        lobby->RequestVideoRewardChips();
    }
    ShowVideoReward();
    ShowReferralReward();
    if (eng::Button* button = watchVideo.Get()) {
        button->SetInteractable(AdManager::Instance().IsVideoAdAvailable());
    }
    if (timedBonus) {
        timedBonus->Rebind();
    }
    // The flag pairs each AddListener with one RemoveListener, even if OnShow or OnHide runs twice
    // in a row.
    if (!listening) {
        listening = true;
        CustomEventManager::Instance().AddListener(Events::ResponseReceivedFromLobby,
                                                   CustomEventManager::Listener::Of(this, &FreeChips::ResponseReceivedFromServer));
    }
}

void FreeChips::OnHide()
{
    PopupMenuBase::OnHide();
    if (listening) {
        listening = false;
        CustomEventManager::Instance().RemoveListener(Events::ResponseReceivedFromLobby,
                                                      CustomEventManager::Listener::Of(this, &FreeChips::ResponseReceivedFromServer));
    }
    if (timedBonus) {
        timedBonus->RemoveListerners();
    }
}

void FreeChips::OnFrame()
{
    if (timedBonus) {
        timedBonus->Update();
    }
}

void FreeChips::ResponseReceivedFromServer(const CustomEventManager::Args& args)
{
    // The first argument is the command name; the pointer form of any_cast gives null for another
    // type instead of throwing.
    const std::string* command = args.empty() ? nullptr : std::any_cast<std::string>(&args[0]);
    if (command != nullptr && *command == ServerResponseBase::VideoRewardChips) {
        ShowVideoReward();
    }
}

// currentLeague counts from 1 and the table from 0, so league 3 reads entry 2; a null entry
// selects the scene's line.
void FreeChips::ShowReferralReward()
{
    // The referral chips of the player's league, as the league popup shows them; outside the league table the
    // scene's line.
    const LobbyLeagueEntry* league = LeagueUI::LeagueData::At(GameModelFactory::Instance().userDetails.currentLeague - 1);
    if (eng::Text* label = referFriendReward.Get()) {
        label->SetText(league != nullptr ? MiscHelper::ToKiloFormat(league->referralChips)
                                         : sceneReferralLine);
    }
}

void FreeChips::ShowVideoReward()
{
    if (eng::Text* label = videoReward.Get()) {
        label->SetText(MiscHelper::ToKiloFormat(GameModelFactory::Instance().gameData.videoRewardChips));
    }
}

void FreeChips::OnClick(const std::string& name)
{
    PopupMenuBase::OnClick(name);
    if (name == "WatchVideo") {
        GameAnalytics::Log(Fb::L_FC_popup_WV_button);
        AdManager::Instance().ShowVideoAd();
    } else if (name == "ConvertCoins") {
        GameAnalytics::Log(Fb::L_FC_popup_collect);
    } else if (name == "ReferFriends") {
        GameAnalytics::Log(Fb::L_FC_popup_RF_button);
        HudUI::OpenScreen(ScreenManager::UIScreens::AddFriend);
    } else if (name == "Close" || name == "Back") {
        GameAnalytics::Log(Fb::L_FC_popup_close);
    }
}
