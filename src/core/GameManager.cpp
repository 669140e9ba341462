#include "core/GameManager.h"

#include "core/CustomEventManager.h"
#include "engine/core/Log.h"

#include <array>

namespace {

GameManager*& RecordedCopy()
{
    static GameManager* recorded = nullptr;
    return recorded;
}

} // namespace

GameManager::GameManager()
{
    if (RecordedCopy() == nullptr) {
        RecordedCopy() = this;
    }
}

GameManager::~GameManager()
{
    if (RecordedCopy() == this) {
        RecordedCopy() = nullptr;
    }
}

GameManager* GameManager::Instance()
{
    return RecordedCopy();
}

std::string_view GameManager::GameStateName(GameState state)
{
    static constexpr std::array<std::string_view, 15> names = {
        "None", "Splash", "EstablishConnection", "Connected", "Login", "MainMenu", "InGame", "Gameover",
        "DisconnectedInGame", "WaitingForOpponents", "Disconnected", "SessionExpired", "Reconnecting", "Exit",
        "Pause",
    };
    const auto index = static_cast<std::int32_t>(state);
    if (index < 0 || index >= static_cast<std::int32_t>(names.size())) {
        return "Unknown";
    }
    return names[static_cast<std::size_t>(index)];
}

void GameManager::SetGameState(GameState state)
{
    eng::Log::Info("Game state is >>>>>>>>>>>>" + std::string(GameStateName(currentGameState)) + " to " +
                   std::string(GameStateName(state)));
    if (state == currentGameState) {
        return;
    }
    previousGameState = currentGameState;
    currentGameState = state;
    OnEnterState(state);
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::OnGameStateChanged);
}

void GameManager::OnEnterState(GameState state)
{
    switch (state) {
    case GameState::Login:
        if (isOnline && isAutoLogin) {
            if (loadedSceneName == SceneSlots) {
                SetGameState(GameState::InGame);
            }
            if (!isLoggingInWithSID) {
                SignIn();
            }
        }
        break;
    case GameState::MainMenu:
        LoadScene(SceneLobby, false);
        currentGameType = GameType::None;
        break;
    case GameState::InGame:
        switch (currentGameType) {
        case GameType::Inbetween: LoadScene(SceneInBetween); break;
        case GameType::DicePoker: LoadScene(SceneDicePoker); break;
        case GameType::SixDice: LoadScene(SceneSixDice); break;
        case GameType::Slots: LoadScene(SceneSlots); break;
        case GameType::None: break;
        }
        break;
    case GameState::DisconnectedInGame:
    case GameState::Disconnected:
    case GameState::SessionExpired:
        if (services.requestDisconnectionPopup) {
            services.requestDisconnectionPopup();
        }
        break;
    default:
        break;
    }
}

void GameManager::LoadScene(std::string_view sceneName, bool forceLoad)
{
    if (loadedSceneName != sceneName || forceLoad) {
        RequestSceneLoad(sceneName);
    }
}

void GameManager::RequestSceneLoad(std::string_view sceneName)
{
    (void)sceneName;
}

void GameManager::LoadScenePostLogin()
{
    if (isRejoin) {
        if (services.rejoinTable) {
            services.rejoinTable();
        }
        return;
    }
    SetGameState(GameState::MainMenu);
}

void GameManager::SignIn()
{
    const std::string fbId = services.facebookId ? services.facebookId() : std::string();
    if (fbId.size() <= 3) {
        if (services.sendGuestSignIn) {
            services.sendGuestSignIn();
        }
    } else if (services.sendFacebookSignIn) {
        services.sendFacebookSignIn();
    }
}

void GameManager::checkForConnectionAfterDelay()
{
    if (services.initConnectionManager) {
        services.initConnectionManager();
    }
    const bool reachable = services.isNetworkReachable ? services.isNetworkReachable() : false;
    if (!reachable) {
        PlayOffline(false);
    }
}

