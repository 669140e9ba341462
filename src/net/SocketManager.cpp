/*
 * Owns the lobby connection and the table connections, one per game type, and turns their connects
 * and losses into game states, reconnects and dialogs. Wire hands the game manager callbacks that
 * lead here, and Step, called once per update, advances the sockets, shows a requested dialog and
 * last frees the connections put aside. Handlers react to a connect or a loss by setting the
 * GameState, which later decides between a silent resume and a dialog. A connection being replaced
 * or dropped goes through Retire, because the call that drops it may come from inside that
 * connection's own update.
 */
#include "net/SocketManager.h"

#include "core/SharedObjectSlot.h"
#include "net/LobbySession.h"

#include <algorithm>
#include <limits>

#include "core/CustomEventManager.h"
#include "core/GameBetData.h"
#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"
#include "core/TimerPool.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

namespace {

// The keys name the handlers in a connection's OnConnected and OnDisconnected lists, so a handler
// can take itself off by key after it has run. Set and Remove must use the same key, or a handled
// event would stay registered for the following connection.
constexpr std::string_view KeyLobbyConnected = "SocketManager::OnLobbySocketConnected";
constexpr std::string_view KeyLobbyDisconnected = "SocketManager::OnLobbySocketDisconnected";
constexpr std::string_view KeyLobbyReconnected = "SocketManager::OnLobbyReconnectSuccess";
constexpr std::string_view KeyGameConnected = "SocketManager::OnGameSocketConnected";
constexpr std::string_view KeyGameDisconnected = "SocketManager::OnGameSocketDisconnected";
// The handler under this key comes from hooks.tableReconnectAction, not from a method of this
// class, and is registered in ResumeConnection. Nothing here removes it singly; it goes when
// Retire clears the whole list.
constexpr std::string_view KeyTableReconnected = "MiniGameManager::OnReconnected";

using GameState = GameManager::GameState;
using GameType = GameManager::GameType;

bool IsTableGame(GameType type)
{
    return type == GameType::SixDice || type == GameType::Inbetween || type == GameType::DicePoker;
}

std::string LoadedScene(const GameManager* gameManager)
{
    return gameManager == nullptr ? std::string() : gameManager->LoadedSceneName();
}

} // namespace

std::unique_ptr<SocketManager>& SocketManager::InstanceSlot()
{
    return SharedObjectSlot<SocketManager>();
}

// Creates the manager on first use. Service, dialog and timer callbacks look it up through here at
// call time instead of keeping a pointer, so they reach the current manager after ResetInstance.
SocketManager& SocketManager::Instance()
{
    auto& slot = InstanceSlot();
    if (!slot) {
        slot = std::make_unique<SocketManager>();
    }
    return *slot;
}

// Replacing the slot destroys the former manager together with its sockets, so references obtained
// from Instance before this call must not be used afterwards.
void SocketManager::ResetInstance()
{
    InstanceSlot() = std::make_unique<SocketManager>();
    LobbySession::Reset();
}

std::map<GameType, SocketManager::GameRequestFactory>& SocketManager::Factories()
{
    // A function-local static is built on first call, so game types can register from static
    // initialisers in other source files whatever order those run in.
    static std::map<GameType, GameRequestFactory> factories;
    return factories;
}

void SocketManager::RegisterGameRequest(GameType type, GameRequestFactory factory)
{
    // Registering a type a second time replaces its earlier factory.
    Factories()[type] = std::move(factory);
}

// With no platform object the network counts as reachable, so connecting is still attempted rather
// than blocked.
bool SocketManager::IsNetworkAvailable()
{
    eng::Platform* platform = eng::Platform::Current();
    return platform == nullptr || platform->reachability.IsReachable();
}

std::string SocketManager::LobbyAddress()
{
    return eng::Settings::Get("lobby.host", GameModelFactory::Instance().serverModel.LobbyIP);
}

// Besides log text, this is the connection name passed to ConnectToServer for a table, so changing
// a string changes more than the logs.
std::string_view SocketManager::GameTypeName(GameType type)
{
    switch (type) {
    case GameType::None: return "None";
    case GameType::Inbetween: return "Inbetween";
    case GameType::DicePoker: return "DicePoker";
    case GameType::SixDice: return "SixDice";
    case GameType::Slots: return "Slots";
    }
    // Reached only by a value outside the listed enumerators. The switch has no default, which
    // lets compilers warn when a new GameType is not handled.
    return "None";
}

