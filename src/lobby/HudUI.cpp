/*
 * Keeps the lobby's header and footer in step with the player's data, the connection and the timed
 * bonus. OnCreate finds the scene's parts, OnFirstFrame wires the buttons and queues the opening
 * popups, and OnShow and OnHide attach and detach the event listeners. Many events end in
 * UpdateHudDetails, which redraws from UserDetails and GameData. The opening popups pass through
 * WhenMainMenuShown, which holds them in waitingForMainMenu until the main menu is up and the
 * loading panel is gone; OnFrame and OnScreenChanged release them.
 */
#include "lobby/HudUI.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/LobbyModel.h"
#include "core/MiscHelper.h"
#include "core/ObjectMovementHelper.h"
#include "lobby/BonusUI.h"
#include "lobby/LeagueUI.h"
#include "lobby/TimedBonus.h"
#include "net/LobbyServerResponse.h"
#include "net/ServerResponseBase.h"
#include "net/SocketManager.h"
#include "social/FacebookManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <any>
#include <array>

ENG_REGISTER_COMPONENT(HudUI);

namespace {

using Events = CustomEventManager::CustomEvents;
using Screens = ScreenManager::UIScreens;

// The badge's colour by league, BRONZE to CHAMPION.
constexpr std::array<eng::Color, 7> LeagueColors = {{{0.80f, 0.50f, 0.20f, 1},
                                                     {0.78f, 0.80f, 0.84f, 1},
                                                     {1.00f, 0.84f, 0.20f, 1},
                                                     {0.62f, 0.90f, 0.86f, 1},
                                                     {0.55f, 0.85f, 1.00f, 1},
                                                     {0.72f, 0.45f, 0.95f, 1},
                                                     {1.00f, 0.35f, 0.30f, 1}}};

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

GameManager* Manager()
{
    return GameManager::Existing();
}

bool IsOnline()
{
    const GameManager* manager = Manager();
    return manager != nullptr && manager->isOnline;
}

// Assumes a reachable network when there is no manager or no probe to ask, so the switch is not
// locked for lack of an answer; IsOnline takes the opposite default.
bool IsNetworkReachable()
{
    const GameManager* manager = Manager();
    return manager == nullptr || !manager->services.isNetworkReachable || manager->services.isNetworkReachable();
}

// Scene parts are looked up by name: a missing object or component gives an empty reference and
// its users skip it, so a renamed scene object stops updating without an error.
template <class T>
eng::Ref<T> ComponentAt(eng::Object& root, std::string_view path)
{
    eng::Object* object = root.Find(path);
    return eng::Ref<T>(object != nullptr ? object->GetComponent<T>() : nullptr);
}

void SetActiveAt(eng::Object& root, std::string_view path, bool active)
{
    if (eng::Object* object = root.Find(path)) {
        object->SetActive(active);
    }
}

void SetText(const eng::Ref<eng::Text>& text, const std::string& value)
{
    if (eng::Text* label = text.Get()) {
        label->SetText(value);
    }
}

// Null for an event without arguments or whose first one is not a std::string, since the pointer
// form of any_cast does not throw; OnLobbyResponse ignores such an event.
const std::string* CommandOf(const CustomEventManager::Args& args)
{
    return args.empty() ? nullptr : std::any_cast<std::string>(&args[0]);
}

} // namespace

HudUI::HudUI() = default;
HudUI::~HudUI() = default;

void HudUI::ReadProperties(eng::Properties& properties)
{
    eng::Component::ReadProperties(properties);
    if (properties.HasReference("rewardCollectionObj")) {
        properties.Reference("rewardCollectionObj", rewardCollectionObj);
    }
    if (properties.HasReference("inputChips")) {
        properties.Reference("inputChips", inputChips);
    }
    if (properties.HasReference("inputCoins")) {
        properties.Reference("inputCoins", inputCoins);
    }
    properties.Read("DaysToPrompt", DaysToPrompt);
}

