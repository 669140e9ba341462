// The session commands of the lobby interpreter: the sign-in answers, the running table, the games list,
// the version check and the server's refusals and logouts.

#include "net/LobbyServerResponse.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/GameBetData.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/LobbyModel.h"
#include "core/PlayerPrefData.h"
#include "core/PopupQueueManager.h"
#include "core/ScreenManager.h"
#include "core/UserDetails.h"
#include "engine/core/Log.h"
#include "net/LobbyBonusTime.h"
#include "net/LobbyServerRequest.h"
#include "net/SessionBalance.h"
#include "net/SocketCommunicationBase.h"
#include "net/SocketManager.h"
#include "net/WireGrammar.h"

namespace {

using WG = WireGrammar;
using Items = std::vector<std::string_view>;

// The loader waits on the update dialog alone: back never leaves it with nothing on screen, and the dialog
// comes back after "Update Now" has opened the store, since the game goes on only by an answer to it.
void ShowUpdateDialog(const std::string& message, bool required)
{
    PopupQueueManager* popups = PopupQueueManager::Existing();
    if (popups == nullptr) {
        eng::Log::Warning("No popup queue for the dialog: " + message);
        return;
    }
    auto updateNow = [message, required] {
        if (GameManager* manager = GameManager::Instance()) {
            manager->OpenAppStore();
        }
        ShowUpdateDialog(message, required);
    };
    std::function<void()> remindMeLater;
    if (!required) {
        remindMeLater = [] {
            if (GameManager* manager = GameManager::Instance()) {
                manager->SetGameState(GameManager::GameState::Login);
            }
        };
    }
    popups->SetPopup("", "UPDATE AVAILABLE", message, "Update Now", required ? "" : "Remind Me Later",
                     std::move(updateNow), std::move(remindMeLater), 0.0f, false);
    // Asked by the launch's version check it goes with the launch; asked again by a later sign-in (a resumed
    // session at a table or the slot machine) it is the session's and follows the player.
    const GameManager* manager = GameManager::Existing();
    const bool atLaunch = manager == nullptr || manager->LoadedSceneName() == GameManager::SceneLaunch;
    popups->SetOwner(message, atLaunch ? PopupWindow::Owner::Launch : PopupWindow::Owner::Session);
    popups->SetBackRule(message, required ? PopupWindow::BackRule::Kept : PopupWindow::BackRule::ActsAsSecondButton);
}

} // namespace

// Where the two sign-in answers keep their fields (positions in section 1's ',' fields).
struct LobbyServerResponse::SignInLayout {
    bool isGuest;
    std::size_t bonusChips;
    std::size_t bonusCoins;
    std::size_t bonusKind;
    std::size_t bonusTimer;
    std::size_t refCode;
    std::size_t refereeChips;
    std::size_t leaderboard;
};

bool LobbyServerResponse::OnFBSignIn(std::string_view line)
{
    static constexpr SignInLayout layout{false, 6, 7, 9, 10, 15, 16, 20};
    return HandleSignIn(line, layout);
}

bool LobbyServerResponse::OnGuestLoginSuccess(std::string_view line)
{
    static constexpr SignInLayout layout{true, 7, 8, 9, 10, 17, 18, 22};
    return HandleSignIn(line, layout);
}

bool LobbyServerResponse::HandleSignIn(std::string_view line, const SignInLayout& layout)
{
    try {
        return ReadSignIn(line, layout);
    } catch (const WireGrammar::Error&) {
        // An answer that cannot be read signs no one in: without this the player would wait on the
        // loading screen for good.
        eng::Log::Error("The sign-in answer could not be read; the sign-in failed");
        SignInFailed();
        throw;
    }
}

void LobbyServerResponse::SignInFailed()
{
    if (LobbyServerRequest* lobby = Lobby()) {
        lobby->CloseSocketConnection();
    }
    if (GameManager* manager = Manager()) {
        manager->SetGameState(GameManager::GameState::Disconnected);
    }
}

