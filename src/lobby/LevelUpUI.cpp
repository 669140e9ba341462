/*
 * Runs the level-up, league-up and welcome popups with one component, where thisScreen decides
 * which of them an instance is. Wire hands the lobby callbacks that fill a popup and then show it;
 * FillLevel serves the level-up and SetLeagueUpData the other two. Closing goes through GoBack,
 * which credits the welcome chips or leads from a level-up to its league-up. OnHide and
 * OnDestroyed catch a popup that vanished without that close and put its content back for later.
 * The flags announcementClosed and welcomeCollected keep this from happening twice.
 */
#include "lobby/LevelUpUI.h"

#include "core/ChipPicture.h"
#include "core/CustomEventManager.h"
#include "core/GameAnalytics.h"
#include "core/GameModelFactory.h"
#include "core/LobbyModel.h"
#include "core/MiscHelper.h"
#include "core/ScreenManager.h"
#include "core/TimerPool.h"
#include "lobby/LeaderboardParts.h"
#include "lobby/LeagueUI.h"
#include "lobby/RewardPopups.h"
#include "net/LobbyLeagueEntry.h"
#include "net/LobbyServerResponse.h"
#include "social/Social.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <optional>

ENG_REGISTER_COMPONENT(LevelUpUI);

namespace {

using Screens = ScreenManager::UIScreens;
using Fb = FirebaseManager::EventName;
using Ftue = FtueManager::EventName;
using Parts = LeaderboardParts;

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

void Show(Screens screen)
{
    if (ScreenManager* screens = ScreenManager::Instance()) {
        screens->ShowUIScreen(screen);
    }
}

// What one share button of the level-up or league-up popup logs.
struct ShareEvents {
    Fb event;
    // Empty for the league-up popup, whose share buttons log no second event.
    std::optional<Ftue> ftue;
};

// Platforms other than Facebook and WhatsApp leave the switch and get the "more" event of the
// given screen.
ShareEvents EventsOfShare(Screens screen, Social::Platform platform)
{
    using Platform = Social::Platform;
    if (screen == Screens::LeagueUp) {
        switch (platform) {
        case Platform::Facebook: return {Fb::League_up_popup_FB_tap, std::nullopt};
        case Platform::WhatsApp: return {Fb::League_up_popup_WA_tap, std::nullopt};
        case Platform::Others: break;
        }
        return {Fb::League_up_popup_more_tap, std::nullopt};
    }
    switch (platform) {
    case Platform::Facebook: return {Fb::Level_up_popup_FB_tap, Ftue::Lobby_Levelup_popup_FB_click};
    case Platform::WhatsApp: return {Fb::Level_up_popup_WA_tap, Ftue::Lobby_levelup_popup_WA_click};
    case Platform::Others: break;
    }
    return {Fb::Level_up_popup_more_tap, Ftue::Lobby_Leveup_popup_more_click};
}

} // namespace

// Null when there is no screen manager, no object for the screen or no LevelUpUI on it. Callers
// that show a popup later look it up at that moment, since the scene may have changed in between.
LevelUpUI* LevelUpUI::Existing(Screens screen)
{
    const ScreenManager* screens = ScreenManager::Instance();
    eng::Object* object = screens != nullptr ? screens->GetScreenObject(screen) : nullptr;
    return object != nullptr ? object->GetComponent<LevelUpUI>() : nullptr;
}

void LevelUpUI::OnCreate()
{
    PopupMenuBase::OnCreate();
    Wire();
}

// Each instance runs this on creation and replaces the same callbacks. They capture nothing of the
// instance, so it does not matter which one wired last or whether it still exists.
void LevelUpUI::Wire()
{
    RewardPopups::Wire();
    LobbyServerResponse::Services().fillLevelUpPopup = [](std::int32_t chips, std::int32_t index, std::int32_t bonus,
                                                          bool autoHide) {
        // Each level-up is its own announcement: one that waits keeps the level it was reached with.
        const std::int32_t level = User().currentLevel;
        // The level is captured by value here, before the wait. Two level-ups queued at levels 7
        // and 8 are shown as 7 and 8, not both as 8.
        LobbyModel::Instance().ShowWhenFree([level, chips, index, bonus, autoHide] {
            if (LevelUpUI* popup = Existing(Screens::LevelUp)) {
                popup->FillLevel(level, chips, index, bonus, autoHide);
                Show(Screens::LevelUp);
            } else {
                eng::Log::Warning("No level-up popup in this scene for level " + std::to_string(level));
            }
        });
    };
    LobbyModel::Instance().presenter.showWelcome = [](std::int32_t index, std::int64_t chips) {
        LevelUpUI* popup = Existing(Screens::WelcomeBonus);
        if (popup == nullptr) {
            eng::Log::Warning("No welcome popup in this scene for the welcome bonus");
            return;
        }
        // Filled before it is shown, so the popup does not appear with old content, and without
        // auto-hide, so the bonus waits for the player.
        popup->SetLeagueUpData(index, chips, false);
        Show(Screens::WelcomeBonus);
    };
}

