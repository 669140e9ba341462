#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameManager.h"
#include "core/PopupWindow.h"
#include "core/TimerRef.h"
#include "net/LobbyServerRequest.h"
#include "net/SocketCommunicationBase.h"

class GameBetData;

// The client's connections: the lobby connection and at most one request object per table game. It opens
// them, pumps them once a frame, joins, rejoins and leaves tables, decides what a lost lobby connection
// means in each game state and scene, reconnects on request and shows the disconnection dialogs.
//
// Ownership: the manager owns every connection. A connection that is replaced or forgotten is closed at
// once (its callbacks cleared first) and destroyed at the end of the next frame step, so a callback or an
// interpreter running inside that connection's own step never sees it vanish.
// Table request objects are made by factories that each table game registers for its type, so the
// manager holds them by their base type and knows no game.
class SocketManager {
public:
    // Makes a table game's request object: its server class online, its offline simulator offline.
    using GameRequestFactory = std::function<std::unique_ptr<SocketCommunicationBase>(bool isOnline)>;

    // Calls into the layers that are wired around the connection layer; an unset hook does nothing.
    struct Hooks {
        // Replace the popup queue's dialog and notice (tests observe them here): title, text, button
        // names and actions.
        std::function<void(const std::string& title, const std::string& message, const std::string& button1,
                           const std::string& button2, std::function<void()> action1, std::function<void()> action2)>
            showDialog;
        std::function<void(float seconds, const std::string& message)> showToast;
        // An analytics event by its name ("Disconnection_popup").
        std::function<void(const std::string& eventName)> logEvent;
        // The current table controller's reconnection step (game state InGame and "ReGameInit#"); empty
        // when no table controller exists.
        std::function<std::function<void()>()> tableReconnectAction;
        std::function<void()> quitApplication;
        // The push token of the analytics service; empty when none.
        std::function<std::string()> pushToken;
        // The active screen's id name (ScreenManager), sent with the rewarded-video reports.
        std::function<std::string()> activeScreenName;
    };

    static constexpr float LeaveCloseDelay = 0.2f;
    static constexpr float ConnectivityCheckSeconds = 3.0f;

    SocketManager() = default;
    SocketManager(const SocketManager&) = delete;
    SocketManager& operator=(const SocketManager&) = delete;

    // The shared manager, made on first use and kept for the whole run.
    static SocketManager& Instance();
    // Replaces the shared manager by a fresh one (a new game world in the same process); registrations
    // of table games are kept.
    static void ResetInstance();

    // True when the device reports a network; without a platform bundle (bare tests) the network counts
    // as available.
    static bool IsNetworkAvailable();
    // The lobby server's address: the setting "lobby.host", else the server model's address.
    static std::string LobbyAddress();
    static std::string_view GameTypeName(GameManager::GameType type);

    // A table game registers how its request objects are made (once, at start-up or from a static
    // initialiser); registrations outlive ResetInstance.
    static void RegisterGameRequest(GameManager::GameType type, GameRequestFactory factory);

    // Points the game manager's connection hooks at the shared manager: the frame step, start-up, the
    // reachability check, the disconnection flag, the sign-in requests, joining and rejoining, dropping
    // the table objects, a new lobby connection and the lobby interpreter for simulated lines; and the model
    // root's table interpreter for simulated lines (the current game type's table connection).
    static void Wire(GameManager& gameManager);

    void Init();
    // The frame step with the engine's frame time; Step takes the frame time explicitly.
    void Update();
    void Step(float deltaTime);
    void CheckNetworkRepeatedly();
    void ResumeConnection();
    void JoinGame(int betLevelIndex);
    std::unique_ptr<SocketCommunicationBase> GetGameServerRequest(const GameBetData& betData);
    void RejoinGame();
    void LeaveGame(GameManager::GameType type);
    void ClearGameSocket();
    void ConnectToNewSocket();

    // A lobby connection lost in the background is resumed at the return, without a dialog first: the
    // NETWORK dialog comes only if that resume fails.
    void OnAppPause(bool paused);
    void OnLobbySocketConnected();
    void OnLobbySocketDisconnected();
    void OnLobbyReconnectSuccess();
    void OnGameSocketConnected();
    void OnGameSocketDisconnected();

    // The dialog buttons: "RETRY", "PLAY OFFLINE" and the session dialog's "OK".
    void OnRetry();
    void OnPlayOffline();
    void OnSessionExpiredOk();

    // The filed request object of a game type, or null.
    SocketCommunicationBase* GetGameSocket(GameManager::GameType type) const;
    // A "NETWORK" dialog is shown or queued.
    static bool NetworkDialogWaiting();
    // Files `request` under `type`, retiring the object filed before; a null request only retires it.
    void File(GameManager::GameType type, std::unique_ptr<SocketCommunicationBase> request);

    bool showDisconnectionPopup = false;
    std::unique_ptr<LobbyServerRequest> lobbySocket;
    std::map<GameManager::GameType, std::unique_ptr<SocketCommunicationBase>> gameSocket;
    TimerRef connectivityChecker;
    // The delayed close of the latest leave; every leave has a timer of its own.
    TimerRef socketDisconnectionTimer;
    Hooks hooks;

private:
    static std::unique_ptr<SocketManager>& InstanceSlot();
    static std::map<GameManager::GameType, GameRequestFactory>& Factories();

    // Offline play hands simulated lines straight to a connection's interpreter; one that fails is logged
    // and dropped, as a received line would be.
    static void InterpretSimulatedLine(SocketCommunicationBase* connection, const std::string& line);
    void Retire(std::unique_ptr<SocketCommunicationBase> connection);
    void ConnectLobby();
    // The lobby's sign-in or resume stalled: the connection is given up and the NETWORK dialog follows.
    void GiveUpStalledSignIn();
    void ShowDisconnectionDialog();
    // The NETWORK or CONNECTION LOST dialog comes before any other, and belongs to `owner`.
    static void PutConnectionDialogFirst(const std::string& message, PopupWindow::Owner whose);
    void ShowDialog(const std::string& title, const std::string& message, const std::string& button1,
                    const std::string& button2, std::function<void()> action1, std::function<void()> action2);
    void ShowToast(float seconds, const std::string& message);
    void LogEvent(const std::string& name) const;

    std::vector<std::unique_ptr<SocketCommunicationBase>> retired;
    // A serial per filed object, so a delayed close never touches an object filed after its leave.
    std::map<GameManager::GameType, std::uint64_t> filedSerial;
    std::uint64_t nextSerial = 0;
    bool appPaused = false;
    bool lobbyLostInPause = false;
};