bool LobbyServerResponse::ReadSignIn(std::string_view line, const SignInLayout& layout)
{
    const Items sections = WG::Split(WG::Payload(WG::SplitLine(line)), '*');
    const Items fields = WG::Split(WG::Field(sections, 1), ',');
    // An answer cut short fails here, before anything is acknowledged or applied.
    (void)WG::Field(fields, layout.leaderboard);
    UserDetails& user = User();

    // The acknowledgement carries the user code stored before this answer.
    if (LobbyServerRequest* lobby = Lobby()) {
        lobby->LoginAcknowledge();
        // The player is signed in on this connection from here on: what this answer owes can be collected.
        if (lobby->IsOpen()) {
            lobby->MarkSessionReady();
        }
    }

    const std::string_view name = ValueAt(fields, 0);
    const std::string_view session = ValueAt(fields, 1);
    const std::int64_t chips = WG::Amount(ValueAt(fields, 3));
    const std::int64_t coins = WG::Amount(ValueAt(fields, 4));
    const std::string_view userCode = ValueAt(fields, 5);

    user.Name(name);
    user.UserCode(userCode);
    SessionBalance::SessionStarted(chips);
    user.Coins(coins);
    if (layout.isGuest) {
        user.SetGuestId(ValueAt(fields, 6));
    }
    // A session the server already knows keeps the id the client resumed it with.
    if (user.sessionId != session || user.loginAckSessionId == "NA") {
        user.loginAckSessionId = std::string(session);
    }
    user.StoreBalances();
    Raise(CustomEventManager::CustomEvents::UpdateHudDetails);

    if (layout.isGuest) {
        Data().socialConvertionChips = WG::Amount(ValueAt(fields, 15));
    }

    const std::int32_t bonusChips = WG::FloatInt(ValueAt(fields, layout.bonusChips));
    const std::int32_t bonusCoins = WG::FloatInt(ValueAt(fields, layout.bonusCoins));
    const std::string_view kind = ValueAt(fields, layout.bonusKind);
    LobbyModel& lobbyModel = LobbyModel::Instance();
    std::vector<LobbyModel::BonusData> owed;
    if (kind == "WB") {
        owed.emplace_back(LobbyModel::BonusType::Welcome, bonusChips, bonusCoins);
    } else if (bonusChips > 0 || bonusCoins > 0) {
        const auto type = kind == "DFB" ? LobbyModel::BonusType::Daily : LobbyModel::BonusType::Hourly;
        owed.emplace_back(type, bonusChips, bonusCoins);
    }

    const Items leaderboard = WG::Split(WG::Field(fields, layout.leaderboard), ':');
    const std::string_view rank = WG::Field(leaderboard, 1);
    if (WG::TrimBlanks(rank) != "0") {
        const std::int32_t lbChips = WG::FloatInt(WG::Field(leaderboard, 2));
        const std::int32_t lbCoins = WG::FloatInt(WG::Field(leaderboard, 3));
        owed.emplace_back(LobbyModel::BonusType::Leaderboard, lbChips, lbCoins, WG::Int(rank));
    }
    // A sign-in again in the same run (back online, after a drop) says anew what is owed.
    lobbyModel.ReplaceSignInBonuses(owed);

    const Items timer = WG::Split(WG::Field(fields, layout.bonusTimer), ':');
    const std::string_view firstNumber = WG::TrimBlanks(WG::Field(timer, 1));
    if (layout.isGuest && !firstNumber.empty() && firstNumber.front() == '-') {
        user.remaingTime = 0.0f;
    } else {
        user.remaingTime = LobbyBonusTime::Seconds(firstNumber, WG::Field(timer, 2), WG::Field(timer, 3));
    }
    // The lobby's time wins over a countdown still running from before (an earlier session).
    user.isBonusTimeFromServer = true;
    Raise(CustomEventManager::CustomEvents::UpdateBonusTimer);

    user.refCode = std::string(ValueAt(fields, layout.refCode));
    user.refereeChips = WG::Int(ValueAt(fields, layout.refereeChips));

    if (ScreenManager* screens = ScreenManager::Instance();
        screens != nullptr && screens->ActiveScreen() == ScreenManager::UIScreens::FetchingDataScreen) {
        screens->GoBack();
        lobbyModel.ShowPendingBonus();
    } else if (LoadedScene() == GameManager::SceneLobby) {
        // Signed in again from the lobby: its bonuses open there, after any popup on screen.
        lobbyModel.ShowPendingBonus();
    }

    if (!layout.isGuest && user.fbId.size() > 2) {
        user.AvatarID(0);
        if (LobbyServerRequest* lobby = Lobby()) {
            lobby->ChangePicture();
        }
    }

    Data().isAmateurEnabled = WG::Keyed(fields, "Amateur") == "Enable";
    // A sign-in made in the lobby (a Facebook link, a cancelled link, a logout) ends where a resumed
    // session does; left at Login, the next return from a pause would sign in again on this connection.
    if (GameManager* manager = Manager(); manager != nullptr && manager->GetGameState() == GameManager::GameState::Login &&
                                          manager->LoadedSceneName() == GameManager::SceneLobby) {
        manager->SetGameState(GameManager::GameState::MainMenu);
    }
    CatchUpOnSession(true);
    if (layout.isGuest) {
        Raise(CustomEventManager::CustomEvents::ChangeAvatar);
    }
    return true;
}

