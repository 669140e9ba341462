#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CustomEventManager.h"
#include "core/ScreenManager.h"
#include "engine/services/StoreService.h"
#include "net/LobbyDealerEntry.h"
#include "net/LobbyLeagueEntry.h"
#include "net/ServerResponseBase.h"

class GameData;
class GameManager;
class LobbyServerRequest;
class UserDetails;

// The interpreter of every line the lobby server sends (and of the lines offline play simulates): it writes
// the models, moves the game state, queues dialogs, sends the follow-up requests and finally raises
// ResponseReceivedFromLobby with the command word.
//
// Contract: a handling that meets a missing or malformed field throws WireGrammar::Error; whatever it set
// before stays, no end event is raised, and the caller (the connection's line pump) logs and drops the line.
// Main thread only. The interpreter keeps no state of its own: everything goes into the models.
//
// The screens and services of later layers (store, advertisements, level-up and bonus popups, the dealer
// popup, Slots) are reached through Services(): each hook is optional and an unset one does nothing, so
// the interpreter runs alone in tests and before those layers exist.
class LobbyServerResponse : public ServerResponseBase {
public:
    struct Hooks {
        // Store component: report every unconfirmed purchase to the lobby again (with `oneAtATime` only
        // while no report is on its way); clear the report-on-its-way flag; confirm the first unconfirmed
        // purchase of a store product id (removing it from the pending list); start the store with
        // GameData::iapProductIds. The clear is told whether the answer refused the report, and the pack it names.
        std::function<void(bool oneAtATime)> reportPendingPurchases;
        std::function<void(bool refused, const std::string& productId)> clearPurchaseReportInProgress;
        // True when a pending purchase of the product was confirmed.
        std::function<bool(const std::string& storeProductId)> confirmPurchase;
        std::function<void()> startStore;
        // Advertisement manager: start with GameData's ad orders; write the video reports that wait for
        // a connection.
        std::function<void()> startAdManager;
        std::function<void()> reportPendingVideos;
        // The lobby answered the oldest video report on its way.
        std::function<void()> videoReportAcknowledged;
        // Level-up popup: fill it (reward chips, league index, league bonus, auto-hide) and show screen
        // LevelUp, once no popup that holds a reward or an announcement is on screen.
        std::function<void(std::int32_t chips, std::int32_t leagueIndex, std::int32_t leagueBonus, bool autoHide)>
            fillLevelUpPopup;
        // The dealer popup's record of the default dealer's id.
        std::function<void(std::int32_t dealerId)> setDefaultDealerId;
        // Analytics: set the user id after the league table.
        std::function<void()> setAnalyticsUserId;
        // Slots: the games list's Slots entry (the text after "Slots@"), a Slots command with its payload,
        // and bought chips for the slot screen. The first two may throw WireGrammar::Error.
        std::function<void(std::string_view entry)> readSlotsGamesEntry;
        std::function<void(std::string_view command, std::string_view payload)> readSlotsCommand;
        std::function<void(std::int64_t chips)> addSlotsChips;
        // A Slots answer line that arrives away from the machine: not read, it only settles what a spin left
        // while it waited still owes.
        std::function<void(std::string_view command)> settleSlotsAnswer;
    };

    static constexpr std::string_view SessionLogPrefix = "Session id is    : ";

    LobbyServerResponse() = default;

    void ProcessResponse(const std::string& line) override;

    // The hooks every lobby interpreter uses; later layers set theirs once at start-up.
    static Hooks& Services();

private:
    // A handling returns false when the line ends without the end event.
    using Handler = bool (LobbyServerResponse::*)(std::string_view line);
    struct Route {
        std::string_view command;
        Handler handler;
    };
    // In the order the table was written; where a command word appears twice, the first route wins.
    static const std::vector<Route>& Routes();
    // The handler of a command word (hashed on the whole word) and the end event's argument list, built
    // once per route; null for a word no route handles.
    struct Dispatch {
        Handler handler;
        CustomEventManager::Args endEvent;
    };
    static const Dispatch* FindDispatch(std::string_view command);

    // The two sign-in answers share one layout that differs in a few positions.
    struct SignInLayout;
    bool HandleSignIn(std::string_view line, const SignInLayout& layout);
    bool ReadSignIn(std::string_view line, const SignInLayout& layout);
    // The lobby connection closes and the game state becomes Disconnected: the "NETWORK" dialog offers RETRY.
    static void SignInFailed();

