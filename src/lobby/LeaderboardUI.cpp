/*
 * Drives the leaderboard popup up to the filling of rows: it looks up the scene parts, follows the
 * tab toggles and the live/completed slider, and asks the lobby server for the matching board.
 * OnCreate caches the parts, and OnShow resets the tabs and slider and subscribes to the event bus
 * until OnHide. A tab or slider change updates leaderboardType or isLive and ends in
 * RequestLeaderboardData, which clears the old board and, except for Friends, sends the request.
 * The answer comes back as a bus event and is matched against those two fields, so they must be
 * set before a request goes out.
 */
#include "lobby/LeaderboardUI.h"

#include "core/GameAnalytics.h"
#include "core/GameModelFactory.h"
#include "core/TimerPool.h"
#include "lobby/LeaderboardParts.h"
#include "lobby/LeaderboardReward.h"
#include "net/LobbyServerRequest.h"
#include "net/SocketManager.h"
#include "social/Social.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <array>
#include <cstdio>

ENG_REGISTER_COMPONENT(LeaderboardUI);

namespace {

using Fb = FirebaseManager::EventName;
using Events = CustomEventManager::CustomEvents;
using Parts = LeaderboardParts;

constexpr const char* TabsPath = "Tabs";
// Players above this level no longer see the first tab.
constexpr std::int32_t AmateurLevelLimit = 5;

// May be null, so both callers test the result before they send anything.
LobbyServerRequest* Lobby()
{
    return SocketManager::Instance().lobbySocket.get();
}

// The tab names in the order of LeaderboardType.
constexpr std::array<const char*, 3> TabNames{"Amateur", "Global", "Friends"};

} // namespace

void LeaderboardUI::ReadProperties(eng::Properties& properties)
{
    PopupMenuBase::ReadProperties(properties);
    properties.Read("rankSprites", rankSprites);
    properties.Read("leaderboardItem", leaderboardItem);
}

eng::Object* LeaderboardUI::Content() const
{
    return content.Get();
}

void LeaderboardUI::OnCreate()
{
    PopupMenuBase::OnCreate();
    eng::Object& self = GetObject();
    content = eng::Ref<eng::Object>(self.Find(ContentPath));
    eng::Object* body = Content();
    // Without the content object no other part can be found. The refs then stay empty, and the
    // later methods skip their work on an empty ref.
    if (body == nullptr) {
        eng::Log::Error("The leaderboard popup has no " + std::string(ContentPath));
        return;
    }
    dataLiveTransform = eng::Ref<eng::Object>(body->Find("DataLive"));
    dataCompletedTransform = eng::Ref<eng::Object>(body->Find("DataCompleted"));
    comingSoon = eng::Ref<eng::Object>(body->Find("ComingSoon"));
    waitingLine.Bind(body->Find("Waiting"));
    leaderboardRewards = eng::Ref<eng::Object>(body->Find("RewardsPopup"));
    amateurTab = eng::Ref<eng::Object>(self.Find("PopupBG/Content/Tabs/Amateur"));
    if (eng::Object* timerText = body->Find(TimerTextPath)) {
        liveTimerText = eng::Ref<eng::Text>(timerText->GetComponent<eng::Text>());
    }
    // Borrowed from the pool until OnDestroyed gives it back. FillUserData starts it when a live
    // answer brings the seconds left.
    liveTimer = TimerPool::Instance().GetTimer(TimerPool::TimerType::Pool);
    // Matches the initial isLive of true, so a panel is already chosen when the first tab sends
    // its request.
    SelectPanel(true);

    if (eng::Object* handle = body->Find("LiveToggle/Slider")) {
        if (auto* control = handle->GetComponent<eng::Slider>()) {
            slider = eng::Ref<eng::Slider>(control);
            // Exactly 0 means live and any other value means completed. The listener holds a plain
            // this, so its id is kept for the removal in OnDestroyed.
            sliderListener = control->onValueChanged.AddListener([this](float value) { OnLiveToggle(value == 0.0f); });
            // Set without notifying, so building the popup does not run OnLiveToggle and send a
            // request before it is shown.
            control->SetValueWithoutNotify(0);
        }
    }
    eng::Object* tabs = body->Find(TabsPath);
    if (tabs != nullptr && tabs->ChildCount() > 0 &&
        GameModelFactory::Instance().userDetails.currentLevel > AmateurLevelLimit) {
        tabs->GetChild(0)->SetActive(false);
    }
    Social::Instance().LoadImage(Social::Platform::Others, Social::ShareType::Leaderboard);
}

void LeaderboardUI::OnFirstFrame()
{
    if (LobbyServerRequest* lobby = Lobby()) {
        lobby->RequestLeaderboardReward();
        lobby->RequestAmateurLBReward();
    }
}