void HudUI::OnCreate()
{
    // Sets the presenter that opens pending bonuses, ahead of the LobbyReady call that
    // OnFirstFrame queues.
    BonusUI::Wire();
    eng::Object& self = GetObject();
    playerName = ComponentAt<eng::Text>(self, "HudBG/PlayerIcon/Name");
    chips = ComponentAt<eng::Text>(self, "HudBG/ChipsBG/Chips");
    level = ComponentAt<eng::Text>(self, "HudBG/PlayerIcon/Bar/LvlBG/Lvl");
    playerImage = ComponentAt<eng::Image>(self, "HudBG/PlayerIcon/IconMask/Icon");
    expBar = ComponentAt<eng::Image>(self, "HudBG/PlayerIcon/Bar/FillImage");
    onlineSlider = ComponentAt<eng::Toggle>(self, "Footer/OnlineToggle");
    goOnlineButton = eng::Ref<eng::Object>(self.Find("Footer/GoOnline"));
    deliverBonus = eng::Ref<eng::Object>(self.Find("HudBG/DeliverBonus"));
    nativeAdIcon = eng::Ref<eng::Object>(self.Find("NativeAd"));
}

void HudUI::OnFirstFrame()
{
    eng::Object& self = GetObject();
    GameManager* manager = Manager();
    UserDetails& user = User();
    // An offline player without chips gets offline data here, before UpdateHudDetails draws the
    // balance.
    if (!IsOnline() && user.Chips() == 0) {
        user.SetOfflineUserData(false);
    }
    objectMovementHelper = self.GetComponent<ObjectMovementHelper>();
    if (objectMovementHelper == nullptr) {
        objectMovementHelper = &self.AddComponent<ObjectMovementHelper>();
    }
    UpdateHudDetails();
    // The offline defaults may have changed the balance since the bar was shown.
    EnableReloadButton();
    // The model is a singleton that can outlive this bar, so it holds a handle: once the bar is
    // gone, an action is dropped rather than run on a dead object.
    LobbyModel::Instance().presenter.whenLobbyReady = [handle = eng::Ref<HudUI>(this)](std::function<void()> action) {
        if (HudUI* hud = handle.Get()) {
            hud->WhenMainMenuShown(std::move(action));
        }
    };
    const auto showPendingBonus = [this] { WhenMainMenuShown([] { LobbyModel::Instance().LobbyReady(); }); };
    // Without a finished widget animation LobbyReady is held back for one second, and even then it
    // waits for the main menu.
    if (manager != nullptr && manager->isLobbyWidgetAnimationComplete) {
        showPendingBonus();
    } else {
        Invoke(1.0, showPendingBonus);
    }
    if (!timedBonus) {
        MakeTimedBonus();
    }
    WireButtons();
    if (eng::Toggle* toggle = onlineSlider.Get()) {
        eng::Ref<HudUI> handle(this);
        toggle->onValueChanged.AddListener([handle](bool isOn) {
            if (HudUI* hud = handle.Get()) {
                hud->ShowSwitchKnob(isOn);
                hud->OnOnlineToggle(isOn);
            }
        });
        // The scene's default is not the player's choice: no toggle reaction, no analytics.
        SetOnlineSwitch(IsOnline() && manager != nullptr && !manager->isUserOptedOffline);
    }
    WhenMainMenuShown([this] { showRateuspopUp(); });
    UpdateAvatar();
    WhenMainMenuShown([this] { ShowLevelUp(); });
    ChooseInhouseAd();
    // The flag lives in the manager, not in the bar, so a bar created later does not show this
    // opening tooltip again.
    if (!IsOnline() && manager != nullptr && !manager->isOfflinetooltipShown) {
        ShowOfflineTooltip();
        manager->isOfflinetooltipShown = true;
    }
    // The balance panel is a developer aid.
    if (!eng::Settings::GetBool("developer.tools", false)) {
        SetActiveAt(self, "DeveloperTools", false);
        SetActiveAt(self, "SetChipsPanel", false);
    } else {
        SetActiveAt(self, "DeveloperTools", true);
    }
}