void SocketManager::ShowDialog(const std::string& title, const std::string& message, const std::string& button1,
                               const std::string& button2, std::function<void()> action1,
                               std::function<void()> action2)
{
    // An installed hook takes the dialog over completely. Without a hook and without a popup queue
    // the request is dropped and neither action runs.
    if (hooks.showDialog) {
        hooks.showDialog(title, message, button1, button2, std::move(action1), std::move(action2));
    } else if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
        popups->SetPopup("", title, message, button1, button2, std::move(action1), std::move(action2), 0.0f, false);
        // A lost connection leaves nothing to play on: only the dialog's buttons lead on.
        popups->KeepOnBack(message);
    }
}

void SocketManager::ShowToast(float seconds, const std::string& message)
{
    if (hooks.showToast) {
        hooks.showToast(seconds, message);
    } else if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
        popups->SetToast(seconds, message);
    }
}

// Installs the callbacks through which the game manager and the models drive this class. The
// socket callbacks test for a missing connection, since a service may be called before Init has
// made the lobby socket.
void SocketManager::Wire(GameManager& gameManager)
{
    GameManager::Services& services = gameManager.services;
    services.connectionStep = [] { SocketManager::Instance().Update(); };
    services.initConnectionManager = [] { SocketManager::Instance().Init(); };
    services.isNetworkReachable = [] { return SocketManager::IsNetworkAvailable(); };
    // Raises a flag instead of opening the dialog at once. Several requests within one step
    // therefore end in a single call of ShowDisconnectionDialog.
    services.requestDisconnectionPopup = [] { SocketManager::Instance().showDisconnectionPopup = true; };
    services.appPauseChanged = [](bool paused) { SocketManager::Instance().OnAppPause(paused); };
    services.sendGuestSignIn = [] {
        if (auto& lobby = SocketManager::Instance().lobbySocket) {
            lobby->Login();
        }
    };
    services.sendFacebookSignIn = [] {
        if (auto& lobby = SocketManager::Instance().lobbySocket) {
            lobby->FBLoginRequest();
        }
    };
    services.rejoinTable = [] { SocketManager::Instance().RejoinGame(); };
    services.joinTable = [] {
        SocketManager::Instance().JoinGame(GameModelFactory::Instance().userDetails.currentGameIndex);
    };
    services.clearGameSockets = [] { SocketManager::Instance().ClearGameSocket(); };
    services.connectNewLobby = [] { SocketManager::Instance().ConnectToNewSocket(); };
    services.interpretLobbyLine = [](const std::string& line) {
        InterpretSimulatedLine(SocketManager::Instance().lobbySocket.get(), line);
    };
    GameModelFactory::Instance().interpretTableLine = [](const std::string& line) {
        const GameManager* manager = GameManager::Existing();
        // Without a game manager, or without a table of the current type, a null connection is
        // passed on, and InterpretSimulatedLine logs that instead of failing.
        InterpretSimulatedLine(manager ? SocketManager::Instance().GetGameSocket(manager->CurrentGameType()) : nullptr,
                               line);
    };
}

// Feeds a line to the connection's interpreter as if it had come from the server. A missing
// interpreter or a std::exception costs just this line, and the log text goes through LogCopy
// rather than showing the line as it stands.
void SocketManager::InterpretSimulatedLine(SocketCommunicationBase* connection, const std::string& line)
{
    if (connection == nullptr || !connection->serverResponse) {
        eng::Log::Warning("No interpreter for the simulated line " + SocketCommunicationBase::LogCopy(line));
        return;
    }
    try {
        connection->serverResponse->ProcessResponse(line);
    } catch (const std::exception& e) {
        eng::Log::Error("Dropped a simulated line that could not be interpreted: " +
                        SocketCommunicationBase::LogCopy(line) + " : " + e.what());
    }
}

void SocketManager::LogEvent(const std::string& name) const
{
    if (hooks.logEvent) {
        hooks.logEvent(name);
    }
}

// ---------------------------------------------------------------------------------------------------------

