#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class UIScreen;

// The registry of the loaded scenes' screens by id: shows one screen at a time of each kind, keeps a back
// stack of full screens and one of popups, and turns the device's back key into "back" for the active
// screen. One copy lives for the whole run; it records itself when created and is never made on demand.
class ScreenManager : public eng::Component {
public:
    enum class UIScreens : std::int32_t {
        NONE = 0, Splash = 1, Login = 2, MainMenu = 3, Lobby = 4, GameUI = 5, Settings = 6, GameInfo = 7,
        HowToPlay = 8, TableHelp = 9, ChangeDice = 10, ChangeDealer = 11, Gift = 12, Shop = 13,
        LinkAccount = 14, RateUs = 15, FreeChips = 16, Bonus = 17, Leaderboard = 18, AddFriend = 19,
        VideoReward = 20, LeaderboardResult = 21, Profile = 22, LevelUp = 23, LeagueUp = 24, Sale = 25,
        Chat = 26, League = 27, Stake = 28, ReportIssue = 29, FetchingDataScreen = 30, WelcomeBonus = 31,
        AdBanner = 32,
    };
    static constexpr int ScreenCount = 33;

    // The recorded screen manager, or null.
    static ScreenManager* Instance();

    void OnCreate() override;
    void OnFrame() override;

    // Registers every screen below the active objects tagged "Canvas" (inactive screens included).
    void FindAllScreens();
    void AddScreen(UIScreens scr, eng::Object& screenObj);
    // The registered object, or null when none is registered or it was destroyed with its scene.
    eng::Object* GetScreenObject(UIScreens scr) const;

    // Shows a screen: clearList empties both back stacks first; isClosing (going back) pushes nothing.
    void ShowUIScreen(UIScreens screen, bool clearList = false, bool isClosing = false);
    void GoBack();
    void BackButtonHandler();
    // True when the topmost displayed screen is a popup.
    bool checkForSalePopup() const;

    UIScreens ActiveScreen() const { return activeUIScreen; }
    UIScreen* ActiveScreenComponent() const;
    UIScreens LastFullScreen() const { return lastFullScreen; }
    UIScreens LastPopupScreen() const { return lastPopupScreen; }
    std::size_t DisplayedCount() const { return activeDisplayedScreens.size(); }

    static std::string_view ScreenName(UIScreens screen);
    // A screen id from its name or its number; nullopt for anything else.
    static std::optional<UIScreens> ParseScreen(std::string_view text);

private:
    UIScreen* ScreenOf(UIScreens scr) const;
    static UIScreens Pop(std::vector<UIScreens>& stack);
    void RemoveTopDisplayed(UIScreen& top);

    std::vector<UIScreens> queuedScreens;
    std::vector<eng::Ref<UIScreen>> activeDisplayedScreens;
    std::map<UIScreens, eng::Ref<eng::Object>> screenDict;
    std::vector<UIScreens> queuedPopupScreens;
    UIScreens lastFullScreen = UIScreens::NONE;
    UIScreens lastPopupScreen = UIScreens::NONE;
    UIScreens activeUIScreen = UIScreens::NONE;
};