std::string GameManager::OfflineGamesDataLine() const
{
    const Services::OfflineDefaults d = services.offlineDefaults ? services.offlineDefaults() : Services::OfflineDefaults{};
    auto n = [](std::int64_t v) { return std::to_string(v); };
    const std::string sixDice = "SixDice@GID: 1001,GC: Multiplayer,dspName:Offline,ante:" + n(d.sdOfflineAnte) +
                                ",bet1:" + n(d.sdOfflineBet1) + ",bet2:" + n(d.sdOfflineBet2) +
                                ",bet3:" + n(d.sdOfflineBet3) + ",bet4:0,PL:0,MAX_BT:" + n(d.sdOfflineMaxBet) +
                                ",maxRounds:0,entryAmt:0.0,LVL:1,LG:Bronze";
    const std::string inBetween = "Inbetween@GID:1,GC:Offline,dspName:Pot_10000,ante:" + n(d.ibOfflineAnte) +
                                  ",PL:0,MAX_BT:" + n(d.ibOfflineMaxBet) +
                                  ",maxRounds:10,LVL:1,LG:Bronze,MPOT:400000.0";
    const std::string b = n(d.slotsOfflineBet);
    const std::string row = b + "~" + b + "~" + b;
    std::string slots = "Slots@ASP_COUNTER:5";
    for (int i = 1; i <= 7; ++i) {
        slots += "," + std::to_string(i) + ":" + row;
    }
    slots += ",SltLvl:2,r1:1000~10000~1000$r2:10000~100000~10000$r3:100000~300000~50000,"
             "FIVE_OF_A_KIND:400~ROYAL_FLUSH:200~STRAIGHT_FLUSH:100~FOUR_OF_KIND:50~FULL_HOUSE:40~FLUSH:25~"
             "STRAIGHT:20~THREE_OF_KIND:5~TWO_PAIR:4~ONE_PAIR:0,sltInvldSwitch:true";
    const std::string& a = offlineTableServerAddress;
    return "GamesData#sid:" + std::string(OfflineSessionId) + "*" + sixDice + "^" + inBetween + "^" + slots +
           "*sd@sname:SixDice,port:4524,address:" + a + "$dp@sname:DicePoker,port:4526,address:" + a +
           "$ib@sname:Inbetween,port:4525,address:" + a;
}

void GameManager::PlayOffline(bool isInitialLogin)
{
    isOnline = false;
    if (services.interpretLobbyLine) {
        services.interpretLobbyLine(OfflineGamesDataLine());
        services.interpretLobbyLine("CoinsLimit#25");
    }
    if (services.clearGameSockets) {
        services.clearGameSockets();
    }
    if (services.setOfflineUserData) {
        services.setOfflineUserData(false);
    }
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::ReloadLobbyGames);
    if (!isInitialLogin) {
        SetGameState(GameState::MainMenu);
    }
}

void GameManager::JoinGame(int gameIndex)
{
    isLeavingGame = false;
    if (services.setCurrentGameIndex) {
        services.setCurrentGameIndex(gameIndex);
    }
    std::int64_t minimum = 0;
    const bool known = services.minimumChipsToEnter && services.minimumChipsToEnter(currentGameType, gameIndex, minimum);
    const std::int64_t chips = services.userChips ? services.userChips() : 0;
    if (known && chips >= minimum) {
        if (services.joinTable) {
            services.joinTable();
        }
        return;
    }
    currentGameType = GameType::None;
}

void GameManager::VibrateDevice()
{
    if (isVibrationOn && services.vibrate) {
        services.vibrate();
    }
}

void GameManager::EnableVibration(bool isEnabled)
{
    isVibrationOn = isEnabled;
    if (isEnabled) {
        VibrateDevice();
    }
}

std::string GameManager::AppStoreAddress() const
{
    return "https://" + storeHost + "/store/apps/details?id=" + applicationIdentifier;
}

void GameManager::OpenAppStore()
{
    if (services.openUrl) {
        services.openUrl(AppStoreAddress());
    }
}

void GameManager::OnFBLoginOrLogoutSuccess(bool isLoggedIn)
{
    (void)isLoggedIn;
    SetGameState(GameState::Reconnecting);
    if (services.connectNewLobby) {
        services.connectNewLobby();
    }
}