void SocketManager::Retire(std::unique_ptr<SocketCommunicationBase> connection)
{
    if (!connection) {
        return;
    }
    // The handlers go before the close, so that a deliberate close is not reported as a lost
    // connection and does not start a reconnect or change the game state.
    connection->OnConnected.Clear();
    connection->OnDisconnected.Clear();
    connection->CloseSocketConnection();
    // Destroying the object here could pull it away beneath its own Update, for example when a
    // lobby line leads to a new lobby socket. Step clears the list once the socket updates have
    // returned.
    retired.push_back(std::move(connection));
}

// Puts a request in as the table of its type and retires the one it replaces, which keeps at most
// one table per type. An empty request just removes the present one.
void SocketManager::File(GameType type, std::unique_ptr<SocketCommunicationBase> request)
{
    auto found = gameSocket.find(type);
    if (found != gameSocket.end()) {
        Retire(std::move(found->second));
        gameSocket.erase(found);
    }
    if (request) {
        gameSocket[type] = std::move(request);
        // The serial tells two tables of the same type apart. If a table was filed as 4 and its
        // successor as 5, a delayed close that remembers 4 leaves the successor alone.
        filedSerial[type] = ++nextSerial;
    }
}

// The pointer is borrowed; the map keeps ownership. Null means no table of that type is filed, and
// a retired table's object lasts until the retired list is cleared in Step.
SocketCommunicationBase* SocketManager::GetGameSocket(GameType type) const
{
    auto found = gameSocket.find(type);
    return found == gameSocket.end() ? nullptr : found->second.get();
}

// Requires a lobby socket, as there is no null test. Callers register their handlers first, so an
// early result of the connect still finds them.
void SocketManager::ConnectLobby()
{
    lobbySocket->ConnectToServer(LobbyAddress(), ServerModel::LobbyPort, std::string(SocketCommunicationBase::LobbySocketName));
}

// Starts over with a new lobby socket and no tables. Without a network the socket object is still
// made but left unconnected, which gives a later ResumeConnection something to connect.
void SocketManager::Init()
{
    if (lobbySocket) {
        Retire(std::move(lobbySocket));
    }
    lobbySocket = std::make_unique<LobbyServerRequest>();
    lobbySocket->OnConnected.Set(std::string(KeyLobbyConnected), [this] { OnLobbySocketConnected(); });
    lobbySocket->OnDisconnected.Set(std::string(KeyLobbyDisconnected), [this] { OnLobbySocketDisconnected(); });
    if (IsNetworkAvailable()) {
        ConnectLobby();
    }
    // The loop empties the pointers but leaves the map entries in place, so iteration stays valid;
    // the entries are removed afterwards. nextSerial keeps counting, so a leave timer still
    // pending cannot match a table filed later.
    for (auto& [type, request] : gameSocket) {
        Retire(std::move(request));
    }
    gameSocket.clear();
    filedSerial.clear();
    // This just fetches the timer; CheckNetworkRepeatedly is what starts it.
    connectivityChecker = TimerPool::Instance().GetPersistanceTimer(TimerPool::TimerType::ConnectivityCheck);
}

void SocketManager::Update()
{
    Step(eng::Time::DeltaTime());
}

void SocketManager::Step(float deltaTime)
{
    // A money line whose connection ended unanswered is handled before the next connection's lines.
    LobbySession::Settle();
    if (lobbySocket) {
        lobbySocket->Update(deltaTime);
    }
    // The lobby pointer is tested again because the update above may have replaced the socket.
    if (lobbySocket && lobbySocket->SignInStalled(deltaTime)) {
        GiveUpStalledSignIn();
    }
    // A step may join or leave a table (a lobby line leads to a rejoin), so walk the types, not the map.
    std::vector<GameType> types;
    for (const auto& entry : gameSocket) {
        types.push_back(entry.first);
    }
    for (GameType type : types) {
        // Looking the type up again skips a table removed by an earlier update in this step and
        // picks up one that replaced it.
        if (SocketCommunicationBase* request = GetGameSocket(type)) {
            request->Update(deltaTime);
        }
    }
    // The dialog comes after the socket updates, so a loss they report can be shown in the same
    // step with the state they left.
    if (showDisconnectionPopup) {
        ShowDisconnectionDialog();
    }
    // The flag is dropped even if no dialog was shown. A request made in a state that
    // ShowDisconnectionDialog does not handle does not linger until a later state.
    showDisconnectionPopup = false;
    retired.clear();
}