// Without the DeliverBonus object timedBonus stays null, which its users test for. Called from
// OnFirstFrame, and from OnUpdateBonusTimer as long as there is no timer.
void HudUI::MakeTimedBonus()
{
    eng::Object* button = deliverBonus.Get();
    if (button == nullptr) {
        return;
    }
    eng::Ref<HudUI> handle(this);
    timedBonus = std::make_unique<TimedBonus>(*button, [handle] {
        if (HudUI* hud = handle.Get()) {
            hud->OnBonusTimerEnd();
        }
    });
    timedBonus->SetStringToAppend(BonusPrefix);
}

// Walks the bar's object tree with an explicit stack and gives each button found a listener that
// passes the object's name to OnClick, so one handler serves them all. Only objects that exist at
// this moment are covered.
void HudUI::WireButtons()
{
    eng::Ref<HudUI> handle(this);
    std::vector<eng::Object*> pending{&GetObject()};
    while (!pending.empty()) {
        eng::Object* object = pending.back();
        pending.pop_back();
        if (auto* button = object->GetComponent<eng::Button>()) {
            MiscHelper::AddListener(
                *button,
                [handle](const std::string& name) {
                    if (HudUI* hud = handle.Get()) {
                        hud->OnClick(name);
                    }
                },
                object->Name());
        }
        for (const auto& child : object->Children()) {
            pending.push_back(child.get());
        }
    }
    // The walk has already met this button, so a press reports its name to OnClick and also calls
    // SetChips.
    if (eng::Object* confirm = GetObject().Find("SetChipsPanel/SetChips")) {
        if (auto* button = confirm->GetComponent<eng::Button>()) {
            MiscHelper::AddListener(*button, [handle] {
                if (HudUI* hud = handle.Get()) {
                    hud->SetChips();
                }
            });
        }
    }
}

// Moves the switch to match a state that was decided elsewhere. The toggle's listener stays
// silent, so OnOnlineToggle does not treat it as the player's tap, and the knob has to be moved by
// hand.
void HudUI::SetOnlineSwitch(bool isOn)
{
    if (eng::Toggle* toggle = onlineSlider.Get()) {
        toggle->SetIsOnWithoutNotify(isOn);
    }
    ShowSwitchKnob(isOn);
}

void HudUI::ShowSwitchKnob(bool isOn)
{
    // The knob carries the "ONLINE" label: it goes with the switch's state, not only its picture. Off, a
    // knob of its own stands at the other end, so the control still reads as a switch.
    if (eng::Object* toggle = onlineSlider ? &onlineSlider->GetObject() : nullptr) {
        SetActiveAt(*toggle, "Knob", isOn);
        SetActiveAt(*toggle, "OffKnob", !isOn);
    }
}

void HudUI::OnShow()
{
    Subscribe(true);
    EnableReloadButton();
    if (eng::Toggle* toggle = onlineSlider.Get()) {
        toggle->SetInteractable(IsNetworkReachable());
    }
    SocketManager::Instance().CheckNetworkRepeatedly();
    EnableFacebookIcon(IsOnline());
    if (timedBonus) {
        // A bar hidden once lost its end action and prefix: a shown bar shows "Collect" and the prefix again.
        eng::Ref<HudUI> handle(this);
        timedBonus->SetEndAction([handle] {
            if (HudUI* hud = handle.Get()) {
                hud->OnBonusTimerEnd();
            }
        });
        timedBonus->SetStringToAppend(BonusPrefix);
    }
}

void HudUI::OnHide()
{
    Subscribe(false);
    if (tooltipInvoke != 0) {
        CancelInvoke(tooltipInvoke);
        tooltipInvoke = 0;
    }
    // The timer is detached while the bar is hidden; OnShow gives it the end action and prefix
    // again, and OnScreenChanged rebinds it on the main menu.
    if (timedBonus) {
        timedBonus->RemoveListerners();
        timedBonus->RemoveCallback();
    }
}

