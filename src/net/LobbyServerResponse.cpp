/*
 * Takes one lobby line at a time, picks its handler by the command word and announces when the
 * handling is done. ProcessResponse looks the word up in a table built once from Routes(), runs
 * the handler and then raises ResponseReceivedFromLobby. The other functions here are shared
 * helpers that reach the models, queue dialogs and toasts, or call the optional hooks in
 * Services(). CatchUpOnSession marks the open connection as carrying the player's session and then
 * releases the work that waited for it.
 */
#include "net/LobbyServerResponse.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "core/ScreenManager.h"
#include "engine/core/Log.h"
#include "net/LobbyServerRequest.h"
#include "net/LobbySession.h"
#include "net/SocketManager.h"
#include "net/WireGrammar.h"

namespace {

// Every lobby connection interprets its lines with this class.
[[maybe_unused]] const bool registered = [] {
    // The constant exists for its initialiser's side effect and its value is not read. Removing it
    // as unused would leave lobby connections with the base interpreter.
    LobbyServerRequest::SetResponseFactory([] { return std::make_unique<LobbyServerResponse>(); });
    return true;
}();

} // namespace

LobbyServerResponse::Hooks& LobbyServerResponse::Services()
{
    // One set serves the whole process and is built on first use, so a layer can fill its hooks
    // before an interpreter exists.
    static Hooks hooks;
    return hooks;
}

const std::vector<LobbyServerResponse::Route>& LobbyServerResponse::Routes()
{
    using R = LobbyServerResponse;
    // Several words may share a handler: OnCartData serves two and OnSlots four. A word routed to
    // OnNothing changes no model but still raises the end event. A word missing from this table
    // raises the event as well, but no handler reads its payload.
    static const std::vector<Route> routes = {
        {FBSignIn, &R::OnFBSignIn},
        {GuestLoginSuccess, &R::OnGuestLoginSuccess},
        {InvalidLogin, &R::OnInvalidLogin},
        {LoginAck, &R::OnLoginAck},
        {GamesData, &R::OnGamesData},
        {PlayerInfo, &R::OnPlayerInfo},
        {Update, &R::OnUpdate},
        {AccountData, &R::OnAccountData},
        {ReloadChips, &R::OnReloadChips},
        {UserXP, &R::OnUserXP},
        {PicChange, &R::OnPicChange},
        {VersionUpgrade, &R::OnVersionUpgrade},
        {Logout, &R::OnLogout},
        {CoinsLimit, &R::OnCoinsLimit},
        {Slide, &R::OnSlide},
        {RefreshToken, &R::OnRefreshToken},
        {Pulse, &R::OnNothing},
        {FcBnsAck, &R::OnNothing},
        {UXSwitch, &R::OnUXSwitch},
        {AdRotator, &R::OnAdRotator},
        {SplashSwitch, &R::OnSplashSwitch},
        {GamesOrder, &R::OnGamesOrder},
        {AmateurLB, &R::OnAmateurLB},
        {GrabBonusAck, &R::OnGrabBonusAck},
        {DeliverBns, &R::OnDeliverBns},
        {ClaimRefereeBonus, &R::OnClaimRefereeBonusAck},
        {ReferralBonus, &R::OnReferralBonus},
        {LeaderboardBonus, &R::OnLeaderboardBonus},
        {ClaimReferBonus, &R::OnClaimReferBonus},
        {ReferCodeAck, &R::OnReferCodeAck},
        {LevelUp, &R::OnLevelUp},
        {LeagueData, &R::OnLeagueData},
        {Gifts, &R::OnGifts},
        {AnimatedGift, &R::OnAnimatedGifts},
        {DealerData, &R::OnDealerData},
        {ChatMessages, &R::OnChatMessages},
        {CartData, &R::OnCartData},
        {LatestCartData, &R::OnCartData},
        {Sale, &R::OnSale},
        {SaleValue, &R::OnSaleValue},
        {IAPIDS, &R::OnIAPProductIds},
        {IAPUpdateAck, &R::OnIAPUpdateAck},
        {IAPStatus, &R::OnIAPStatus},
        {WatchVideoAck, &R::OnWatchVideoAck},
        {VideoRewardChips, &R::OnVideoRewardChips},
        {ReportAck, &R::OnNothing},
        {RateUsAck, &R::OnNothing},
        {IapInitAck, &R::OnNothing},
        {RateUs, &R::OnRateUs},
        {AdsSwitch, &R::OnAdsSwitch},
        {LeaderboardAck, &R::OnLeaderboardAck},
        {LeaderboardEnd, &R::OnLeaderboardEnd},
        {LeaderboardRewardAck, &R::OnLeaderboardReward},
        {AmateurLeaderboardRewardAck, &R::OnAmateurLeaderboardReward},
        {SlotCards, &R::OnSlots},
        {SlotCardsResult, &R::OnSlots},
        {SlotWinAmount, &R::OnSlots},
        {FreeSpin, &R::OnSlots},
    };
    return routes;
}

const LobbyServerResponse::Dispatch* LobbyServerResponse::FindDispatch(std::string_view command)
{
    // The keys are views and own no text, so each route's command must point at characters that
    // outlive the table.
    static const std::unordered_map<std::string_view, Dispatch> byCommand = [] {
        std::unordered_map<std::string_view, Dispatch> table;
        table.reserve(Routes().size());
        for (const Route& route : Routes()) {
            // try_emplace leaves an existing key alone, which is how the first of two routes for
            // one word wins; assigning through [] would let the last one win.
            table.try_emplace(route.command, Dispatch{route.handler, {std::string(route.command)}});
        }
        return table;
    }();
    const auto found = byCommand.find(command);
    // The table does not change after it is built, so the returned pointer stays valid for later
    // calls.
    return found == byCommand.end() ? nullptr : &found->second;
}