void SocketManager::GiveUpStalledSignIn()
{
    GameManager* gameManager = GameManager::Instance();
    if (gameManager == nullptr || !gameManager->isOnline) {
        return;
    }
    eng::Log::Info("Sign-in made no progress for " + std::to_string(static_cast<int>(SignInStallWatch::StallSeconds)) +
                   " s. Disconnecting..");
    // The road of a lost connection: closed, its callback decides by state and scene.
    lobbySocket->SetSocketState(SocketCommunicationBase::SocketState::Disconnected);
    // A resume at a table has no lobby road to the dialog of its own: the table's dialog is the way on.
    const GameState state = gameManager->GetGameState();
    if (state != GameState::Disconnected && state != GameState::DisconnectedInGame) {
        const std::string scene = LoadedScene(gameManager);
        const bool lobbyScene = scene == GameManager::SceneLaunch || scene == GameManager::SceneLobby ||
                                scene == GameManager::SceneSlots;
        gameManager->SetGameState(lobbyScene ? GameState::Disconnected : GameState::DisconnectedInGame);
    }
}

// Recognises the dialog by its title, so the text must stay equal to the title
// ShowDisconnectionDialog uses.
bool SocketManager::NetworkDialogWaiting()
{
    if (const PopupQueueManager* popups = PopupQueueManager::Existing()) {
        for (const PopupWindow* window : popups->Dialogs()) {
            if (window->title == "NETWORK") {
                return true;
            }
        }
    }
    return false;
}

// Picks the dialog from the game state: a lost connection offers retry or offline play, an expired
// session just an OK. Other states show nothing.
void SocketManager::ShowDisconnectionDialog()
{
    GameManager* gameManager = GameManager::Instance();
    if (gameManager == nullptr) {
        return;
    }
    const GameState state = gameManager->GetGameState();
    if (state == GameState::Disconnected || state == GameState::DisconnectedInGame) {
        // Two losses reported in different frames (a failed retry, then a resumed lobby at a dead table)
        // share the one dialog that is the way on.
        if (NetworkDialogWaiting()) {
            return;
        }
        const std::string message = IsNetworkAvailable() ? "Disconnected from server" : "No internet connection";
        ShowDialog("NETWORK", message, "RETRY", "PLAY OFFLINE", [] { SocketManager::Instance().OnRetry(); },
                   [] { SocketManager::Instance().OnPlayOffline(); });
        // Only a dead table's dialog ends with the table; a dead lobby connection follows the player out of it.
        const bool lobbyDead = lobbySocket && !lobbySocket->IsOpen();
        // With the state DisconnectedInGame and the lobby still open the table owns the dialog. If
        // the lobby is closed too, or the state is Disconnected, the session owns it.
        PutConnectionDialogFirst(message, state == GameState::DisconnectedInGame && !lobbyDead
                                              ? PopupWindow::Owner::Table
                                              : PopupWindow::Owner::Session);
        LogEvent("Disconnection_popup");
    } else if (state == GameState::SessionExpired) {
        LogEvent("Session_expired_popup");
        // OnSessionExpiredOk tests the same value: "0" leads to the quit hook, anything else to
        // the launch scene. The two places must agree, or the button would not fit the message.
        const bool elsewhere = GameModelFactory::Instance().gameData.logoutType == "0";
        const std::string message = elsewhere ? "You are logged out as you logged in from another system."
                                              : "Your session has expired. Please rejoin";
        ShowDialog("CONNECTION LOST", message, "OK", "", [] { SocketManager::Instance().OnSessionExpiredOk(); },
                   nullptr);
        PutConnectionDialogFirst(message, PopupWindow::Owner::Session);
    }
}

// Finds the dialog by its message text, so it has to run after ShowDialog and with exactly the
// same string.
void SocketManager::PutConnectionDialogFirst(const std::string& message, PopupWindow::Owner whose)
{
    if (PopupQueueManager* popups = PopupQueueManager::Existing()) {
        popups->SetOwner(message, whose);
        popups->SetStanding(message, PopupWindow::Standing::Outranks);
    }
}

void SocketManager::OnRetry()
{
    ResumeConnection();
    LogEvent("Disc_popup_retry");
}

void SocketManager::OnPlayOffline()
{
    if (GameManager* gameManager = GameManager::Instance()) {
        gameManager->PlayOffline(false);
    }
    LogEvent("Disc_popup_playoffline");
}