bool LobbyServerResponse::OnInvalidLogin(std::string_view)
{
    SignInFailed();
    return true;
}

bool LobbyServerResponse::OnLoginAck(std::string_view line)
{
    std::string_view payload = WG::Payload(WG::SplitLine(line));
    while (!payload.empty() && payload.back() == '$') {
        payload.remove_suffix(1);
    }
    const Items entries = WG::Split(payload, '$');
    UserDetails& user = User();
    bool isRejoin = false;
    if (entries.empty() || entries.front().empty()) {
        user.roundNumber = 0;
    } else {
        const Items fields = WG::Split(entries.back(), ',');
        user.gameId = std::string(ValueAt(fields, 0));
        user.gameDefId = std::string(ValueAt(fields, 1));
        const std::string_view game = ValueAt(fields, 2);
        GameManager* manager = Manager();
        if (manager != nullptr) {
            if (game == "SixDice") {
                manager->CurrentGameType(GameManager::GameType::SixDice);
            } else if (game == "CommonTimerDicePoker" || game == "DicePoker") {
                manager->CurrentGameType(GameManager::GameType::DicePoker);
            } else if (game == "Inbetween") {
                manager->CurrentGameType(GameManager::GameType::Inbetween);
            }
        }
        user.tableId = std::string(ValueAt(fields, 3));
        user.roundNumber = PlayerPrefData::GetIntValue(PlayerPrefData::RoundNumber, 0);
        isRejoin = true;
    }
    if (GameManager* manager = Manager()) {
        manager->isRejoin = isRejoin;
        if (!manager->isAutoLogin) {
            manager->LoadScenePostLogin();
        }
    }
    return true;
}