void HudUI::OnFrame()
{
    if (timedBonus) {
        timedBonus->Update();
    }
    // The loading panel hides without telling the bar.
    RunWaitingActions();
}

// Adds or removes the whole table in one pass, so whatever was added is also removed. The
// subscribed flag turns a repeated call with the same value into nothing, which keeps an event
// from being handled twice.
void HudUI::Subscribe(bool add)
{
    if (add == subscribed) {
        return;
    }
    subscribed = add;
    using L = CustomEventManager::Listener;
    const std::pair<Events, L> listeners[] = {
        {Events::UpdateHudDetails, L::Of<HudUI>(this, &HudUI::UpdateHudDetails)},
        {Events::ResponseReceivedFromLobby, L::Of<HudUI>(this, &HudUI::OnLobbyResponse)},
        {Events::ChangeAvatar, L::Of<HudUI>(this, &HudUI::UpdateAvatar)},
        {Events::FacebookPic, L::Of<HudUI>(this, &HudUI::OnFacebookPic)},
        {Events::ConnectionIsBack, L::Of<HudUI>(this, &HudUI::OnConnectionIsBack)},
        {Events::ReloadLobbyGames, L::Of<HudUI>(this, &HudUI::OnReloadLobbyGames)},
        {Events::ShowRewardCollection, L::Of<HudUI>(this, &HudUI::ShowRewardCollection)},
        {Events::ShowXPOnLobby, L::Of<HudUI>(this, &HudUI::OnShowXPOnLobby)},
        {Events::OnScreenChanged, L::Of<HudUI>(this, &HudUI::OnScreenChanged)},
        {Events::UpdateBonusTimer, L::Of<HudUI>(this, &HudUI::OnUpdateBonusTimer)},
    };
    CustomEventManager& events = CustomEventManager::Instance();
    for (const auto& [event, listener] : listeners) {
        if (add) {
            events.AddListener(event, listener);
        } else {
            events.RemoveListener(event, listener);
        }
    }
}

// -------------------------------------------------------------------------------------------------------
// Event reactions

void HudUI::OnLobbyResponse(const CustomEventManager::Args& args)
{
    // Runs on each lobby response while the bar is subscribed, and commands not named below change
    // nothing. GrabBonusAck and DeliverBns bring back the countdown text in place of Collect.
    const std::string* command = CommandOf(args);
    if (command == nullptr) {
        return;
    }
    using R = ServerResponseBase;
    if (*command == R::GrabBonusAck) {
        EnableBonusTimer();
        UpdateHudDetails();
    } else if (*command == R::FBSignIn) {
        // Ids of up to two characters count as no Facebook account, here, in UpdateAvatar and in
        // EnableFacebookIcon.
        if (User().fbId.size() > 2) {
            ShowFacebookPicture();
        }
        EnableFacebookIcon(IsOnline());
    } else if (*command == R::GuestLoginSuccess) {
        EnableFacebookIcon(IsOnline());
    } else if (*command == R::DeliverBns) {
        EnableBonusTimer();
        UpdateHudDetails();
    } else if (*command == R::AccountData || *command == R::UserXP || *command == R::LevelUp ||
               *command == R::ReloadChips) {
        // These write the balance, level or experience without a header refresh of their own.
        UpdateHudDetails();
    }
}

void HudUI::OnFacebookPic(const CustomEventManager::Args& args)
{
    (void)args;
    ShowFacebookPicture();
    EnableFacebookIcon(IsOnline());
}

void HudUI::OnConnectionIsBack(const CustomEventManager::Args& args)
{
    // The event may carry whether the network is reachable; without that bool the switch stays as
    // it was and only the header is redrawn.
    const bool* reachable = args.empty() ? nullptr : std::any_cast<bool>(&args[0]);
    if (eng::Toggle* toggle = onlineSlider.Get(); toggle != nullptr && reachable != nullptr) {
        toggle->SetInteractable(*reachable);
    }
    UpdateHudDetails();
}