    // Session (LobbyServerResponseSession.cpp).
    bool OnFBSignIn(std::string_view line);
    bool OnGuestLoginSuccess(std::string_view line);
    bool OnInvalidLogin(std::string_view line);
    bool OnLoginAck(std::string_view line);
    bool OnGamesData(std::string_view line);
    bool OnVersionUpgrade(std::string_view line);
    bool OnLogout(std::string_view line);

    // Profile and switches (LobbyServerResponseProfile.cpp).
    bool OnPlayerInfo(std::string_view line);
    bool OnUpdate(std::string_view line);
    bool OnAccountData(std::string_view line);
    bool OnReloadChips(std::string_view line);
    bool OnUserXP(std::string_view line);
    bool OnPicChange(std::string_view line);
    bool OnCoinsLimit(std::string_view line);
    bool OnSlide(std::string_view line);
    bool OnRefreshToken(std::string_view line);
    bool OnUXSwitch(std::string_view line);
    bool OnAdRotator(std::string_view line);
    bool OnSplashSwitch(std::string_view line);
    bool OnGamesOrder(std::string_view line);
    bool OnAmateurLB(std::string_view line);
    bool OnNothing(std::string_view line);

    // Rewards (LobbyServerResponseRewards.cpp).
    bool OnGrabBonusAck(std::string_view line);
    bool OnDeliverBns(std::string_view line);
    bool OnClaimRefereeBonusAck(std::string_view line);
    bool OnReferralBonus(std::string_view line);
    bool OnLeaderboardBonus(std::string_view line);
    bool OnClaimReferBonus(std::string_view line);
    bool OnReferCodeAck(std::string_view line);
    bool OnLevelUp(std::string_view line);
    bool OnLeagueData(std::string_view line);

    // Catalogues (LobbyServerResponseCatalogues.cpp).
    bool OnGifts(std::string_view line);
    bool OnAnimatedGifts(std::string_view line);
    bool OnDealerData(std::string_view line);
    bool OnChatMessages(std::string_view line);
    bool OnRateUs(std::string_view line);
    bool OnCartData(std::string_view line);
    bool OnSale(std::string_view line);
    bool OnSaleValue(std::string_view line);

    // Store, video, advertisements, leaderboards, Slots (LobbyServerResponseStore.cpp).
    bool OnIAPProductIds(std::string_view line);
    bool OnIAPUpdateAck(std::string_view line);
    bool OnIAPStatus(std::string_view line);
    bool OnWatchVideoAck(std::string_view line);
    bool OnVideoRewardChips(std::string_view line);
    bool OnAdsSwitch(std::string_view line);
    bool OnLeaderboardAck(std::string_view line);
    bool OnLeaderboardEnd(std::string_view line);
    bool OnLeaderboardReward(std::string_view line);
    bool OnAmateurLeaderboardReward(std::string_view line);
    bool OnSlots(std::string_view line);

    // A key:value field's value by position.
    static std::string_view ValueAt(const std::vector<std::string_view>& fields, std::size_t index);
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);

    // Shared reach into the models and the layers around the interpreter.
    static UserDetails& User();
    static GameData& Data();
    // The game manager, or null when none runs (bare tests).
    static GameManager* Manager();
    // The current lobby connection, or null.
    static LobbyServerRequest* Lobby();
    static void Raise(CustomEventManager::CustomEvents e, CustomEventManager::Args args = {});
    static std::string LoadedScene();
    // Queues a dialog; logged and dropped when no popup queue runs.
    static void Dialog(std::string title, std::string message, std::string button1, std::function<void()> action1,
                       std::string button2 = "", std::function<void()> action2 = nullptr);
    static void Toast(float seconds, std::string message);
    static void ShowScreen(ScreenManager::UIScreens screen);
    // Pause ends when the purchase sheet or video it stood for has been answered.
    static void LeavePause();
    // Every unconfirmed purchase reported again; with `oneAtATime` only while no report is on its way.
    static void ReportPendingPurchases(bool oneAtATime);
    // A sign-in answer (signedIn) or a resumed session's games list: the connection now carries the
    // player's session, and the reports still waiting go out on it.
    static void CatchUpOnSession(bool signedIn);
};
