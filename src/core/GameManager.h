#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class MiniGameManager;

// The application controller: the client-wide game state machine, scene loading by name, the main loop's
// frame step, offline start, joining a table and the loading panel. One copy lives for the whole run.
class GameManager {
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
        std::function<void()> sendGuestSignIn;
        std::function<void()> sendFacebookSignIn;
        // The stored Facebook id of the profile (UserDetails); empty when unknown.
        std::function<std::string()> facebookId;
        std::function<void()> rejoinTable;
        std::function<void()> joinTable;
        std::function<void()> clearGameSockets;
        std::function<void()> connectNewLobby;
        // Hands one simulated line to the lobby connection's response interpreter.
        std::function<void(const std::string&)> interpretLobbyLine;
        // The offline defaults of GameData, in the order the simulated games list needs them.
        struct OfflineDefaults {
            std::int64_t sdOfflineAnte = 0, sdOfflineBet1 = 0, sdOfflineBet2 = 0, sdOfflineBet3 = 0,
                         sdOfflineMaxBet = 0, ibOfflineAnte = 0, ibOfflineMaxBet = 0, slotsOfflineBet = 0;
        };
        std::function<OfflineDefaults()> offlineDefaults;
        // UserDetails::SetOfflineUserData(isSimulatedAnswer).
        std::function<void(bool)> setOfflineUserData;
        // GameModelFactory::Init.
        std::function<void()> initModels;
        // The user's chips and the entry minimum of a bet level of a game (false when there is no such level).
        std::function<std::int64_t()> userChips;
        std::function<void(int)> setCurrentGameIndex;
        std::function<bool(GameType, int, std::int64_t&)> minimumChipsToEnter;
        std::function<void()> playBackgroundMusic;
        std::function<void()> stopBackgroundMusic;
        std::function<void()> vibrate;
        std::function<void(const std::string&)> openUrl;
        std::function<void()> keepScreenAwake;
        // Makes the analytics managers (FirebaseManager, FtueManager).
        std::function<void()> createAnalytics;
    };

    GameManager();
    ~GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // The recorded game manager, or null when there is none.
    static GameManager* Instance();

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
    void VibrateDevice();
    void EnableVibration(bool isEnabled);
    void OpenAppStore();
    void OnFBLoginOrLogoutSuccess(bool isLoggedIn);

    // The store page of this application (a secure address).
    std::string AppStoreAddress() const;
    // The simulated games list of offline play.
    std::string OfflineGamesDataLine() const;

    GameType CurrentGameType() const { return currentGameType; }
    void CurrentGameType(GameType type) { currentGameType = type; }
    const std::string& LoadedSceneName() const { return loadedSceneName; }

    bool isAutoLogin = true;
    MiniGameManager* currentGameManager = nullptr;
    bool isOnline = true;
    bool isLoggingInWithSID = false;
    bool isUserOptedOffline = false;
    bool isConnectionAvailablePopupShown = false;
    bool isRejoin = false;
    std::string refrenceMsg;
    bool isOfflinetooltipShown = false;
    bool isLeavingGame = false;
    bool isSixDiceTutorial = false;
    GameState currentGameState = GameState::None;
    GameState previousGameState = GameState::None;
    GameType currentGameType = GameType::None;
    float loadEnabledTime = 0.0f;
    bool isLobbyWidgetAnimationComplete = false;
    bool isVibrationOn = true;
    bool isFirstLaunch = false;
    std::string Ux_fute = "true";
    std::string Ux_fute_tech = "true";
    std::string ux_rtue = "true";
    std::string ux_rtue_tech = "true";
    bool shopClicked = false;
    bool isSlotsRedLineEnable = false;
    int slotInvalidRedLineCnt = 0;

    Services services;

    // Store host and the offline table-server address, both settings.
    std::string storeHost = "play.google.com";
    std::string applicationIdentifier = "com.vantrel.casino";
    std::string offlineTableServerAddress = "192.168.1.10";

    // Offline session id of the simulated games list.
    static constexpr std::string_view OfflineSessionId = "k9rbx2dm7wq1hvse";

private:
    void OnEnterState(GameState state);
    void RequestSceneLoad(std::string_view sceneName);

    std::string loadedSceneName;
};