void SocketManager::OnSessionExpiredOk()
{
    LogEvent("Session_expired_popup_ok");
    GameManager* gameManager = GameManager::Instance();
    // The table is left before the lobby closes and before the scene changes, while the current
    // game type still tells which table it is.
    if (gameManager != nullptr && IsTableGame(gameManager->CurrentGameType())) {
        LeaveGame(gameManager->CurrentGameType());
    }
    if (lobbySocket) {
        lobbySocket->CloseSocketConnection();
    }
    if (GameModelFactory::Instance().gameData.logoutType != "0") {
        if (gameManager != nullptr) {
            gameManager->LoadScene(GameManager::SceneLaunch, true);
        }
    } else if (hooks.quitApplication) {
        hooks.quitApplication();
    }
}

// Runs one check and then arms the timer for the next, so a single call keeps the checks going.
void SocketManager::CheckNetworkRepeatedly()
{
    const bool reachable = IsNetworkAvailable();
    GameManager* gameManager = GameManager::Instance();
    if (reachable && gameManager != nullptr && !gameManager->isOnline && !gameManager->isUserOptedOffline &&
        !gameManager->isConnectionAvailablePopupShown) {
        ShowToast(1.5f, "Connection is back");
        // The flag limits the toast to one until other code resets it; without it each check while
        // offline with a network would show the toast again.
        gameManager->isConnectionAvailablePopupShown = true;
    }
    // Sent on every check, also when the network is unreachable. Listeners must read the argument
    // and not take the event itself as good news.
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::ConnectionIsBack, {reachable});
    connectivityChecker = TimerPool::Instance().GetPersistanceTimer(TimerPool::TimerType::ConnectivityCheck);
    connectivityChecker.StartTimer(0.0f, ConnectivityCheckSeconds, false,
                                   [] { SocketManager::Instance().CheckNetworkRepeatedly(); });
}

// ---------------------------------------------------------------------------------------------------------
// Lobby connection callbacks

void SocketManager::OnAppPause(bool paused)
{
    appPaused = paused;
    if (paused || !lobbyLostInPause) {
        return;
    }
    // Cleared before resuming, so that a loss reported during the resume is not overwritten by
    // this reset.
    lobbyLostInPause = false;
    eng::Log::Info("Resuming Connection without popup");
    ResumeConnection();
}

void SocketManager::OnLobbySocketConnected()
{
    eng::Log::Info("LOBBY socket connected");
    if (GameManager* gameManager = GameManager::Instance()) {
        gameManager->SetGameState(GameState::Connected);
    }
    if (lobbySocket) {
        lobbySocket->OnConnected.Remove(KeyLobbyConnected);
    }
}

void SocketManager::OnLobbySocketDisconnected()
{
    eng::Log::Info("LOBBY socket DISCONNECTED");
    if (lobbySocket) {
        // The handler removes itself so that one loss is handled once. ResumeConnection registers
        // it again before it reconnects.
        lobbySocket->OnDisconnected.Remove(KeyLobbyDisconnected);
    }
    GameManager* gameManager = GameManager::Instance();
    if (gameManager == nullptr) {
        return;
    }
    const GameState state = gameManager->GetGameState();
    const std::string scene = LoadedScene(gameManager);
    const bool slots = scene == GameManager::SceneSlots;
    // The order of the branches matters. InGame outside the slots scene resumes silently even in
    // the lobby scene, because that test comes before the scene test. A loss while Reconnecting in
    // a table scene matches no branch and leaves the state as it is.
    if (appPaused && state != GameState::Exit) {
        // Nobody looks at a dialog in the background: the resume at the return decides.
        lobbyLostInPause = true;
    } else if (state == GameState::Pause) {
        eng::Log::Info("Resuming Connection without popup");
        ResumeConnection();
    } else if (state == GameState::Exit) {
        return;
    } else if (state == GameState::InGame && !slots) {
        ResumeConnection();
    } else if ((state == GameState::InGame || state == GameState::Reconnecting) && slots) {
        gameManager->SetGameState(GameState::Disconnected);
    } else if (scene == GameManager::SceneLaunch || scene == GameManager::SceneLobby) {
        gameManager->SetGameState(GameState::Disconnected);
    }
}