bool LobbyServerResponse::OnGamesData(std::string_view line)
{
    const Items sections = WG::Split(WG::Payload(WG::SplitLine(line)), '*');
    const Items games = WG::Split(WG::Field(sections, 1), '^');
    const Items servers = WG::Split(WG::Field(sections, 2), '$');
    GameData& data = Data();
    UserDetails& user = User();

    data.gameBetData.clear();
    for (std::size_t j = 0; j < games.size(); ++j) {
        const std::string_view entry = games[j];
        const std::size_t at = entry.find('@');
        const std::string_view name = entry.substr(0, at);
        if (name == "Slots") {
            if (at == std::string_view::npos) {
                throw WG::Error("Slots entry without '@'");
            }
            if (Services().readSlotsGamesEntry) {
                Services().readSlotsGamesEntry(entry.substr(at + 1));
            }
            continue;
        }
        const Items parts = WG::Split(entry, '@');
        const Items levels = WG::Split(WG::Field(parts, 1), '$');
        // The table server of a game is the server entry at the game's own position.
        const Items server = WG::Split(WG::Field(servers, j), ',');
        const std::string_view port = WG::Keyed(server, "port");
        const std::string_view address = WG::Keyed(server, "address");
        std::vector<GameBetData> betLevels;
        for (std::string_view level : levels) {
            if (level.empty() || port == "NA") {
                continue;
            }
            GameBetData betData(name, port, address, level);
            if (!betData.HasValidTableServer()) {
                eng::Log::Warning("Skipping bet level " + std::to_string(betData.gdid) + " of " + std::string(name) +
                                  ": no usable table server (" + std::string(address) + ":" + std::string(port) + ")");
                continue;
            }
            betLevels.push_back(std::move(betData));
        }
        const GameManager::GameType type = GameBetData::GetGameType(name);
        if (type != GameManager::GameType::None) {
            data.gameBetData[type] = std::move(betLevels);
        }
    }

    // A games list that follows a known session (a resume) catches up on reports that were lost with the
    // previous connection. Offline lists are simulated: nothing would reach a server.
    const GameManager* manager = Manager();
    const bool isOnline = manager == nullptr || manager->isOnline;
    if (user.sessionId != "NA" && isOnline) {
        CatchUpOnSession(false);
    }

    if (user.sessionId == "NA") {
        user.sessionId = std::string(WG::Positional(WG::Field(sections, 0)));
    }
    eng::Log::Info(std::string(SessionLogPrefix) + SocketCommunicationBase::MaskSecret(user.sessionId));
    return true;
}

bool LobbyServerResponse::OnVersionUpgrade(std::string_view line)
{
    const std::string_view payload = WG::Payload(WG::SplitLine(line));
    if (payload.empty()) {
        return true;
    }
    const Items items = WG::Split(payload, ':');
    if (EqualsIgnoreCase(items.front(), "NO")) {
        GameManager* manager = Manager();
        // A resumed session is done here, and a sign-in the player starts himself waits for him; any other
        // sign-in is timed again by its request.
        if (LobbyServerRequest* lobby = Lobby();
            lobby != nullptr && manager != nullptr && (manager->isLoggingInWithSID || !manager->isAutoLogin)) {
            lobby->EndSignInWait();
        }
        if (manager != nullptr) {
            manager->SetGameState(GameManager::GameState::Login);
        }
        return true;
    }
    if (items.size() < 3) {
        return true;
    }
    // The update dialog waits for the player, however long; its "Remind Me Later" signs in and is timed.
    // A required update is the lobby's last word: its close is shown through the dialog, not retried.
    const bool required = EqualsIgnoreCase(items[1], "TRUE");
    if (LobbyServerRequest* lobby = Lobby()) {
        lobby->EndSignInWait();
        if (required) {
            lobby->ExplainEnd(VersionUpgrade);
        }
    }
    std::string message(items[2]);
    for (char& c : message) {
        if (c == '~') {
            c = '\n';
        }
    }
    ShowUpdateDialog(message, required);
    return true;
}

bool LobbyServerResponse::OnLogout(std::string_view line)
{
    Data().logoutType = std::string(WG::Payload(WG::SplitLine(line)));
    User().sessionId = "NA";
    if (LobbyServerRequest* lobby = Lobby()) {
        lobby->ExplainEnd(Logout);
        lobby->CloseSocketConnection();
    }
    GameManager* manager = Manager();
    if (manager != nullptr) {
        const GameManager::GameType type = manager->CurrentGameType();
        if (type != GameManager::GameType::None && type != GameManager::GameType::Slots) {
            if (SocketCommunicationBase* table = SocketManager::Instance().GetGameSocket(type)) {
                table->CloseSocketConnection();
            }
        }
        manager->SetGameState(GameManager::GameState::SessionExpired);
    }
    return true;
}
