// The header bar's taps: the icons to the other lobby screens, the reload, the online switch and the
// developer panel.

#include "lobby/HudUI.h"

#include "core/AudioManager.h"
#include "core/GameAnalytics.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "lobby/BonusUI.h"
#include "lobby/TimedBonus.h"
#include "net/LobbyServerRequest.h"
#include "net/LobbySession.h"
#include "net/SessionBalance.h"
#include "net/ServerResponseBase.h"
#include "core/CustomEventManager.h"
#include "net/SocketManager.h"
#include "net/WireGrammar.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace {

using Screens = ScreenManager::UIScreens;
using Fb = FirebaseManager::EventName;
using Ftue = FtueManager::EventName;

// One icon of the bar: the screen it opens and the events it logs.
struct Icon {
    std::string_view button;
    Screens screen;
    // An empty event or ftue sends nothing for that icon, each independently of the other.
    std::optional<Fb> event;
    std::optional<Ftue> ftue;
};

// OnClick takes the first row whose name matches exactly, so names must stay unique. Two buttons
// may share a screen: League and HeaderLeague both open the league screen and log the same event,
// but send different ftue events.
const std::array<Icon, 11> Icons = {{
    {"PlayerProfileButton", Screens::Profile, Fb::Lobby_profile_icon, Ftue::Lobby_profile_click},
    {"AddChips", Screens::Shop, Fb::Lobby_buy_button, Ftue::Lobby_Buy_btn},
    {"AddCoins", Screens::Shop, std::nullopt, std::nullopt},
    {"Sale", Screens::Sale, std::nullopt, std::nullopt},
    {"SettingButton", Screens::Settings, Fb::Lobby_settings_icon, Ftue::Lobby_settings_bnt_click},
    {"League", Screens::League, Fb::Lobby_leagues_icon, Ftue::Lobby_footer_league_btn_click},
    {"HeaderLeague", Screens::League, Fb::Lobby_leagues_icon, Ftue::Lobby_league_btn_click},
    {"Leaderboard", Screens::Leaderboard, Fb::Lobby_LB_icon, Ftue::Lobby_footer_LB_btn_click},
    {"AddFriend", Screens::AddFriend, Fb::Lobby_add_friend_icon, Ftue::Lobby_footer_Addfriend_btn_click},
    {"Facebook", Screens::LinkAccount, Fb::Lobby_FB_icon_tap, Ftue::Lobby_footer_FB_btn_click},
    {"VideoAd", Screens::FreeChips, Fb::Lobby_free_chips_icon, Ftue::Lobby_footer_freechips_btn_click},
}};

// The {0} mark is replaced with the player's name before the line is interpreted, so it has to
// stay in the text.
constexpr const char* DeveloperLevelUpLine = "LLUP#DName:{0},NextLvl:6@LvlChBns:10000,LvlCoBns:0@LgChBns:50000,LgCoBns:0,NxtLg:3";
constexpr const char* DeveloperLeaderboardLine = "lbBonus#2:0:1100:0";

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

void InterpretLobbyLine(const std::string& line)
{
    GameManager* manager = GameManager::Existing();
    // The interpreter is an optional hook; with no manager or no hook the line is dropped.
    if (manager != nullptr && manager->services.interpretLobbyLine) {
        manager->services.interpretLobbyLine(line);
    }
}

// The socket manager keeps ownership. The pointer is null when there is no lobby socket, so
// callers test it before each use.
LobbyServerRequest* Lobby()
{
    return SocketManager::Instance().lobbySocket.get();
}

} // namespace

bool HudUI::IsDeveloperButton(std::string_view name)
{
    return name == "SetChips" || name == "CloseSetChipsPanel" || name == "LevelUp" || name == "LBBonus";
}

void HudUI::OnClick(const std::string& buttonName)
{
    for (const Icon& icon : Icons) {
        if (icon.button == buttonName) {
            // The result is ignored, so the tap's events are sent even when the screen could not
            // be shown.
            OpenScreen(icon.screen);
            if (icon.event) {
                GameAnalytics::Log(*icon.event);
            }
            if (icon.ftue) {
                GameAnalytics::SendFtue(*icon.ftue);
            }
            return;
        }
    }
    // The table is searched first, so this gate affects only names that are not icons. A setting
    // that was never stored reads as false and blocks the developer buttons.
    if (IsDeveloperButton(buttonName) && !eng::Settings::GetBool("developer.tools", false)) {
        return;
    }
    eng::Object& self = GetObject();
    if (buttonName == "DeliverBonus") {
        GameAnalytics::Log(Fb::Lobby_bonus_icon);
    } else if (buttonName == "Ad") {
        OpenInhouseAd();
    } else if (buttonName == "ReloadChips") {
        // Only offline play resets the stored user data here; the reload button's state is
        // refreshed in both cases.
        if (GameManager* manager = GameManager::Existing(); manager != nullptr && !manager->isOnline) {
            User().SetOfflineUserData(true);
            UpdateHudDetails();
        }
        EnableReloadButton();
    } else if (buttonName == "SetChips" || buttonName == "CloseSetChipsPanel") {
        if (eng::Object* panel = self.Find("SetChipsPanel")) {
            // Both names share this branch: "SetChips" shows the panel and "CloseSetChipsPanel"
            // hides it. The amounts are applied by the SetChips method, not by this tap.
            panel->SetActive(buttonName == "SetChips");
        }
    } else if (buttonName == "LevelUp") {
        std::string line = DeveloperLevelUpLine;
        // The length 3 covers exactly the characters of "{0}". If the mark were missing, find
        // would return npos and replace would throw.
        line.replace(line.find("{0}"), 3, User().Name());
        InterpretLobbyLine(line);
    } else if (buttonName == "LBBonus") {
        InterpretLobbyLine(DeveloperLeaderboardLine);
    }
}