// Runs when a lobby connection that replaces a lost one opens. InitLobby sets the lobby up again,
// and the state returns to InGame just for the slots scene or an open table; otherwise it is left
// unchanged here.
void SocketManager::OnLobbyReconnectSuccess()
{
    if (lobbySocket) {
        lobbySocket->OnConnected.Remove(KeyLobbyReconnected);
        lobbySocket->InitLobby();
    }
    GameManager* gameManager = GameManager::Instance();
    if (gameManager == nullptr) {
        return;
    }
    // Back to the table when the lobby came back under a seated player, so that a later loss is handled
    // as a loss at the table and the heartbeat picks DisconnectedInGame.
    SocketCommunicationBase* table =
        IsTableGame(gameManager->CurrentGameType()) ? GetGameSocket(gameManager->CurrentGameType()) : nullptr;
    if (LoadedScene(gameManager) == GameManager::SceneSlots || (table != nullptr && table->IsOpen())) {
        gameManager->SetGameState(GameState::InGame);
    }
}

// Unlike ResumeConnection, this discards the lobby object and starts with a fresh one, even if the
// old one was open. It uses the reconnect handler, so InitLobby runs once connected.
void SocketManager::ConnectToNewSocket()
{
    if (lobbySocket) {
        Retire(std::move(lobbySocket));
    }
    lobbySocket = std::make_unique<LobbyServerRequest>();
    lobbySocket->OnConnected.Set(std::string(KeyLobbyReconnected), [this] { OnLobbyReconnectSuccess(); });
    lobbySocket->OnDisconnected.Set(std::string(KeyLobbyDisconnected), [this] { OnLobbySocketDisconnected(); });
    ConnectLobby();
}

// Reconnects whichever of the lobby and the current table is not open, and leaves an open one
// untouched. It serves the silent resumes as well as the RETRY button.
void SocketManager::ResumeConnection()
{
    GameManager* gameManager = GameManager::Instance();
    if (gameManager == nullptr) {
        return;
    }
    if (!IsNetworkAvailable()) {
        // Without a network no connect is tried. The flag and a disconnected state together bring
        // up the dialog, since ShowDisconnectionDialog needs both.
        showDisconnectionPopup = true;
        const std::string scene = LoadedScene(gameManager);
        gameManager->SetGameState(scene == GameManager::SceneLobby || scene == GameManager::SceneSlots
                                      ? GameState::Disconnected
                                      : GameState::DisconnectedInGame);
        return;
    }
    // Set before the connects begin, so the handlers they trigger see Reconnecting and their own
    // state changes are not overwritten.
    gameManager->SetGameState(GameState::Reconnecting);
    if (lobbySocket && !lobbySocket->IsOpen()) {
        eng::Log::Info("<color=yellow>Reconnecting to Lobby socket</color>");
        lobbySocket->OnConnected.Set(std::string(KeyLobbyReconnected), [this] { OnLobbyReconnectSuccess(); });
        lobbySocket->OnDisconnected.Set(std::string(KeyLobbyDisconnected), [this] { OnLobbySocketDisconnected(); });
        ConnectLobby();
    }
    const GameType type = gameManager->CurrentGameType();
    SocketCommunicationBase* table = type == GameType::None ? nullptr : GetGameSocket(type);
    if (table == nullptr || table->IsOpen()) {
        return;
    }
    auto& levels = GameModelFactory::Instance().gameData.gameBetData;
    auto found = levels.find(type);
    // The bet levels hold the server address, so without one the table cannot be reached. A lobby
    // reconnect started above goes on regardless.
    if (found == levels.end() || found->second.empty()) {
        eng::Log::Warning("No bet level known for " + std::string(GameTypeName(type)) + "; table not reconnected");
        return;
    }
    eng::Log::Info("<color=yellow>Reconnecting to game socket</color>");
    // Both the hook and the function it returns may be empty. The table then reconnects without an
    // extra handler.
    std::function<void()> reconnected = hooks.tableReconnectAction ? hooks.tableReconnectAction() : nullptr;
    if (reconnected) {
        table->OnConnected.Set(std::string(KeyTableReconnected), std::move(reconnected));
    }
    table->OnDisconnected.Set(std::string(KeyGameDisconnected), [this] { OnGameSocketDisconnected(); });
    const GameBetData& level = found->second.front();
    table->ConnectToServer(level.gameIP, level.gameport, std::string(GameTypeName(type)));
}