void LevelUpUI::SetLevelUpData(std::int32_t chips, std::int32_t coins, std::int32_t newLeagueIndex,
                               std::int32_t newLeagueBonus, bool autoHide)
{
    (void)coins;
    FillLevel(User().currentLevel, chips, newLeagueIndex, newLeagueBonus, autoHide);
}

// Fills the level-up popup and remembers the values, because GoBack needs the league for the next
// popup and GiveBackAnnouncement needs all of them to show this one again.
void LevelUpUI::FillLevel(std::int32_t level, std::int32_t chips, std::int32_t newLeagueIndex,
                               std::int32_t newLeagueBonus, bool autoHide)
{
    eng::Object& self = GetObject();
    shownLevel = level;
    shownChips = chips;
    // Opens a new announcement: until GoBack sets this flag, the popup going away counts as unseen
    // and is queued again.
    announcementClosed = false;
    Parts::SetText(self, "Holder/LevelGlow/Lvl/Text", std::to_string(level));
    Parts::SetText(self, "Holder/ChipsBG/Text", MiscHelper::ToKiloFormat(chips));
    Parts::SetText(self, "Holder/OnlyChipsBG/Text", MiscHelper::ToKiloFormat(chips));
    // The chip beside the amount shows the amount, not the scene's placeholder chip.
    Parts::SetSprite(self, "Holder/ChipsBG/Chips", ChipPicture::Of(chips));
    Parts::SetSprite(self, "Holder/OnlyChipsBG/Chips", ChipPicture::Of(chips));
    // Both chip boxes are filled above, but just the one without coins is shown.
    Parts::SetShown(self, "Holder/OnlyChipsBG", true);
    Parts::SetShown(self, "Holder/CoinsBG", false);
    Parts::SetShown(self, "Holder/ChipsBG", false);
    // An index of 0 or more makes GoBack continue with the league-up popup. A negative one means
    // there is no new league.
    leagueIndex = newLeagueIndex;
    leagueBonus = newLeagueBonus;
    shouldAutoHide = autoHide;
    StartTimer(autoHide);
    Social::Instance().LoadImage(Social::Platform::Others, Social::ShareType::LevelUp);
}

// Fills the league-up or the welcome popup. With an unknown league or no content object it returns
// before any state or timer changes, so the earlier values stay.
void LevelUpUI::SetLeagueUpData(std::int32_t index, std::int64_t bonusChips, bool autoHide)
{
    const LobbyLeagueEntry* league = LeagueUI::LeagueData::At(index);
    if (league == nullptr) {
        eng::Log::Warning("No league at index " + std::to_string(index) + " for the league popup");
        return;
    }
    eng::Object* content = GetObject().Find("PopupBG/Content");
    if (content == nullptr) {
        return;
    }
    Parts::SetSprite(*content, "LeagueGlow/Icon", LeagueUI::LeagueData::Icon(index));
    Parts::SetText(*content, "LeagueGlow/LevelBG/LevelText", "LEVEL " + LeagueUI::LevelRange(*league));
    Parts::SetText(*content, "League",
                   "Welcome to <color=#F7D607>\"" + LeagueUI::LeagueData::Name(league->id) + "\"</color> League");
    Parts::SetText(*content, "ChipsBG/Value", MiscHelper::ToKiloFormat(bonusChips));
    // The chip beside the bonus shows the bonus, not the scene's placeholder chip.
    Parts::SetSprite(*content, "ChipsBG/Chips", ChipPicture::Of(bonusChips));
    Parts::SetText(*content, "Bonus/LevelUp/Value", MiscHelper::ToKiloFormat(league->levelUpChips));
    Parts::SetText(*content, "Bonus/Purchase/Value", std::to_string(league->purchaseBonusPercentage) + "%");
    Parts::SetText(*content, "Bonus/Free/Value", std::to_string(league->freeBonusPercentage) + "%");
    Parts::SetText(*content, "Bonus/Referral/Value", MiscHelper::ToKiloFormat(league->referralChips));
    // Kept for GiveBackAnnouncement, which queues this league-up again if the popup goes without
    // its close.
    if (thisScreen == Screens::LeagueUp) {
        leagueIndex = index;
        leagueBonus = bonusChips;
        announcementClosed = false;
    }
    if (thisScreen == Screens::WelcomeBonus) {
        welcomeChips = bonusChips;
        // The chips count as uncollected until GoBack credits them. If the popup hides first,
        // OnHide returns the bonus to the lobby.
        welcomeCollected = false;
    }
    StartTimer(autoHide);
    Social::Instance().LoadImage(Social::Platform::Others, Social::ShareType::LeagueUp);
}

