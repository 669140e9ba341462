#pragma once

#include "core/CustomEventManager.h"
#include "core/ScreenManager.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Button;
class Image;
class InputField;
class Object;
class Text;
class Toggle;
} // namespace eng
class ObjectMovementHelper;
class TimedBonus;

// The lobby's header and footer bar: the player's name, balance, level, experience bar, avatar and league
// badge, the timed-bonus button, the online switch and the icons to the other lobby screens, the sale
// offer, the rating prompt, the in-house advertisement, collected chips flying into the balance, and (with
// developer tools only) the panel that sets the balance.
//
// Contract: subscriptions live between OnShow and OnHide. An icon whose screen is not registered in the
// running scene logs one line and does nothing, so it starts working when its screen lands. Setting the
// online switch at the first frame does not count as the player's change.
class HudUI : public eng::Component {
public:
    static constexpr const char* BonusPrefix = "BONUS IN\n";
    static constexpr std::int64_t ReloadLimit = 500000;
    static constexpr std::int32_t DeveloperBalanceCap = 10000000;
    static constexpr float TooltipSeconds = 5.0f;
    static constexpr float FlightSeconds = 0.8f;
    static constexpr const char* WinInfoKey = "GameWinInfo";
    static constexpr const char* RateUsShownKey = "DayFirstRateusShown";
    static constexpr const char* NotAvailable = "NA";

    HudUI();
    ~HudUI() override;

    // "rewardCollectionObj", "inputChips" and "inputCoins" references; "DaysToPrompt".
    void ReadProperties(eng::Properties& properties) override;
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnShow() override;
    void OnHide() override;
    void OnFrame() override;

    void UpdateHudDetails(const CustomEventManager::Args& args = {});
    void UpdateAvatar(const CustomEventManager::Args& args = {});
    // The header's league badge in the colour of the player's league (1 to 7; others take the nearest).
    void ShowLeagueBadge(std::int32_t leagueNumber);
    static eng::Color LeagueBadgeColor(std::int32_t leagueNumber);
    void EnableReloadButton();
    void EnableFooterIcons();
    void EnableFacebookIcon(bool isEnabled);
    void EnableBonusTimer();
    void OnBonusTimerEnd();
    void OnClick(const std::string& buttonName);
    void OnOnlineToggle(bool isOn);
    void ShowLevelUp();
    void showRateuspopUp();
    void ShowRateus();
    void ShowRewardCollection(const CustomEventManager::Args& args);
    void RollUserChips(std::int64_t from, std::int64_t to, float duration);
    void DisableOfflineTooltip();
    // The developer panel's confirm.
    void SetChips();
    void ClaimBonusFromLogin(std::int64_t bonusChips, std::int32_t bonusCoins);
    void ReloadFBCoinsAndChips();
    void SetInhouseAd();

    // Shows a screen when the running scene registers one; otherwise logs one line and does nothing.
    static bool OpenScreen(ScreenManager::UIScreens screen);
    static bool OpenScreenPossible(ScreenManager::UIScreens screen);
    // The sale icon's rule.
    static bool IsSaleShown(bool online, bool hasSale, std::int64_t saleLimit, std::int64_t chips);
    // The rating rule: a stored win and a last prompt (none for "NA" or text that does not read as a date)
    // more than `days` days before `now`.
    static bool IsRateUsDue(std::string_view shown, std::string_view win, std::time_t now, std::int32_t days);
    // Local date and time as "YYYY-MM-DDTHH:MM:SS", and back; nullopt for anything else.
    static std::string DateText(std::time_t time);
    static std::optional<std::time_t> ParseDate(std::string_view text);
    // A developer panel amount: the text as a 32-bit integer (0 when it does not read as one), 0 to the cap.
    static std::int32_t DeveloperAmount(std::string_view text);

    eng::Ref<eng::Text> playerName;
    eng::Ref<eng::Text> chips;
    eng::Ref<eng::Text> level;
    eng::Ref<eng::Image> playerImage;
    eng::Ref<eng::Image> expBar;
    eng::Ref<eng::Toggle> onlineSlider;
    eng::Ref<eng::Object> goOnlineButton;
    eng::Ref<eng::Object> deliverBonus;
    eng::Ref<eng::Object> nativeAdIcon;
    std::unique_ptr<TimedBonus> timedBonus;
    ObjectMovementHelper* objectMovementHelper = nullptr;
    eng::Ref<eng::Object> rewardCollectionObj;
    std::int32_t DaysToPrompt = 3;
    eng::Ref<eng::InputField> inputChips;
    eng::Ref<eng::InputField> inputCoins;

private:
    void Subscribe(bool add);
    void OnLobbyResponse(const CustomEventManager::Args& args);
    void OnFacebookPic(const CustomEventManager::Args& args);
    void OnConnectionIsBack(const CustomEventManager::Args& args);
    void OnReloadLobbyGames(const CustomEventManager::Args& args);
    void OnShowXPOnLobby(const CustomEventManager::Args& args);
    void OnScreenChanged(const CustomEventManager::Args& args);
    void OnUpdateBonusTimer(const CustomEventManager::Args& args);
    void MakeTimedBonus();
    // Runs the action now when a popup it opens can be seen and used (the main menu is the active screen and
    // no loading panel covers it), else once that holds; waiting actions run in the order they came.
    void WhenMainMenuShown(std::function<void()> action);
    void RunWaitingActions();
    static bool PopupsCanShow();
    // Sets the online switch without its change reaction.
    void SetOnlineSwitch(bool isOn);
    void ShowSwitchKnob(bool isOn);
    void WireButtons();
    void ShowOfflineTooltip();
    void ShowFacebookPicture();
    void ChooseInhouseAd();
    eng::Routine DownloadAdIcons();
    void OpenInhouseAd();
    static bool IsDeveloperButton(std::string_view name);

    bool subscribed = false;
    std::vector<std::function<void()>> waitingForMainMenu;
    int tooltipInvoke = 0;
    int xpInvoke = 0;
    // The downloaded pictures of the current in-house entry (sprite names; empty until downloaded).
    std::string adLogoSprite;
    std::string adBannerSprite;
};
