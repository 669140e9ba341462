#pragma once

#include "core/Singleton.h"

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "net/ServerModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {
class Object;
class Scene;
}
class FirebaseManager;
class FtueManager;
class GameBetData;
class MiniGameManager;

// The application controller: the client-wide game state machine, scene loading by name, the main loop's
// frame step, offline start, joining a table and the loading panel. A component of the launch scene's
// object that lives for the whole run (a copy made by reloading the launch scene only resets the models).
class GameManager : public Singleton<GameManager> {
public:
    enum class GameState : std::int32_t {
        None = 0,
        Splash = 1,
        EstablishConnection = 2,
        Connected = 3,
        Login = 4,
        MainMenu = 5,
        InGame = 6,
        Gameover = 7,
        DisconnectedInGame = 8,
        WaitingForOpponents = 9,
        Disconnected = 10,
        SessionExpired = 11,
        Reconnecting = 12,
        Exit = 13,
        Pause = 14,
    };

    enum class GameType : std::int32_t {
        None = 0,
        Inbetween = 1,
        DicePoker = 2,
        SixDice = 3,
        Slots = 4,
    };

    static constexpr std::string_view SceneLaunch = "GameLaunch";
    static constexpr std::string_view SceneLobby = "Lobby";
    static constexpr std::string_view SceneSixDice = "SixDice";
    static constexpr std::string_view SceneDicePoker = "DicePoker";
    static constexpr std::string_view SceneInBetween = "Inbetween";
    static constexpr std::string_view SceneSlots = "SlotMachine";

    // Calls into the layers that are built on top of this one (connections, models, sound, analytics,
    // vibration, opening addresses). Each is optional: an unset hook does nothing, so the core runs alone
    // in tests and before those layers are wired in.
    struct Services {
        // Main loop steps run around the timer pool, in this order: connections, timers, rolling counters.
        std::function<void()> connectionStep;
        std::function<void()> rollingCountersStep;
        // SocketManager::Init (opens the lobby connection when the network is reachable).
        std::function<void()> initConnectionManager;
        std::function<bool()> isNetworkReachable;
        // Sets the connection manager's showDisconnectionPopup.
        std::function<void()> requestDisconnectionPopup;
        // The game goes to the background (true) or comes back (false): the connection manager's
        // SocketManager::OnAppPause.
        std::function<void(bool)> appPauseChanged;
        std::function<void()> sendGuestSignIn;
        std::function<void()> sendFacebookSignIn;
        std::function<void()> rejoinTable;
        std::function<void()> joinTable;
        std::function<void()> clearGameSockets;
        std::function<void()> connectNewLobby;
        // Hands one simulated line to the lobby connection's response interpreter.
        std::function<void(const std::string&)> interpretLobbyLine;
        std::function<void(const std::string&)> playEffect;
        std::function<void()> playBackgroundMusic;
        std::function<void()> stopBackgroundMusic;
        // The device's vibration and browser (the platform's, set at creation; tests may observe them).
        std::function<void()> vibrate;
        std::function<void(const std::string&)> openUrl;
        // Makes the analytics managers (FirebaseManager, FtueManager).
        std::function<void()> createAnalytics;
        // A Facebook app request without recipients or message (the popups' "FacebookInvite").
        std::function<void()> sendFacebookInvite;
        // The first-time-user event Slots_cancel_btn_click with "FTUE" (the dialogs' second button).
        std::function<void()> sendSlotsCancelFtue;
    };

    GameManager();
    ~GameManager() override;
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    void OnCreate() override;
    void OnFirstFrame() override;
    // The main loop's step: connections, then timers, then rolling counters.
    void OnFrame() override;
    void OnAppPause(bool paused) override;
    void ReadProperties(eng::Properties& properties) override;
    void OnSceneLoaded(eng::Scene& scene);

    static std::string_view GameStateName(GameState state);

    // Logs every request; a change remembers the previous state, runs the new state's entry action and
    // raises OnGameStateChanged. A repeated state changes nothing and raises nothing.
    void SetGameState(GameState state);
    GameState GetGameState() const { return currentGameState; }