void LeaderboardUI::OnShow()
{
    PopupMenuBase::OnShow();
    // Set again on each show because OnShow opens a tab itself. That choice runs through the same
    // handler as a tap, and LogTabChange uses the flag to keep it out of the analytics.
    isFirstTabToggle = true;
    isFirstSliderToggle = true;
    if (eng::Object* tab = amateurTab.Get()) {
        tab->SetActive(GameModelFactory::Instance().gameData.isAmateurEnabled);
    }
    if (eng::Object* tabs = Content() != nullptr ? Content()->Find(TabsPath) : nullptr) {
        for (const auto& child : tabs->Children()) {
            if (auto* toggle = child->GetComponent<eng::Toggle>()) {
                // The tabs go off silently first, so the SetIsOn(true) below is a change even for
                // the tab that was open last time. As no handler runs here, the pictures are
                // switched by hand.
                toggle->SetIsOnWithoutNotify(false);
                ShowTabState(child->Name(), false);
            }
        }
        eng::Object* first = tabs->ChildCount() > 0 ? tabs->GetChild(0) : nullptr;
        // A hidden first tab cannot be opened: with Amateur switched off the popup starts on child
        // 1 instead of child 0.
        eng::Object* chosen = first != nullptr && first->ActiveSelf() ? first : tabs->GetChild(1);
        if (auto* toggle = chosen != nullptr ? chosen->GetComponent<eng::Toggle>() : nullptr) {
            toggle->SetIsOn(true);
        }
    }
    if (eng::Slider* control = slider.Get()) {
        // Unlike the call in OnCreate this one may notify: a slider left at 1 comes back to live
        // through OnLiveToggle, which also brings back the live panels.
        control->SetValue(0);
    }
    Subscribe();
}

void LeaderboardUI::OnHide()
{
    Unsubscribe();
    PopupMenuBase::OnHide();
}

void LeaderboardUI::OnDestroyed()
{
    // Covers a popup destroyed without a hide. After OnHide the subscribed flag makes this call do
    // nothing.
    Unsubscribe();
    if (eng::Slider* control = slider.Get()) {
        control->onValueChanged.RemoveListener(sliderListener);
    }
    if (liveTimer) {
        TimerPool::Instance().ReleaseTimer(liveTimer);
        liveTimer.Reset();
    }
    PopupMenuBase::OnDestroyed();
}

void LeaderboardUI::Subscribe()
{
    // A second show without a hide in between must not add the listeners twice, or each answer
    // would be handled twice.
    if (subscribed) {
        return;
    }
    CustomEventManager& bus = CustomEventManager::Instance();
    bus.AddListener(Events::LeaderboardDataReceived,
                    CustomEventManager::Listener::Of(this, &LeaderboardUI::OnLeaderboardDataReceived));
    bus.AddListener(Events::LeaderboardEnded, CustomEventManager::Listener::Of(this, &LeaderboardUI::OnLeaderboardEnded));
    subscribed = true;
}

void LeaderboardUI::Unsubscribe()
{
    if (!subscribed) {
        return;
    }
    CustomEventManager& bus = CustomEventManager::Instance();
    // The listener is named again by the same object and method as in Subscribe, so the two places
    // have to change together.
    bus.RemoveListener(Events::LeaderboardDataReceived,
                       CustomEventManager::Listener::Of(this, &LeaderboardUI::OnLeaderboardDataReceived));
    bus.RemoveListener(Events::LeaderboardEnded);
    subscribed = false;
}

void LeaderboardUI::OnFrame()
{
    // Comes before the live check because a completed board is waited for as well. Behind the
    // check its wait would stand still.
    waitingLine.Advance(eng::Time::DeltaTime());
    if (!isLive || !liveTimer) {
        return;
    }
    if (eng::Text* text = liveTimerText.Get()) {
        text->SetText(CountdownText(static_cast<std::int64_t>(liveTimer.GetCurrentSeconds())));
    }
}

