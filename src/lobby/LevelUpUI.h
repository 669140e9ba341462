#pragma once

#include "core/PopupMenuBase.h"
#include "core/TimerRef.h"
#include "social/Social.h"

#include <cstdint>
#include <string>

// One popup class for three screens, told apart by thisScreen: LevelUp (a level reached, with its reward
// chips), LeagueUp (a new league reached, with its bonuses) and WelcomeBonus (a new player's welcome into
// the first league, with the welcome chips).
//
// Contract: a level-up that reached a new league opens the league-up popup when it closes (online only); a
// league-up popup never chains. A level-up waits while another reward or announcement popup is on screen, so
// each one of a burst is shown, with its own level and league. A welcome popup hidden before its chips were
// credited gives its bonus back to the lobby model's queue; a level-up or league-up hidden without its close
// (replaced, or gone with its scene), or a league-up its level-up could not chain into offline, waits for
// the lobby online as a bonus does. The auto-hide timer is released on every way the popup closes, and its end
// never reaches a popup that is gone. The welcome chips are credited once, when the welcome popup closes
// online.
class LevelUpUI : public PopupMenuBase {
public:
    static constexpr float AutoHideSeconds = 4.0f;
    static constexpr const char* WelcomeChipsPath = "PopupBG/Content/ChipsBG/Chips";

    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroyed() override;
    void OnClick(const std::string& name) override;
    void GoBack() override;

    // A level reached: its reward chips (coins are not shown), the 0-based league index reached with it
    // (-1: none) and that league's bonus chips.
    void SetLevelUpData(std::int32_t chips, std::int32_t coins, std::int32_t newLeagueIndex, std::int32_t newLeagueBonus,
                        bool autoHide);
    // The same for a level given (one that waited shows the level it announced, not the player's latest).
    void FillLevel(std::int32_t level, std::int32_t chips, std::int32_t newLeagueIndex, std::int32_t newLeagueBonus,
                   bool autoHide);
    // The league-up or welcome popup of the league at 0-based index (outside the table: nothing is filled).
    void SetLeagueUpData(std::int32_t index, std::int64_t bonusChips, bool autoHide);
    void StartTimer(bool autoHide);

    // Points the interpreter's level-up hook and the lobby model's welcome presenter at the popups of the
    // running scene.
    static void Wire();
    // The popup registered under that screen in the running scene, or null.
    static LevelUpUI* Existing(ScreenManager::UIScreens screen);

    std::int32_t leagueIndex = -1;
    std::int64_t leagueBonus = 0;
    bool shouldAutoHide = false;

private:
    void ReleaseTimer();
    // The announcement on screen went without its close: it waits to be shown again in the lobby.
    void GiveBackAnnouncement();
    static void ShowLeagueUpLater(std::int32_t index, std::int64_t bonusChips);
    // A share button of the level-up or league-up popup: the Facebook share carries the level or league
    // number as an ordinal ("12th").
    void Share(Social::Platform platform);

    TimerRef timer;
    // The welcome chips shown, credited on closing.
    std::int64_t welcomeChips = 0;
    bool welcomeCollected = true;
    // The level-up shown, and whether the player has closed the level-up or league-up on screen.
    std::int32_t shownLevel = 0;
    std::int32_t shownChips = 0;
    bool announcementClosed = true;
};