void LevelUpUI::StartTimer(bool autoHide)
{
    // Releasing first means a refill restarts the countdown instead of leaving an old timer to
    // close the new content early. Without auto-hide this is all that happens.
    ReleaseTimer();
    if (!autoHide) {
        return;
    }
    // The timer may outlive the popup, so its callback holds a ref and does nothing when the popup
    // is gone.
    eng::Ref<LevelUpUI> self(this);
    timer = TimerPool::Instance().GetTimer(TimerPool::TimerType::ScenePool);
    timer.StartTimer(AutoHideSeconds, true, [self] {
        if (LevelUpUI* popup = self.Get()) {
            popup->GoBack();
        }
    });
}

void LevelUpUI::ReleaseTimer()
{
    if (timer) {
        TimerPool::Instance().ReleaseTimer(timer);
    }
    // Clears the handle after it went back to the pool, so a later call does not release it a
    // second time.
    timer.Reset();
}

void LevelUpUI::OnShow()
{
    if (thisScreen == Screens::LevelUp) {
        // The level-up popup appears without the opening animation.
        UIScreen::OnShow();
        GameAnalytics::Log(Fb::Level_up_popup);
        return;
    }
    PopupMenuBase::OnShow();
    if (thisScreen == Screens::LeagueUp) {
        GameAnalytics::Log(Fb::League_up_popup);
    } else if (thisScreen == Screens::WelcomeBonus) {
        GameAnalytics::Log(Fb::Day0_FS_wc_popup);
        GameAnalytics::SendFtue(Ftue::Bronze_league_popup);
    }
}

void LevelUpUI::OnHide()
{
    ReleaseTimer();
    PopupMenuBase::OnHide();
    // Reached when the popup hid without crediting the chips, as on an offline close. The flag is
    // set first, so another hide does not return the same bonus again.
    if (thisScreen == Screens::WelcomeBonus && !welcomeCollected) {
        welcomeCollected = true;
        LobbyModel::Instance().ReturnCurrentBonus();
    }
    // Goes before RewardPopupClosed, so the unseen announcement is already queued when the lobby
    // hears that this popup is gone.
    GiveBackAnnouncement();
    LobbyModel::Instance().RewardPopupClosed();
}

// Queues an announcement again when its popup went without GoBack. The welcome popup is left out,
// as OnHide returns its bonus in another way.
void LevelUpUI::GiveBackAnnouncement()
{
    if (announcementClosed || (thisScreen != Screens::LevelUp && thisScreen != Screens::LeagueUp)) {
        return;
    }
    // Set at once because OnHide and OnDestroyed can both come here for the same popup, which
    // would queue it twice.
    announcementClosed = true;
    eng::Log::Info("The " + std::string(ScreenManager::ScreenName(thisScreen)) +
                   " popup went without its close; it waits for the lobby");
    if (thisScreen == Screens::LeagueUp) {
        ShowLeagueUpLater(leagueIndex, leagueBonus);
        return;
    }
    // A level-up met at a table is kept for the lobby's header bar already.
    if (const LobbyModel::LevelUpData* pending = LobbyModel::Instance().GetPendingLevelUpData();
        pending != nullptr && pending->Level >= shownLevel) {
        return;
    }
    // Copied into locals because the lambda may run after this popup is refilled or destroyed.
    const std::int32_t level = shownLevel;
    const std::int32_t chips = shownChips;
    const std::int32_t index = leagueIndex;
    // The narrowing loses nothing: on the level-up screen leagueBonus was set by FillLevel from a
    // 32-bit value.
    const std::int32_t bonus = static_cast<std::int32_t>(leagueBonus);
    LobbyModel::Instance().ShowInLobbyLater([level, chips, index, bonus] {
        if (LevelUpUI* popup = Existing(Screens::LevelUp)) {
            // Shown again without auto-hide, whatever the first showing used, so it stays until it
            // is closed.
            popup->FillLevel(level, chips, index, bonus, false);
            Show(Screens::LevelUp);
        }
    });
}

// Used for a league-up that was cut short and for one that could not follow its level-up offline.
// If the scene has no league-up popup when the lobby runs this, nothing is shown.
void LevelUpUI::ShowLeagueUpLater(std::int32_t index, std::int64_t bonusChips)
{
    LobbyModel::Instance().ShowInLobbyLater([index, bonusChips] {
        if (LevelUpUI* popup = Existing(Screens::LeagueUp)) {
            popup->SetLeagueUpData(index, bonusChips, false);
            Show(Screens::LeagueUp);
        }
    });
}