// ---------------------------------------------------------------------------------------------------------
// Tables

std::unique_ptr<SocketCommunicationBase> SocketManager::GetGameServerRequest(const GameBetData& betData)
{
    auto& factories = Factories();
    auto found = factories.find(betData.gameType);
    if (found == factories.end() || !found->second) {
        return nullptr;
    }
    GameManager* gameManager = GameManager::Instance();
    return found->second(gameManager == nullptr || gameManager->isOnline);
}

// Opens a table at the chosen bet level of the current game type. Valid indexes run from 0 to one
// below the number of levels: with three levels, 2 is accepted, while 3 and -1 are logged and
// nothing changes.
void SocketManager::JoinGame(int betLevelIndex)
{
    GameManager* gameManager = GameManager::Instance();
    if (gameManager == nullptr) {
        return;
    }
    const GameType type = gameManager->CurrentGameType();
    auto& gameData = GameModelFactory::Instance().gameData;
    auto found = gameData.gameBetData.find(type);
    if (found == gameData.gameBetData.end() || betLevelIndex < 0 ||
        static_cast<std::size_t>(betLevelIndex) >= found->second.size()) {
        eng::Log::Warning("No bet level " + std::to_string(betLevelIndex) + " for " + std::string(GameTypeName(type)));
        return;
    }
    const GameBetData level = found->second[static_cast<std::size_t>(betLevelIndex)];
    // The table's controllers and screens read the chosen level from the game manager.
    gameManager->gameBetData = std::make_unique<GameBetData>(level);
    UserDetails& user = GameModelFactory::Instance().userDetails;
    // RejoinGame later finds the level again by this text.
    user.gameDefId = std::to_string(level.gdid);
    user.maxTableBetAmt = static_cast<float>(level.maxBet);

    auto request = GetGameServerRequest(level);
    if (!request) {
        eng::Log::Warning("No request object for " + std::string(GameTypeName(level.gameType)));
        return;
    }
    File(level.gameType, std::move(request));
    // The level's ante may be wider than the 32-bit field, so it is limited rather than wrapped:
    // 3,000,000,000 becomes 2,147,483,647.
    gameData.ante = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        level.ante, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));

    if (gameManager->isOnline) {
        gameManager->EnableLoadingPanel(true);
        SocketCommunicationBase* table = GetGameSocket(level.gameType);
        table->OnConnected.Set(std::string(KeyGameConnected), [this] { OnGameSocketConnected(); });
        table->OnDisconnected.Set(std::string(KeyGameDisconnected), [this] { OnGameSocketDisconnected(); });
        table->ConnectToServer(level.gameIP, level.gameport, std::string(GameTypeName(level.gameType)));
    } else if (level.gameType == GameType::DicePoker) {
        ShowDialog("Offline",
                   "You can't Play Dice Poker in offline mode \n Please connect to your internet for a better "
                   "gaming experience",
                   "OK", "", nullptr, nullptr);
        gameManager->CurrentGameType(GameType::None);
        return;
    } else {
        gameManager->EnableLoadingPanel(true);
        gameManager->SetGameState(GameState::InGame);
        // Offline the whole balance moves to the table: 500 chips become 500 in play and 0
        // outside. The balance has to be read before it is set to zero.
        user.InChips(user.Chips());
        user.Chips(0);
    }
    gameManager->isRejoin = false;
}