void LobbyServerResponse::ProcessResponse(const std::string& line)
{
    // The word is a view into the line, so the line must stay unchanged while the word is in use.
    const std::string_view command = WireGrammar::SplitLine(line).command;
    // Runs ahead of the lookup, so a line with an unknown word settles the session too.
    LobbySession::Settle();
    const Dispatch* dispatch = FindDispatch(command);
    // An unknown word is not an error: listeners still receive it, and the line ends without
    // touching a handler.
    if (dispatch == nullptr) {
        Raise(CustomEventManager::CustomEvents::ResponseReceivedFromLobby, {std::string(command)});
        return;
    }
    // A handler that returns false ends the line quietly, and one that throws leaves before the
    // event is raised. The event's arguments were prepared with the route, so no string is built
    // here for each line.
    if ((this->*dispatch->handler)(line)) {
        CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::ResponseReceivedFromLobby,
                                              dispatch->endEvent);
    }
}

bool LobbyServerResponse::OnNothing(std::string_view)
{
    // Returning true is what makes ProcessResponse raise the end event.
    return true;
}

std::string_view LobbyServerResponse::ValueAt(const std::vector<std::string_view>& fields, std::size_t index)
{
    return WireGrammar::Positional(WireGrammar::Field(fields, index));
}

bool LobbyServerResponse::EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    // Folds ASCII letters only and ignores the locale: "NA" equals "na", while any other byte must
    // match exactly.
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    // Equal lengths are also what keeps b[i] in range in the loop below.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

UserDetails& LobbyServerResponse::User()
{
    return GameModelFactory::Instance().userDetails;
}

GameData& LobbyServerResponse::Data()
{
    return GameModelFactory::Instance().gameData;
}

GameManager* LobbyServerResponse::Manager()
{
    return GameManager::Instance();
}

LobbyServerRequest* LobbyServerResponse::Lobby()
{
    // The socket manager keeps ownership, so fetch the pointer anew for each use instead of
    // storing it across a reconnect.
    return SocketManager::Instance().lobbySocket.get();
}

void LobbyServerResponse::Raise(CustomEventManager::CustomEvents e, CustomEventManager::Args args)
{
    CustomEventManager::Instance().Invoke(e, args);
}

std::string LobbyServerResponse::LoadedScene()
{
    const GameManager* manager = Manager();
    // An empty name stands for no running game manager, so callers can compare it without a null
    // check.
    return manager == nullptr ? std::string() : manager->LoadedSceneName();
}

void LobbyServerResponse::Dialog(std::string title, std::string message, std::string button1,
                                 std::function<void()> action1, std::string button2, std::function<void()> action2)
{
    PopupQueueManager* popups = PopupQueueManager::Instance();
    if (popups == nullptr) {
        eng::Log::Warning("No popup queue for the dialog: " + message);
        return;
    }
    // The text is moved into SetPopup on the next statement, so the copy must be taken first;
    // SetOwner needs it to name the dialog it marks.
    const std::string shown = message;
    popups->SetPopup("", std::move(title), std::move(message), std::move(button1), std::move(button2),
                     std::move(action1), std::move(action2), 0.0f, false);
    // The lobby answered the session, not the scene it found: the answer follows the player out of a table
    // or the slot machine.
    popups->SetOwner(shown, PopupWindow::Owner::Session);
}

void LobbyServerResponse::Toast(float seconds, std::string message)
{
    PopupQueueManager* popups = PopupQueueManager::Instance();
    if (popups == nullptr) {
        eng::Log::Warning("No popup queue for the notice: " + message);
        return;
    }
    popups->SetToast(seconds, std::move(message));
}

void LobbyServerResponse::ShowScreen(ScreenManager::UIScreens screen)
{
    if (ScreenManager* screens = ScreenManager::Instance()) {
        screens->ShowUIScreen(screen);
    }
}

void LobbyServerResponse::LeavePause()
{
    GameManager* manager = Manager();
    // Outside Pause the state is left alone; restoring previousGameState there would overwrite a
    // state the game has since moved to, such as Disconnected.
    if (manager != nullptr && manager->GetGameState() == GameManager::GameState::Pause) {
        manager->SetGameState(manager->previousGameState);
    }
}

void LobbyServerResponse::CatchUpOnSession(bool signedIn)
{
    if (LobbyServerRequest* lobby = SocketManager::Instance().lobbySocket.get(); lobby != nullptr && lobby->IsOpen()) {
        // Marking comes before Resumed(), so whatever that call sends already finds HasSession()
        // true. Both are skipped when the connection is closed, but the report hooks below still
        // run.
        lobby->MarkSessionReady();
        // What waited for a live session goes out before the reports below.
        LobbySession::Resumed();
    }
    // A new sign-in reports every waiting purchase; a resumed session one at a time.
    ReportPendingPurchases(!signedIn);
    // Videos are reported after purchases. The test is needed because calling an empty
    // std::function throws std::bad_function_call.
    if (Services().reportPendingVideos) {
        Services().reportPendingVideos();
    }
}

void LobbyServerResponse::ReportPendingPurchases(bool oneAtATime)
{
    // With no store hook set nothing is reported, and the purchases are left as they are.
    if (Services().reportPendingPurchases) {
        Services().reportPendingPurchases(oneAtATime);
    }
}