void HudUI::OnReloadLobbyGames(const CustomEventManager::Args& args)
{
    (void)args;
    ShowOfflineTooltip();
    SetOnlineSwitch(false);
}

void HudUI::ShowOfflineTooltip()
{
    SetActiveAt(GetObject(), "OfflineToolTip", true);
    // A second call restarts the wait, so the tooltip stays for the full TooltipSeconds after the
    // latest one. The callback clears the id because 0 means no timer is running.
    if (tooltipInvoke != 0) {
        CancelInvoke(tooltipInvoke);
    }
    tooltipInvoke = Invoke(TooltipSeconds, [this] {
        tooltipInvoke = 0;
        DisableOfflineTooltip();
    });
}

void HudUI::DisableOfflineTooltip()
{
    SetActiveAt(GetObject(), "OfflineToolTip", false);
}

void HudUI::OnShowXPOnLobby(const CustomEventManager::Args& args)
{
    (void)args;
    eng::Object* gain = GetObject().Find("HudBG/PlayerIcon/GainXP");
    if (gain == nullptr) {
        return;
    }
    if (auto* text = gain->GetComponent<eng::Text>()) {
        text->SetText("+" + MiscHelper::ToKiloFormat(User().gainXP) + " XP");
    }
    gain->SetActive(true);
    // A new gain during the three seconds replaces the text and starts the time again: the old
    // timer would otherwise hide the new figure early.
    if (xpInvoke != 0) {
        CancelInvoke(xpInvoke);
    }
    xpInvoke = Invoke(3.0, [this] {
        xpInvoke = 0;
        SetActiveAt(GetObject(), "HudBG/PlayerIcon/GainXP", false);
    });
}

// A missing screen manager or game manager counts as no obstacle, so actions are not held forever
// in a scene that lacks them.
bool HudUI::PopupsCanShow()
{
    // Showing the main menu closes every popup, and the loading panel covers whatever opens under it.
    const ScreenManager* screens = ScreenManager::Instance();
    const GameManager* manager = GameManager::Existing();
    return (screens == nullptr || screens->ActiveScreen() == Screens::MainMenu) &&
           (manager == nullptr || !manager->IsLoadingPanelActive());
}

void HudUI::WhenMainMenuShown(std::function<void()> action)
{
    // An action also queues when others are waiting, even if the menu is free, so that it cannot
    // overtake them.
    if (!PopupsCanShow() || !waitingForMainMenu.empty()) {
        waitingForMainMenu.push_back(std::move(action));
        return;
    }
    action();
}

void HudUI::RunWaitingActions()
{
    if (waitingForMainMenu.empty() || !PopupsCanShow()) {
        return;
    }
    // The list is emptied before the first action runs: an action that calls WhenMainMenuShown
    // then adds to the fresh list, or runs straight away, without disturbing this loop.
    std::vector<std::function<void()>> actions;
    actions.swap(waitingForMainMenu);
    for (const auto& action : actions) {
        action();
    }
}

void HudUI::OnScreenChanged(const CustomEventManager::Args& args)
{
    // A popup that closed may free the screen for a reward that waited behind it (in the next step: the
    // screen manager is still switching).
    if (LobbyModel& model = LobbyModel::Instance(); model.HasWaiting()) {
        model.RewardPopupClosed();
    }
    const Screens* screen = args.empty() ? nullptr : std::any_cast<Screens>(&args[0]);
    if (screen == nullptr || *screen != Screens::MainMenu) {
        return;
    }
    if (timedBonus) {
        timedBonus->Rebind();
    }
    RunWaitingActions();
}