// Moves the game between online and offline play after the player flips the switch. Both
// directions end in the same refresh of the header and the reload button, including the case where
// going online is refused.
void HudUI::OnOnlineToggle(bool isOn)
{
    GameManager* manager = GameManager::Existing();
    if (manager == nullptr) {
        return;
    }
    manager->CurrentGameType(GameManager::GameType::None);
    // A missing reachability hook counts as reachable, so the switch still works when none is
    // installed.
    const bool reachable = !manager->services.isNetworkReachable || manager->services.isNetworkReachable();
    if (isOn) {
        GameAnalytics::Log(Fb::Lobby_offline_to_online);
        GameAnalytics::SendFtue(Ftue::Lobby_offline_to_online);
        if (reachable && !manager->isOnline) {
            // Both flags are set before the launch scene is loaded, so whatever runs from the load
            // on already sees online play.
            manager->isUserOptedOffline = false;
            manager->isOnline = true;
            manager->LoadScene(GameManager::SceneLaunch);
        } else if (!reachable) {
            if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
                popups->SetPopup(2.0f, "No internet connection", "DISCONNECTION");
            }
            // Puts the switch back without triggering this handler again; a plain change would be
            // handled as the player choosing offline.
            SetOnlineSwitch(false);
        }
    } else {
        GameAnalytics::Log(Fb::Lobby_online_to_offline);
        GameAnalytics::SendFtue(Ftue::Lobby_online_to_offline);
        // The opt-out is recorded only while the network is reachable, which separates the
        // player's own choice from a lost connection. Without a network, PlayOffline below still
        // runs if the game was online.
        if (reachable && manager->isOnline) {
            manager->isUserOptedOffline = true;
            if (LobbyServerRequest* lobby = Lobby()) {
                lobby->CloseSocketConnection();
            }
        }
        if (manager->isOnline) {
            manager->PlayOffline(true);
        }
        EnableBonusTimer();
    }
    manager->isConnectionAvailablePopupShown = false;
    UpdateHudDetails();
    EnableReloadButton();
}

std::int32_t HudUI::DeveloperAmount(std::string_view text)
{
    const std::optional<std::int32_t> value = WireGrammar::TryInt(text);
    // Text that is no 32-bit integer gives 0, as "abc" or "3000000000" do. "-5" is raised to 0 and
    // "25000000" is cut to 10000000.
    return std::clamp(value.value_or(0), 0, DeveloperBalanceCap);
}

void HudUI::SetChips()
{
    // Checked here as well because this public method can be called without passing OnClick's
    // developer gate.
    if (!eng::Settings::GetBool("developer.tools", false)) {
        return;
    }
    const std::int32_t chipAmount = DeveloperAmount(inputChips ? inputChips->GetText() : std::string());
    const std::int32_t coinAmount = DeveloperAmount(inputCoins ? inputCoins->GetText() : std::string());
    GameManager* manager = GameManager::Existing();
    // Online, the amounts are only requested from the lobby and the local balance is left alone,
    // even when there is no socket to ask. Offline they are written directly, and the event then
    // tells listeners to refresh.
    if (manager != nullptr && manager->isOnline) {
        if (LobbyServerRequest* lobby = Lobby()) {
            lobby->ReloadChips(chipAmount, coinAmount, "guest");
        }
        return;
    }
    User().Chips(chipAmount);
    User().Coins(coinAmount);
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::UpdateHudDetails);
}

void HudUI::ClaimBonusFromLogin(std::int64_t bonusChips, std::int32_t bonusCoins)
{
    if (GameManager* manager = GameManager::Existing(); manager != nullptr && manager->services.playEffect) {
        manager->services.playEffect(BonusUI::CollectSound);
    }
    // Credited only once the lobby hears of the collect, and taken back should it never answer.
    LobbySession::Unheard unheard;
    // The give-back callback has to exist before the request is sent, while the credit's id is
    // known only afterwards. Both share this holder: it starts at 0 and receives the id from
    // CollectReward, which the callback reads when it runs.
    auto line = std::make_shared<SessionBalance::Id>(0);
    unheard.giveBack = [line, bonusCoins] {
        SessionBalance::GiveBackReward(*line, bonusCoins);
        CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::UpdateHudDetails);
    };
    // A request that could not be sent returns before the credit, so there is nothing to take
    // back.
    if (!LobbySession::SendAwaited(ServerResponseBase::GrabBonusAck, BonusUI::GrabBonusRequest, std::move(unheard))) {
        return;
    }
    *line = SessionBalance::CollectReward(bonusChips, bonusCoins);
}

void HudUI::ReloadFBCoinsAndChips()
{
    // Nothing is credited locally; without a lobby socket the call has no effect.
    if (LobbyServerRequest* lobby = Lobby()) {
        lobby->ReloadChips(100000, 50, "fb");
    }
}