// Returns to the table the player sat at, finding its level by comparing gdid as text with the
// stored gameDefId: a level with gdid 12 matches "12". The first match wins.
void SocketManager::RejoinGame()
{
    GameManager* gameManager = GameManager::Instance();
    if (gameManager == nullptr) {
        return;
    }
    const GameType type = gameManager->CurrentGameType();
    UserDetails& user = GameModelFactory::Instance().userDetails;
    auto& levels = GameModelFactory::Instance().gameData.gameBetData;
    const GameBetData* match = nullptr;
    if (auto found = levels.find(type); found != levels.end()) {
        for (const GameBetData& level : found->second) {
            if (std::to_string(level.gdid) == user.gameDefId) {
                match = &level;
                break;
            }
        }
    }
    auto request = match != nullptr ? GetGameServerRequest(*match) : nullptr;
    if (!request) {
        // Without this the loader would stay full and the player stuck on it.
        eng::Log::Warning("No bet level " + user.gameDefId + " to rejoin for " + std::string(GameTypeName(type)) +
                          "; going to the lobby");
        gameManager->isRejoin = false;
        gameManager->SetGameState(GameState::MainMenu);
        return;
    }
    // The level is copied out of the list, so the steps below no longer depend on the pointer into
    // it.
    const GameBetData level = *match;
    gameManager->gameBetData = std::make_unique<GameBetData>(level);
    user.maxTableBetAmt = static_cast<float>(level.maxBet);
    File(level.gameType, std::move(request));
    SocketCommunicationBase* table = GetGameSocket(level.gameType);
    table->OnConnected.Set(std::string(KeyGameConnected), [this] { OnGameSocketConnected(); });
    table->OnDisconnected.Set(std::string(KeyGameDisconnected), [this] { OnGameSocketDisconnected(); });
    table->ConnectToServer(level.gameIP, level.gameport, std::string(GameTypeName(level.gameType)));
    gameManager->isRejoin = true;
}

// A table counts as entered once its connection opens: the state becomes InGame, and the handler
// removes itself so that a later reconnect does not run it again.
void SocketManager::OnGameSocketConnected()
{
    GameManager* gameManager = GameManager::Instance();
    if (gameManager == nullptr) {
        return;
    }
    const GameType type = gameManager->CurrentGameType();
    eng::Log::Info("<color=green> Connected to " + std::string(GameTypeName(type)) + " </color>");
    if (SocketCommunicationBase* table = GetGameSocket(type)) {
        table->OnConnected.Remove(KeyGameConnected);
    }
    gameManager->SetGameState(GameState::InGame);
}

void SocketManager::OnGameSocketDisconnected()
{
    eng::Log::Info("Game socket DISCONNECTED");
    GameManager* gameManager = GameManager::Instance();
    if (gameManager == nullptr) {
        return;
    }
    if (SocketCommunicationBase* table = GetGameSocket(gameManager->CurrentGameType())) {
        table->OnDisconnected.Remove(KeyGameDisconnected);
    }
    // Records the loss without reconnecting. The dialog follows once showDisconnectionPopup is
    // raised while this state holds.
    gameManager->SetGameState(GameState::DisconnectedInGame);
}

// Sends the leave request at once and closes the socket after LeaveCloseDelay. Until then the
// table stays in the map and Step keeps updating it, so the request has time to go out.
void SocketManager::LeaveGame(GameType type)
{
    SocketCommunicationBase* table = GetGameSocket(type);
    if (table == nullptr) {
        return;
    }
    eng::Log::Info("Leaving Game: " + std::string(GameTypeName(type)));
    table->SendRequest(ServerRequestBase::GameRequests::LeaveGame);

    // Each leave closes the object it left, even when another leave follows within the delay.
    const std::uint64_t serial = filedSerial[type];
    TimerPool& pool = TimerPool::Instance();
    TimerRef timer = pool.GetTimer(TimerPool::TimerType::Pool);
    // The member holds just the latest timer. The callback captures its own copy, so with two
    // leaves pending each one releases the timer it was started with.
    socketDisconnectionTimer = timer;
    timer.StartTimer(LeaveCloseDelay, true, [type, serial, timer] {
        SocketManager& manager = SocketManager::Instance();
        eng::Log::Info("Closing socket after delay-- Game: " + std::string(GameTypeName(type)));
        if (GameManager* gameManager = GameManager::Instance()) {
            gameManager->isLeavingGame = false;
        }
        auto found = manager.gameSocket.find(type);
        // If the player rejoined the same game within the delay, File has already retired the old
        // table and given the new one another serial, so the new table stays open. The leaving
        // flag and the timer are released in either case.
        if (found != manager.gameSocket.end() && manager.filedSerial[type] == serial) {
            auto request = std::move(found->second);
            manager.gameSocket.erase(found);
            manager.filedSerial.erase(type);
            manager.Retire(std::move(request));
        }
        TimerPool::Instance().ReleaseTimer(timer);
    });
}

// Closes all tables immediately and sends no leave request. A leave timer still running then finds
// no entry, or one with a newer serial, and closes nothing.
void SocketManager::ClearGameSocket()
{
    for (auto& [type, request] : gameSocket) {
        Retire(std::move(request));
    }
    gameSocket.clear();
    filedSerial.clear();
}