void HudUI::OnUpdateBonusTimer(const CustomEventManager::Args& args)
{
    (void)args;
    if (timedBonus) {
        timedBonus->UpdateNewTimer();
        EnableBonusTimer();
    } else {
        MakeTimedBonus();
    }
}

// -------------------------------------------------------------------------------------------------------
// What the bar shows

void HudUI::UpdateHudDetails(const CustomEventManager::Args& args)
{
    (void)args;
    // The figures are read afresh from the model, so callers must write UserDetails before they
    // call this.
    const UserDetails& user = User();
    SetText(playerName, MiscHelper::TruncateForDisplay(user.Name()));
    SetText(chips, MiscHelper::ToKiloFormat(user.Chips()));
    SetText(level, MiscHelper::ToKiloFormat(user.currentLevel));
    ShowLeagueBadge(user.currentLeague);
    if (eng::Image* bar = expBar.Get()) {
        // A levelUpXp of 0 would divide by zero, so the bar is left empty; 250 of 1000 gives a
        // fill of 0.25.
        bar->SetFillAmount(user.levelUpXp == 0 ? 0.0f
                                               : static_cast<float>(user.currentXp) / static_cast<float>(user.levelUpXp));
    }
    const GameData& data = GameModelFactory::Instance().gameData;
    SetActiveAt(GetObject(), "Footer/Sale", IsSaleShown(IsOnline(), data.saleData.has_value(), data.saleLimit, user.Chips()));
    // The reload follows the balance it shows.
    if (eng::Object* reload = GetObject().Find("HudBG/ChipsBG/ReloadChips")) {
        if (auto* button = reload->GetComponent<eng::Button>()) {
            button->SetInteractable(user.Chips() < ReloadLimit);
        }
    }
}

// Clamps at both ends: 0 and 1 give the first colour, and 9 gives index min(8, 6) = 6, the last
// one.
eng::Color HudUI::LeagueBadgeColor(std::int32_t leagueNumber)
{
    const auto league = static_cast<std::size_t>(std::max(1, leagueNumber) - 1);
    return LeagueColors[std::min(league, LeagueColors.size() - 1)];
}

void HudUI::ShowLeagueBadge(std::int32_t leagueNumber)
{
    // A league the badge has no colour for, or one the league table lacks, keeps the last known badge.
    const bool knownLeague = leagueNumber >= 1 && static_cast<std::size_t>(leagueNumber) <= LeagueColors.size() &&
                             (GameModelFactory::Instance().gameData.leagueData.empty() ||
                              LeagueUI::LeagueData::At(leagueNumber - 1) != nullptr);
    // With an empty league table a number from 1 to 7 is enough; once the table has entries, the
    // league must be among them.
    if (!knownLeague) {
        return;
    }
    if (eng::Object* badge = GetObject().Find("HudBG/HeaderLeague/Image")) {
        if (auto* text = badge->GetComponent<eng::Text>()) {
            text->SetColor(LeagueBadgeColor(leagueNumber));
        }
    }
}

// A chosen avatar wins over the Facebook picture; with neither, the image keeps what it shows. The
// art path ends in the number, so avatar 5 loads Art/Avatars/5.
void HudUI::UpdateAvatar(const CustomEventManager::Args& args)
{
    (void)args;
    UserDetails& user = User();
    if (const std::int32_t avatar = user.AvatarID(); avatar > 0) {
        if (eng::Image* image = playerImage.Get()) {
            image->SetSprite("Art/Avatars/" + std::to_string(avatar));
        }
    } else if (user.fbId.size() > 2) {
        ShowFacebookPicture();
    }
}

void HudUI::ShowFacebookPicture()
{
    // The player's own picture, downloaded once a run; until it arrives the avatar stays as it is.
    FacebookManager* facebook = FacebookManager::instance;
    if (eng::Image* image = playerImage.Get(); image != nullptr && facebook != nullptr) {
        facebook->GetFBPic(*image, "NA");
    }
}