    void LoadScene(std::string_view sceneName, bool forceLoad = false);
    void LoadScenePostLogin();
    void SignIn();
    void checkForConnectionAfterDelay();
    void PlayOffline(bool isInitialLogin);
    void JoinGame(int gameIndex);
    // Shows the loading panel, or hides it once it has been up for at least 2 s of game time (a hide asked
    // earlier is retried after as long again as it has been shown, so it stays 2 to 4 s; showing it again
    // cancels a pending retry). From the hide on the panel lets taps through to what it covers.
    void EnableLoadingPanel(bool isEnabled);
    static constexpr float MinimumLoadingPanelSeconds = 2.0f;
    bool IsLoadingPanelActive() const;
    // Takes the loading panel off at once, without its doors or its 2 s: for a screen that must be seen now
    // (a table's betting has started). Cancels a pending hide as a show would.
    void DropLoadingPanel();
    void VibrateDevice();
    void EnableVibration(bool isEnabled);
    void OpenAppStore();
    // Downloads the in-house advertisement icon into nativeAdIcon, in a routine of this whole-run object so
    // that it survives scene loads.
    void GetNativeIcon(const std::string& url);
    void OnFBLoginOrLogoutSuccess(bool isLoggedIn);

    // The store page of this application (a secure address).
    std::string AppStoreAddress() const;
    // The simulated games list of offline play.
    std::string OfflineGamesDataLine() const;

    GameType CurrentGameType() const { return currentGameType; }
    void CurrentGameType(GameType type) { currentGameType = type; }
    const std::string& LoadedSceneName() const { return loadedSceneName; }
    eng::Object* loadingPanel() const { return loadingPanelObject.Get(); }

    // Replaces every shared object of the core (event bus, timer pool, recorded whole-run managers) by
    // fresh ones: a new game world in the same process.
    static void ResetSharedObjects();

    bool isAutoLogin = true;
    // The analytics managers, made when the recorded copy is created (services.createAnalytics).
    std::unique_ptr<FirebaseManager> firebaseManager;
    std::unique_ptr<FtueManager> ftueManager;
    MiniGameManager* currentGameManager = nullptr;
    bool isOnline = true;
    bool isLoggingInWithSID = false;
    bool isUserOptedOffline = false;
    bool isConnectionAvailablePopupShown = false;
    bool isRejoin = false;
    std::string refrenceMsg;
    // The chosen bet level; null until one is chosen.
    std::unique_ptr<GameBetData> gameBetData;
    bool isOfflinetooltipShown = false;
    bool isLeavingGame = false;
    bool isSixDiceTutorial = false;
    ServerModel serverModel{"NA"};
    GameState currentGameState = GameState::None;
    GameState previousGameState = GameState::None;
    GameType currentGameType = GameType::None;
    float loadEnabledTime = 0.0f;
    bool isLobbyWidgetAnimationComplete = false;
    bool isVibrationOn = true;
    bool isFirstLaunch = false;
    // The sprite name of the downloaded in-house advertisement icon; empty until one has arrived.
    std::string nativeAdIcon;
    std::string Ux_fute = "true";
    std::string Ux_fute_tech = "true";
    std::string ux_rtue = "true";
    std::string ux_rtue_tech = "true";
    bool shopClicked = false;
    bool isSlotsRedLineEnable = false;
    int slotInvalidRedLineCnt = 0;

    Services services;

    // Settings: "store.host" and "offline.table.address"; the identifier comes from the device.
    std::string storeHost = "play.google.com";
    std::string applicationIdentifier = "com.vantrel.casino";
    std::string offlineTableServerAddress = "192.168.1.10";

    // Offline session id of the simulated games list.
    static constexpr std::string_view OfflineSessionId = "k9rbx2dm7wq1hvse";

private:
    void OnEnterState(GameState state);
    void RequestSceneLoad(std::string_view sceneName);
    // Login reached outside the launch scene with a resumed session: back to the lobby or the table.
    void ReturnAfterResumedSession();
    // The panel's door animation ("DoorClose", the "Loading" frame sequence) and its closing ("DoorOpen",
    // then deactivated when the animator's first layer has stopped playing).
    void PlayLoadingPanelOpen();
    void CloseLoadingPanel();
    eng::Routine WaitForLoadingPanelDoors(std::uint64_t show);

    std::string loadedSceneName;
    eng::Ref<eng::Object> loadingPanelObject;
    // Counts shows of the loading panel; a pending hide retry made before the latest show does nothing.
    std::uint64_t loadingPanelShows = 0;
    bool firstFrameDone = false;
};