// Splits the seconds without a day part and stops at zero. For example 90061 gives 90061 / 3600 =
// 25 hours, 1501 % 60 = 1 minute and 90061 % 60 = 1 second, so "25:01:01", while -5 gives
// "00:00:00".
std::string LeaderboardUI::CountdownText(std::int64_t seconds)
{
    seconds = std::max<std::int64_t>(0, seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

// Swaps the two pictures of one tab. The toggle's object name is used as a part of the path, so it
// has to be the name of the child under Tabs.
void LeaderboardUI::ShowTabState(const std::string& name, bool on)
{
    if (eng::Object* body = Content()) {
        Parts::SetShown(*body, std::string(TabsPath) + "/" + name + "/Inactive", !on);
        Parts::SetShown(*body, std::string(TabsPath) + "/" + name + "/Active", on);
    }
}

// Runs for the tab that goes off as well as for the one that goes on. Both change their picture,
// but just the one switched on selects a board and asks for it.
void LeaderboardUI::OnToggle(bool value, const std::string& toggleName)
{
    PopupMenuBase::OnToggle(value, toggleName);
    ShowTabState(toggleName, value);
    if (!value) {
        return;
    }
    bool known = false;
    for (std::size_t i = 0; i < TabNames.size(); ++i) {
        if (toggleName == TabNames[i]) {
            // The cast relies on TabNames keeping the order of the enum: "Friends" is found at
            // index 2, which is LeaderboardType::Friends.
            leaderboardType = static_cast<LeaderboardType>(i);
            known = true;
        }
    }
    // A toggle that is no board tab leaves the chosen board alone and sends no request.
    if (!known) {
        return;
    }
    RequestLeaderboardData();
    LogTabChange();
}

void LeaderboardUI::LogTabChange()
{
    if (isFirstTabToggle) {
        isFirstTabToggle = false;
        return;
    }
    // Both tables are indexed by leaderboardType, so their order must follow the enum. With Global
    // open (1) a live board logs Live_LB_popup_global_tap.
    static constexpr std::array<Fb, 3> live{Fb::Live_LB_popup_amateur_tap, Fb::Live_LB_popup_global_tap,
                                            Fb::Live_LB_popup_Friends_tap};
    static constexpr std::array<Fb, 3> completed{Fb::Completed_LB_popup_amateur_tap, Fb::Completed_LB_popup_global_tap,
                                                 Fb::Completed_LB_popup_Friends_tap};
    const auto tab = static_cast<std::size_t>(leaderboardType);
    GameAnalytics::Log(isLive ? live[tab] : completed[tab]);
}

// Moves the panel, the player's own row and the row container together, so they belong to the same
// board. If the panel is missing all three become empty, and RequestLeaderboardData returns at
// once.
void LeaderboardUI::SelectPanel(bool live)
{
    eng::Object* panel = live ? dataLiveTransform.Get() : dataCompletedTransform.Get();
    currentDataTransform = eng::Ref<eng::Object>(panel);
    userData = eng::Ref<eng::Object>(panel != nullptr ? panel->Find("UserData") : nullptr);
    scrollContent = eng::Ref<eng::Object>(panel != nullptr ? panel->Find("Scroll View/Viewport/Content") : nullptr);
}

void LeaderboardUI::OnLiveToggle(bool live)
{
    PlayEffect(ToggleSound);
    eng::Object* body = Content();
    if (body == nullptr) {
        return;
    }
    // The four pictures work in pairs: LiveOn with CompletedOff while live, LiveOff with
    // CompletedOn otherwise.
    Parts::SetShown(*body, "LiveToggle/LiveOn", live);
    Parts::SetShown(*body, "LiveToggle/CompletedOff", live);
    Parts::SetShown(*body, "LiveToggle/LiveOff", !live);
    Parts::SetShown(*body, "LiveToggle/CompletedOn", !live);
    Parts::SetShown(*body, "DataLive", live);
    Parts::SetShown(*body, LiveRewardPath, live);
    Parts::SetShown(*body, "DataCompleted", !live);
    // The panel and isLive have to change before the request below. It clears the rows of the
    // selected panel and picks the live or completed call by isLive.
    SelectPanel(live);
    isLive = live;
    eng::Log::Info(std::string("this.isLive  ") + (live ? "True" : "False"));
    RequestLeaderboardData();
    if (isFirstSliderToggle) {
        isFirstSliderToggle = false;
    } else {
        GameAnalytics::Log(live ? Fb::LB_popup_completed_to_live : Fb::LB_popup_live_to_completed);
    }
}

// Rearranges the panels for the open tab and sends at most one request. It can run repeatedly for
// the same tab, since each run hides the old rows and starts the wait anew.
void LeaderboardUI::RequestLeaderboardData()
{
    eng::Object* body = Content();
    eng::Object* panel = currentDataTransform.Get();
    if (body == nullptr || panel == nullptr) {
        return;
    }
    LobbyServerRequest* lobby = Lobby();
    // Friends has no request of its own: it shows the coming-soon notice over an emptied completed
    // panel and returns.
    if (leaderboardType == LeaderboardType::Friends) {
        if (isLive) {
            // From the live side the Friends tab borrows the completed panel, so the live panel
            // and its reward have to go. The block at the end of this method swaps them back when
            // another tab opens.
            Parts::SetShown(*body, "DataLive", false);
            Parts::SetShown(*body, LiveRewardPath, false);
            Parts::SetShown(*body, "DataCompleted/Headings", false);
            Parts::SetShown(*body, "DataCompleted/UserData", false);
            Parts::SetShown(*body, "DataCompleted", true);
        } else {
            Parts::SetShown(*panel, "Headings", false);
            if (eng::Object* own = userData.Get()) {
                own->SetActive(false);
            }
        }
        if (eng::Object* rows = body->Find("DataCompleted/Scroll View/Viewport/Content")) {
            for (const auto& row : rows->Children()) {
                row->SetActive(false);
            }
        }
        Parts::SetShown(*body, "DataCompleted/Share", false);
        if (eng::Object* soon = comingSoon.Get()) {
            soon->SetActive(true);
        }
        // Ends a wait started by the tab before, as no answer will be accepted for Friends.
        waitingLine.Arrived();
        return;
    }
    // The rows and the countdown shown before belong to another board (or to none yet); the waiting line
    // stands alone.
    if (eng::Object* rows = scrollContent.Get()) {
        for (const auto& row : rows->Children()) {
            row->SetActive(false);
        }
    }
    Parts::SetShown(*body, LiveTimerPath, false);
    // Started before the lobby is checked, so the player sees the waiting line even when there is
    // no lobby to ask.
    waitingLine.Await("The leaderboard did not load. Please try again later.");
    if (lobby != nullptr) {
        if (leaderboardType == LeaderboardType::Amateur) {
            isLive ? lobby->RequestAmateurLeaderboardData() : lobby->RequestAmateurCompletedLeaderboard();
        } else {
            isLive ? lobby->RequestLeaderboardData() : lobby->RequestCompletedLeaderboard();
        }
    }
    if (eng::Object* soon = comingSoon.Get()) {
        soon->SetActive(false);
    }
    // The player's own row is a template until an answer fills it: hidden while the board loads or failed.
    if (eng::Object* own = userData.Get()) {
        own->SetActive(false);
    }
    Parts::SetShown(*panel, "Headings", true);
    if (!isLive) {
        Parts::SetShown(*body, "DataCompleted/Share", true);
    } else if (eng::Object* live = dataLiveTransform.Get(); live != nullptr && !live->ActiveSelf()) {
        // Undoes the swap made by the Friends tab, which is recognised by the live panel being
        // inactive. On a plain change between Amateur and Global the live panel is still active
        // and this is skipped.
        live->SetActive(true);
        Parts::SetShown(*body, LiveRewardPath, true);
        Parts::SetShown(*body, "DataCompleted", false);
    }
}

void LeaderboardUI::OnClick(const std::string& name)
{
    PopupMenuBase::OnClick(name);
    eng::Object* body = Content();
    if (name == "Rewards") {
        if (eng::Object* panel = leaderboardRewards.Get()) {
            if (auto* table = panel->GetComponent<LeaderboardReward>()) {
                // The table learns the open tab's division before it is activated, so it does not
                // appear with the division of an earlier visit.
                table->SetRewardType(leaderboardType);
            }
            panel->SetActive(true);
        }
        if (isLive) {
            GameAnalytics::Log(Fb::Live_LB_Popup_rewards_button);
        }
    } else if (name == "RewardClose") {
        if (eng::Object* panel = leaderboardRewards.Get()) {
            panel->SetActive(false);
        }
        GameAnalytics::Log(Fb::Live_LB_popup_rewards_close);
    } else if (name == "Share") {
        Social::Instance().Share(Social::Platform::Others, Social::ShareType::Leaderboard);
        GameAnalytics::Log(leaderboardType == LeaderboardType::Amateur ? Fb::Completed_ALB_popup_share_click
                                                                       : Fb::Completed_GLB_popup_share_click);
    } else if (name == "Handle") {
        if (eng::Slider* control = slider.Get()) {
            // Just moves the slider to its other end. Its listener then runs OnLiveToggle, so a
            // tap on the handle and a drag take the same path.
            control->SetValue(control->Value() == 0.0f ? 1.0f : 0.0f);
        }
    } else if (name == "LBEndedClose") {
        if (body != nullptr) {
            Parts::SetShown(*body, "LeaderboardEnded", false);
        }
    } else if (name == "Close" || name == "Back") {
        GameAnalytics::Log(Fb::LB_popup_close);
    }
}

void LeaderboardUI::OnLeaderboardEnded(const CustomEventManager::Args&)
{
    // The event can arrive while the popup is not on screen, and then the notice is left out.
    if (eng::Object* body = Content(); body != nullptr && GetObject().ActiveInHierarchy()) {
        Parts::SetShown(*body, "LeaderboardEnded", true);
    }
}