// The limit is inclusive: with a saleLimit of 5000, the sale shows at 5000 chips and hides at
// 5001. UpdateHudDetails and EnableFooterIcons both ask here, so they agree on the Sale button.
bool HudUI::IsSaleShown(bool online, bool hasSale, std::int64_t saleLimit, std::int64_t chipBalance)
{
    return online && hasSale && saleLimit >= chipBalance;
}

// Switches between the online and the offline bar: one of AddChips and ReloadChips is active at a
// time. The redraw that follows also decides whether the reload can be pressed, and the footer
// comes last.
void HudUI::EnableReloadButton()
{
    eng::Object& self = GetObject();
    const bool online = IsOnline();
    SetActiveAt(self, "HudBG/ChipsBG/AddChips", online);
    SetActiveAt(self, "HudBG/ChipsBG/ReloadChips", !online);
    UpdateHudDetails();
    EnableFooterIcons();
}

void HudUI::EnableFooterIcons()
{
    eng::Object& self = GetObject();
    const bool online = IsOnline();
    const GameData& data = GameModelFactory::Instance().gameData;
    SetActiveAt(self, "Footer/Sale", IsSaleShown(online, data.saleData.has_value(), data.saleLimit, User().Chips()));
    for (const char* path : {"Footer/Layout/VideoAd", "Footer/Layout/Leaderboard", "Footer/Layout/League",
                             "Footer/Layout/AddFriend", "HudBG/HeaderLeague"}) {
        SetActiveAt(self, path, online);
    }
    EnableFacebookIcon(online);
}

// Takes a wish, not the result: even with true the icon stays hidden for a player who already has
// a Facebook id of three characters or more.
void HudUI::EnableFacebookIcon(bool isEnabled)
{
    SetActiveAt(GetObject(), "Footer/Layout/Facebook", User().fbId.size() < 3 && isEnabled);
}

// The counterpart of OnBonusTimerEnd: each sets both children, so Collect and the countdown text
// are not shown together.
void HudUI::EnableBonusTimer()
{
    if (eng::Object* button = deliverBonus.Get()) {
        SetActiveAt(*button, "Collect", false);
        SetActiveAt(*button, "Text", true);
    }
}

void HudUI::OnBonusTimerEnd()
{
    if (eng::Object* button = deliverBonus.Get()) {
        SetActiveAt(*button, "Collect", true);
        SetActiveAt(*button, "Text", false);
    }
}

void HudUI::ShowLevelUp()
{
    LobbyModel& model = LobbyModel::Instance();
    const LobbyModel::LevelUpData* pending = model.GetPendingLevelUpData();
    if (pending == nullptr) {
        return;
    }
    const auto& fill = LobbyServerResponse::Services().fillLevelUpPopup;
    if (!fill || !OpenScreenPossible(Screens::LevelUp)) {
        // Kept for the level-up popup once the lobby has one.
        eng::Log::Info("HudUI: no level-up popup to show level " + std::to_string(pending->Level));
        return;
    }
    fill(pending->RewardChips, pending->LeagueIndex, pending->LeagueReward, false);
    // Cleared last, because pending may point into what this clears, and only once the popup was
    // filled: after the early return above, the level-up stays for a later call.
    model.ClearLevelUpData();
}

bool HudUI::OpenScreenPossible(ScreenManager::UIScreens screen)
{
    const ScreenManager* screens = ScreenManager::Instance();
    return screens != nullptr && screens->GetScreenObject(screen) != nullptr;
}

// Returns whether the screen exists and was asked for, so a caller can tell when nothing opened.
// OpenScreenPossible has already ruled out a null screen manager for the call below.
bool HudUI::OpenScreen(ScreenManager::UIScreens screen)
{
    if (!OpenScreenPossible(screen)) {
        eng::Log::Info("HudUI: no " + std::string(ScreenManager::ScreenName(screen)) + " screen in this scene yet");
        return false;
    }
    ScreenManager::Instance()->ShowUIScreen(screen);
    return true;
}