void LevelUpUI::OnDestroyed()
{
    // Gone with its scene while on screen.
    if (GetObject().ActiveInHierarchy()) {
        GiveBackAnnouncement();
    }
    ReleaseTimer();
    PopupMenuBase::OnDestroyed();
}

void LevelUpUI::Share(Social::Platform platform)
{
    if (thisScreen != Screens::LevelUp && thisScreen != Screens::LeagueUp) {
        return;
    }
    const bool levelUp = thisScreen == Screens::LevelUp;
    const UserDetails& user = User();
    std::optional<std::string> text;
    // Facebook alone gets a text, the ordinal of the level or of the league number. The other
    // platforms are passed an empty optional.
    if (platform == Social::Platform::Facebook) {
        text = MiscHelper::ToOrdinal(levelUp ? user.currentLevel : user.currentLeague);
    }
    Social::Instance().Share(platform, levelUp ? Social::ShareType::LevelUp : Social::ShareType::LeagueUp, text);
    const ShareEvents events = EventsOfShare(thisScreen, platform);
    GameAnalytics::Log(events.event);
    if (events.ftue) {
        GameAnalytics::SendFtue(*events.ftue);
    }
}

void LevelUpUI::OnClick(const std::string& name)
{
    // A popup on its way out takes no more taps: its collection and its lines went out with the first.
    if (IsClosing()) {
        return;
    }
    // Share buttons are handled first and return, so they do not reach the welcome and close
    // handling below.
    if (const std::optional<Social::Platform> platform = Social::PlatformOfButton(name)) {
        PopupMenuBase::OnClick(name);
        Share(*platform);
        return;
    }
    if (thisScreen == Screens::WelcomeBonus) {
        if (name == "Start") {
            GameAnalytics::Log(Fb::Day0_FS_wc_popup_start);
            GameAnalytics::SendFtue(Ftue::Bronze_League_popup_claim);
        } else if (name == "Close") {
            GameAnalytics::Log(Fb::Day0_FS_wc_popup_close);
            GameAnalytics::SendFtue(Ftue::Bronze_league_popup_close);
        }
    }
    PopupMenuBase::OnClick(name);
    // "Start" closes the popup through GoBack, so the welcome chips are credited on the same path
    // as with any other close.
    if (name == "Start") {
        GoBack();
    }
}

// The regular close, also called by the auto-hide timer. Online, the welcome popup pays out and
// ends here. A level-up with a known new league hands over to the league-up popup, and the rest
// close and report it.
void LevelUpUI::GoBack()
{
    if (IsClosing()) {
        return;
    }
    // Stops the countdown, so it cannot call this method again while the popup closes or the next
    // one is on screen.
    ReleaseTimer();
    const bool online = Parts::IsOnline();
    if (thisScreen == Screens::WelcomeBonus && online) {
        if (!welcomeCollected) {
            // Set before the base class closes the popup, so OnHide finds the bonus collected and
            // does not return it as well. Offline this block is skipped and OnHide does return it.
            welcomeCollected = true;
            // The welcome coins are not added.
            Parts::CreditReward(GetObject(), WelcomeChipsPath, welcomeChips, 0);
        }
        PopupMenuBase::GoBack();
        LobbyModel::Instance().PendingBonusCollected();
        return;
    }
    // Marks the announcement as seen before the popup hides, otherwise OnHide would queue it once
    // more.
    announcementClosed = true;
    // A league the table lacks has nothing to show: the chain ends as a plain level-up close.
    if (leagueIndex >= 0 && thisScreen == Screens::LevelUp && LeagueUI::LeagueData::At(leagueIndex) != nullptr) {
        LevelUpUI* next = Existing(Screens::LeagueUp);
        if (online && next != nullptr) {
            // The league-up takes over the auto-hide choice, so a level-up that closes by itself
            // is followed by a league-up that does too.
            next->SetLeagueUpData(leagueIndex, leagueBonus, shouldAutoHide);
            Show(Screens::LeagueUp);
            // The close event below is not sent yet. It follows when the league-up popup runs this
            // same method and gets past the check for the level-up screen.
            return;
        }
        // Offline the league-up waits for the lobby online rather than being skipped.
        if (!online) {
            ShowLeagueUpLater(leagueIndex, leagueBonus);
        }
    }
    // Ends the chain for a plain level-up, for a league-up, and for a level-up whose league popup
    // is postponed or not in the scene.
    PopupMenuBase::GoBack();
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::OnLevelUpClosed);
    GameAnalytics::SendFtue(Ftue::Lobby_levelup_close);
}
