/*
 * Runs the app from launch on: sets up models and hooks, steps connections and timers each frame,
 * and drives a state machine whose states load scenes, show screens or sign in. OnCreate comes
 * first, since it has the `services` hooks filled that later methods call; a hook left unset is
 * passed over. SetGameState hands a new state to OnEnterState, which may request a scene, and
 * OnSceneLoaded records the name that later load decisions compare against. Without a network,
 * PlayOffline feeds a locally built games list to the lobby line hook. A show counter ties delayed
 * loading panel work to the show it belongs to.
 */
#include "core/GameManager.h"

#include "core/MiscHelper.h"

#include "core/AudioManager.h"
#include "core/CustomEventManager.h"
#include "core/FirebaseManager.h"
#include "core/FtueManager.h"
#include "core/GameBetData.h"
#include "core/GameModelFactory.h"
#include "core/PlayerPrefData.h"
#include "core/PopupQueueManager.h"
#include "core/RollingNumberManager.h"
#include "core/ScreenManager.h"
#include "core/SpriteSequencePlayer.h"
#include "core/TimerPool.h"
#include "core/UIScreen.h"
#include "net/SocketManager.h"
#include "slots/SlotsLobbyReader.h"
#include "tables/ChangeDealer.h"

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Image.h"
#include "store/AdManager.h"
#include "store/CorvaneIAP.h"

#include <array>

ENG_REGISTER_COMPONENT(GameManager);

namespace {

// The connection layer's reach into the screens and the application: the active screen's name for the
// video reports, and quitting when the account signed in elsewhere.
void WireApplicationHooks()
{
    SocketManager::Hooks& hooks = SocketManager::Instance().hooks;
    hooks.activeScreenName = [] {
        const ScreenManager* screens = ScreenManager::Instance();
        // With no ScreenManager the report carries the name of NONE, so the hook can be called at
        // any time.
        return std::string(ScreenManager::ScreenName(screens != nullptr ? screens->ActiveScreen()
                                                                        : ScreenManager::UIScreens::NONE));
    };
    hooks.quitApplication = [] {
        if (eng::App* app = eng::App::Current()) {
            app->Quit();
        }
    };
}

} // namespace

GameManager::GameManager() = default;

GameManager::~GameManager() = default;

void GameManager::ResetSharedObjects()
{
    CustomEventManager::ResetInstance();
    // The pool is given the present reading of the same clock that OnFrame passes to Update.
    TimerPool::ResetInstance(eng::Time::CountdownTimeSinceStart());
    Singleton<GameManager>::ResetRecord();
    Singleton<PopupQueueManager>::ResetRecord();
    RollingNumberManager::ResetInstance();
    Singleton<CorvaneIAP>::ResetRecord();
    AdManager::ResetInstance();
}

void GameManager::ReadProperties(eng::Properties& properties)
{
    Singleton<GameManager>::ReadProperties(properties);
    properties.Read("isOnline", isOnline);
    properties.Read("isAutoLogin", isAutoLogin);
}

void GameManager::OnCreate()
{
    Singleton<GameManager>::OnCreate();
    // Every copy, a duplicate from a reload of the launch scene included, starts from fresh models.
    GameModelFactory::Instance().Init();
    // A duplicate stops here, before the wiring and the launch count, so the hooks stay bound to
    // the surviving manager and one launch is not counted twice.
    if (isDuplicateInstanceBeingDestroyed) {
        return;
    }
    // The connection layer fills its hooks (frame step, sign-in, joins, the simulated lobby lines).
    SocketManager::Wire(*this);
    AudioManager::Wire(*this);
    RollingNumberManager::Wire(*this);
    FirebaseManager::Wire(*this);
    FtueManager::Wire(*this);
    CorvaneIAP::Wire(*this);
    AdManager::Wire(*this);
    SlotsLobbyReader::Wire(*this);
    ChangeDealer::Wire();
    WireApplicationHooks();
    services.vibrate = [] {
        if (eng::Platform* platform = eng::Platform::Current()) {
            platform->vibrator.Vibrate();
        }
    };
    services.openUrl = [](const std::string& url) {
        if (eng::Platform* platform = eng::Platform::Current()) {
            platform->urlOpener.Open(url);
        }
    };
    // The member's present value is the fallback, so a missing setting leaves it as it was.
    storeHost = eng::Settings::Get("store.host", storeHost);
    offlineTableServerAddress = eng::Settings::Get("offline.table.address", offlineTableServerAddress);
    if (eng::Platform* platform = eng::Platform::Current()) {
        platform->screenAwake.SetKeepAwake(true);
        applicationIdentifier = platform->device.ApplicationIdentifier();
    }
    // Runs after the Wire calls, so a hook that one of them sets is already in place.
    if (services.createAnalytics) {
        services.createAnalytics();
    }
    // Taken only after Init above, so that it comes from the fresh models.
    serverModel = GameModelFactory::Instance().serverModel;
    const int launches = PlayerPrefData::GetIntValue(PlayerPrefData::AppLaunchCount, 0);
    // The count is read before it is raised: a stored 0 or no entry means first launch and leaves
    // 1 behind, so the next start reads 1 and the flag is false.
    isFirstLaunch = launches == 0;
    PlayerPrefData::SetIntValue(PlayerPrefData::AppLaunchCount, launches + 1);
    if (eng::SceneManager* scenes = eng::SceneManager::Current()) {
        eng::Ref<GameManager> self(this);
        // The listener goes through a reference and checks it, because a scene can finish loading
        // after this component is gone.
        scenes->AddSceneLoadedListener(eng::Ref<eng::Component>(this), [self](eng::Scene& scene) {
            if (GameManager* manager = self.Get()) {
                manager->OnSceneLoaded(scene);
            }
        });
    }
    // The loading panel is found by position: it must stay the first child of this object. Without
    // a child the reference stays empty and the panel methods do nothing.
    if (GetObject().ChildCount() > 0) {
        loadingPanelObject = eng::Ref<eng::Object>(GetObject().GetChild(0));
    }
}

void GameManager::OnFirstFrame()
{
    if (isDuplicateInstanceBeingDestroyed || firstFrameDone) {
        return;
    }
    firstFrameDone = true;
    if (ScreenManager* screens = ScreenManager::Instance()) {
        screens->FindAllScreens();
    }
    // Fills in the name when no scene-loaded call has recorded one yet; otherwise the first
    // LoadScene would compare against an empty name.
    if (eng::SceneManager* scenes = eng::SceneManager::Current(); scenes != nullptr && loadedSceneName.empty()) {
        loadedSceneName = scenes->ActiveSceneName();
    }
    // Entering Splash shows a screen, so this comes after FindAllScreens.
    SetGameState(GameState::Splash);
    isVibrationOn = PlayerPrefData::GetIntValue(PlayerPrefData::Vibrate, 1) != 0;
}

// The order within a frame is fixed: the connection step first, then the timers, then the rolling
// counters, so a timer that falls due already sees what the connection step changed in this frame.
void GameManager::OnFrame()
{
    if (isDuplicateInstanceBeingDestroyed) {
        return;
    }
    if (services.connectionStep) {
        services.connectionStep();
    }
    TimerPool::Instance().Update(eng::Time::CountdownTimeSinceStart());
    if (services.rollingCountersStep) {
        services.rollingCountersStep();
    }
}

void GameManager::OnAppPause(bool paused)
{
    if (isDuplicateInstanceBeingDestroyed) {
        return;
    }
    // The pool gets the real-time clock here, not the countdown clock that Update uses, and is
    // told before the appPauseChanged hook runs.
    TimerPool::Instance().OnAppPause(paused, eng::Time::RealtimeSinceStartup());
    if (services.appPauseChanged) {
        services.appPauseChanged(paused);
    }
}

void GameManager::OnSceneLoaded(eng::Scene& scene)
{
    const std::string& name = scene.Name();
    ScreenManager* screens = ScreenManager::Instance();
    // The screens are gathered again for each loaded scene, before ShowUIScreen below asks for one
    // of them.
    if (screens != nullptr) {
        screens->FindAllScreens();
    }
    if (name == SceneSixDice || name == SceneDicePoker || name == SceneInBetween || name == SceneSlots) {
        if (screens != nullptr) {
            screens->ShowUIScreen(ScreenManager::UIScreens::GameUI, true);
        }
    }
    // Music belongs to the launch and lobby scenes; arriving in any other scene stops it.
    if (name == SceneLobby || name == SceneLaunch) {
        if (services.playBackgroundMusic) {
            services.playBackgroundMusic();
        }
    } else if (services.stopBackgroundMusic) {
        services.stopBackgroundMusic();
    }
    // Timers and popups are cleared only on a move to a different scene. A reload of the same
    // scene keeps them, and so does the first load, when no earlier name is known.
    if (!loadedSceneName.empty() && loadedSceneName != name) {
        TimerPool::Instance().ReleaseSceneTimers();
        if (PopupQueueManager* popups = PopupQueueManager::Existing()) {
            popups->LeaveScene(loadedSceneName);
        }
    }
    // Stored last, because the comparison and LeaveScene above need the name of the scene being
    // left.
    loadedSceneName = name;
}

std::string_view GameManager::GameStateName(GameState state)
{
    // The names are looked up by the state's number, so their order must match the enum: number 6
    // gives "InGame". A state added to the enum needs its name at the same place here, or later
    // names shift.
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
    // Setting the present state again does nothing beyond the log line: no entry actions, no
    // event, and previousGameState is kept.
    if (state == currentGameState) {
        return;
    }
    // Both fields are updated before OnEnterState, since that may call SetGameState again. When
    // Login leads straight to InGame, the inner call records Login as the previous state and
    // raises its event first; the outer call then raises a second event, with InGame already
    // current.
    previousGameState = currentGameState;
    currentGameState = state;
    OnEnterState(state);
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::OnGameStateChanged);
}

void GameManager::OnEnterState(GameState state)
{
    switch (state) {
    case GameState::Splash:
        if (ScreenManager* screens = ScreenManager::Instance()) {
            screens->ShowUIScreen(ScreenManager::UIScreens::Splash);
        }
        break;
    case GameState::EstablishConnection: {
        eng::Ref<GameManager> self(this);
        // The delayed check is scheduled only on a created component. The callback checks its
        // reference, since the manager may be gone when the 2.0 delay ends.
        if (IsCreated()) {
            Invoke(2.0, [self] {
                if (GameManager* manager = self.Get()) {
                    manager->checkForConnectionAfterDelay();
                }
            });
        }
        break;
    }
    case GameState::Login:
        if (isOnline && isAutoLogin) {
            // In the Slots scene the state returns to InGame whether or not a session is being
            // resumed; with no session to resume, the sign-in below is still sent. The other
            // scenes are handled in ReturnAfterResumedSession.
            if (loadedSceneName == SceneSlots) {
                SetGameState(GameState::InGame);
            } else if (isLoggingInWithSID) {
                ReturnAfterResumedSession();
            }
            if (!isLoggingInWithSID) {
                SignIn();
            }
        }
        break;
    case GameState::MainMenu:
        // While the loading panel is up the lobby is loaded even if it is already the current
        // scene; otherwise a player who is already there keeps the scene as it is.
        LoadScene(SceneLobby, IsLoadingPanelActive());
        currentGameType = GameType::None;
        break;
    case GameState::InGame:
        // The scene follows currentGameType, so that must be set before InGame is entered; with
        // None no scene is loaded. LoadScene skips the request when the table's scene is already
        // the current one.
        switch (currentGameType) {
        case GameType::Inbetween: LoadScene(SceneInBetween); break;
        case GameType::DicePoker: LoadScene(SceneDicePoker); break;
        case GameType::SixDice: LoadScene(SceneSixDice); break;
        case GameType::Slots: LoadScene(SceneSlots); break;
        case GameType::None: break;
        }
        break;
    // These three states share one popup request; the hook receives no argument, so it must read
    // the state itself if it needs to tell them apart.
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

void GameManager::ReturnAfterResumedSession()
{
    // Only the loader, in the launch scene, moves on from Login; elsewhere the server resumed the session
    // of a player who is already in the lobby or at a table, and the state goes back to where he is.
    if (loadedSceneName == SceneLobby) {
        SetGameState(GameState::MainMenu);
    } else if (loadedSceneName == SceneSixDice || loadedSceneName == SceneInBetween ||
               loadedSceneName == SceneDicePoker) {
        // Back in the game only at a table whose connection is open; at a dead table the table's NETWORK
        // dialog stays the way on.
        const SocketCommunicationBase* table = SocketManager::Instance().GetGameSocket(currentGameType);
        // A missing socket counts as a closed one. With an open connection InGame is entered, and
        // since the table's scene is normally loaded already, nothing is reloaded.
        SetGameState(table != nullptr && table->IsOpen() ? GameState::InGame : GameState::DisconnectedInGame);
    }
}

void GameManager::LoadScene(std::string_view sceneName, bool forceLoad)
{
    // A request for the scene already recorded is skipped unless forced. The recorded name changes
    // in OnSceneLoaded, not here, so until the load completes the old name still counts.
    if (loadedSceneName != sceneName || forceLoad) {
        RequestSceneLoad(sceneName);
    }
}

void GameManager::RequestSceneLoad(std::string_view sceneName)
{
    if (eng::SceneManager* scenes = eng::SceneManager::Current()) {
        scenes->LoadScene(std::string(sceneName));
    }
}

void GameManager::LoadScenePostLogin()
{
    // On a rejoin the state is left alone here and the rejoinTable hook takes over; MainMenu would
    // load the lobby instead.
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
    const std::string& fbId = GameModelFactory::Instance().userDetails.fbId;
    // An fbId of up to 3 characters, the empty one included, signs in as a guest; from 4
    // characters on the Facebook sign-in is used.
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
    bool reachable = false;
    // The hook, when set, replaces the platform's own answer. With neither a hook nor a platform,
    // reachable stays false and the game goes offline.
    if (services.isNetworkReachable) {
        reachable = services.isNetworkReachable();
    } else if (eng::Platform* platform = eng::Platform::Current()) {
        reachable = platform->reachability.IsReachable();
    }
    if (!reachable) {
        PlayOffline(false);
    }
}

// Builds the games list in the form of a lobby line, taking stakes from GameData at the time of
// the call. '*' separates the session id, the games and the table servers; '^' separates games and
// '$' separates servers. Within a game, commas separate the key:value items that GameBetData looks
// up by name, so a renamed key here must be renamed there too.
std::string GameManager::OfflineGamesDataLine() const
{
    const GameData& d = GameModelFactory::Instance().gameData;
    auto n = [](std::int64_t v) { return std::to_string(v); };
    const std::string sixDice = "SixDice@GID: 1001,GC: Multiplayer,dspName:Offline,ante:" + n(d.sdOfflineAnte) +
                                ",bet1:" + n(d.sdOfflineBet1) + ",bet2:" + n(d.sdOfflineBet2) +
                                ",bet3:" + n(d.sdOfflineBet3) + ",bet4:0,PL:0,MAX_BT:" + n(d.sdOfflineMaxBet) +
                                ",maxRounds:0,entryAmt:0.0,LVL:1,LG:Bronze";
    const std::string inBetween = "Inbetween@GID:1,GC:Offline,dspName:Pot_10000,ante:" + n(d.ibOfflineAnte) +
                                  ",PL:0,MAX_BT:" + n(d.ibOfflineMaxBet) +
                                  ",maxRounds:10,LVL:1,LG:Bronze,MPOT:400000.0";
    const std::string b = n(d.slotsOfflineBet);
    // A slotsOfflineBet of 10000 gives "10000~10000~10000", and the loop below files the same row
    // under the keys 1 to 7.
    const std::string row = b + "~" + b + "~" + b;
    std::string slots = "Slots@ASP_COUNTER:5";
    for (int i = 1; i <= 7; ++i) {
        slots += "," + std::to_string(i) + ":" + row;
    }
    slots += ",SltLvl:2,r1:1000~10000~1000$r2:10000~100000~10000$r3:100000~300000~50000,"
             "FIVE_OF_A_KIND:400~ROYAL_FLUSH:200~STRAIGHT_FLUSH:100~FOUR_OF_KIND:50~FULL_HOUSE:40~FLUSH:25~"
             "STRAIGHT:20~THREE_OF_KIND:5~TWO_PAIR:4~ONE_PAIR:0,sltInvldSwitch:true";
    // All three table servers share the one offline address and differ only in their port.
    const std::string& a = offlineTableServerAddress;
    return "GamesData#sid:" + std::string(OfflineSessionId) + "*" + sixDice + "^" + inBetween + "^" + slots +
           "*sd@sname:SixDice,port:4524,address:" + a + "$dp@sname:DicePoker,port:4526,address:" + a +
           "$ib@sname:Inbetween,port:4525,address:" + a;
}

void GameManager::PlayOffline(bool isInitialLogin)
{
    // Must come before the games line is interpreted: a bet level built through BetContext reads
    // this flag. Were it still true, an In Between level with an ante of 3000 would ask for 3 x
    // 3000 = 9000 chips instead of the offline 33000.
    isOnline = false;
    if (services.interpretLobbyLine) {
        services.interpretLobbyLine(OfflineGamesDataLine());
        services.interpretLobbyLine("CoinsLimit#25");
    }
    if (services.clearGameSockets) {
        services.clearGameSockets();
    }
    GameModelFactory::Instance().userDetails.SetOfflineUserData(false);
    // Raised after the games list and the offline user data are in place, so listeners that read
    // them find the offline values.
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::ReloadLobbyGames);
    if (ScreenManager* screens = ScreenManager::Instance()) {
        const UIScreen* active = screens->ActiveScreenComponent();
        // Only a popup is closed; a full screen stays where it is.
        if (active != nullptr && active->screenType == UIScreen::ScreenType::Popup) {
            screens->GoBack();
        }
    }
    // With isInitialLogin true the state is unchanged, and the caller decides where to go next.
    if (!isInitialLogin) {
        SetGameState(GameState::MainMenu);
    }
}

// Expects currentGameType to be set already, as it picks the list of levels that gameIndex points
// into. The index is stored in userDetails before the joinTable hook runs, which takes no
// arguments.
void GameManager::JoinGame(int gameIndex)
{
    isLeavingGame = false;
    GameModelFactory& models = GameModelFactory::Instance();
    models.userDetails.currentGameIndex = gameIndex;
    // An index the games list does not have is refused like a balance that is too low.
    bool canJoin = false;
    const auto levels = models.gameData.gameBetData.find(currentGameType);
    if (levels != models.gameData.gameBetData.end() && gameIndex >= 0 &&
        static_cast<std::size_t>(gameIndex) < levels->second.size()) {
        // The exact minimum is enough: at the default offline In Between stakes 33000 chips get in
        // and 32999 do not.
        canJoin = models.userDetails.Chips() >= levels->second[static_cast<std::size_t>(gameIndex)].minimumChipsToEnter;
    }
    if (canJoin) {
        if (services.joinTable) {
            services.joinTable();
        }
        return;
    }
    if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
        popups->ShowLowBalance(nullptr, false);
    }
    // A refusal withdraws the chosen game, so a later InGame does not load its scene. A successful
    // join keeps the type.
    currentGameType = GameType::None;
}

void GameManager::VibrateDevice()
{
    if (!isVibrationOn) {
        return;
    }
    if (services.vibrate) {
        services.vibrate();
    }
}

void GameManager::EnableVibration(bool isEnabled)
{
    // Set before VibrateDevice is called, which does nothing while the flag is false; switching
    // vibration on is therefore felt at once. The stored 1 or 0 is read back in OnFirstFrame,
    // where a missing entry counts as on.
    isVibrationOn = isEnabled;
    PlayerPrefData::SetIntValue(PlayerPrefData::Vibrate, isEnabled ? 1 : 0);
    if (isEnabled) {
        VibrateDevice();
    }
}

std::string GameManager::AppStoreAddress() const
{
    // The identifier is filled in by OnCreate from the platform's device, so the result is
    // complete only after that.
    return "https://" + storeHost + "/store/apps/details?id=" + applicationIdentifier;
}

void GameManager::GetNativeIcon(const std::string& url)
{
    // The fetch runs as a routine on this component, and no sprite is handed back to the caller.
    StartRoutine(MiscHelper::GetSpriteFromURL(url));
}

void GameManager::OpenAppStore()
{
    if (services.openUrl) {
        services.openUrl(AppStoreAddress());
    }
}

// Login and logout take the same path: the lobby connection is made anew either way.
void GameManager::OnFBLoginOrLogoutSuccess(bool isLoggedIn)
{
    (void)isLoggedIn;
    if (ScreenManager* screens = ScreenManager::Instance()) {
        // The account screen is left before the fetching screen is shown, so going back later does
        // not lead to it.
        if (screens->ActiveScreen() == ScreenManager::UIScreens::LinkAccount) {
            screens->GoBack();
        }
        screens->ShowUIScreen(ScreenManager::UIScreens::FetchingDataScreen);
    }
    // Reconnecting has no entry action of its own; it is set before the hook, so whatever
    // connectNewLobby does already sees that state.
    SetGameState(GameState::Reconnecting);
    if (services.connectNewLobby) {
        services.connectNewLobby();
    }
}

bool GameManager::IsLoadingPanelActive() const
{
    const eng::Object* panel = loadingPanelObject.Get();
    return panel != nullptr && panel->ActiveSelf();
}

// Takes the panel away at once, without the minimum showing time or the door animation that
// EnableLoadingPanel(false) keeps to.
void GameManager::DropLoadingPanel()
{
    eng::Object* panel = loadingPanelObject.Get();
    if (panel == nullptr || !panel->ActiveSelf()) {
        return;
    }
    // A new count ends the retries and the doors' wait of the show being dropped.
    ++loadingPanelShows;
    panel->SetActive(false);
}

void GameManager::EnableLoadingPanel(bool isEnabled)
{
    eng::Object* panel = loadingPanelObject.Get();
    if (panel == nullptr) {
        return;
    }
    const float now = static_cast<float>(eng::Time::TimeSinceStart());
    // The panel's backdrop is what catches taps: it holds them while something loads, and lets them through
    // from the moment what loaded is live, though the panel may stay in sight a little longer.
    auto* backdrop = panel->GetComponent<eng::Image>();
    if (isEnabled) {
        // Each show gets a new number, even when the panel is already up. Retries and door waits
        // compare the number they started with, so a new show outdates them.
        ++loadingPanelShows;
        panel->SetActive(true);
        if (backdrop != nullptr) {
            backdrop->SetRaycastTarget(true);
        }
        // The minimum time runs from the latest show, not from the first one.
        loadEnabledTime = now;
        PlayLoadingPanelOpen();
        return;
    }
    // A hide without a visible panel ends here, so repeated hides after the panel has closed do no
    // harm.
    if (!panel->ActiveSelf()) {
        return;
    }
    if (backdrop != nullptr) {
        backdrop->SetRaycastTarget(false);
    }
    const float shownFor = now - loadEnabledTime;
    // One step of slack: a retry is made inside the pool's step, which advances it in that step already,
    // so the retry lands one step before "twice the time shown".
    if (shownFor + TimerPool::Instance().DeltaTime() < MinimumLoadingPanelSeconds) {
        // Retry after as long again as it has been shown; a show in between cancels the retry. A hide in
        // the frame of the show (nothing shown yet) still waits for a later step: a retry made inside the
        // pool's step is advanced by that step at once, and would otherwise run again and again in it.
        eng::Ref<GameManager> self(this);
        const std::uint64_t show = loadingPanelShows;
        const float step = TimerPool::Instance().DeltaTime() > 0.0f ? TimerPool::Instance().DeltaTime() : 1.0f / 60.0f;
        // The wait doubles the time shown: hidden after 0.3 s, the next try comes at about 0.6 s.
        // Hidden in the frame of the show, with a step of 1/60 s, it waits 2/60 s. If the minimum
        // is still not reached, the retry goes through here again with a longer wait. The timer is
        // a persistent one because a scene change releases the scene's timers, which would leave
        // the panel up.
        TimerPool::Instance().InvokePersistant(std::max(shownFor, 2.0f * step), [self, show] {
            GameManager* manager = self.Get();
            if (manager != nullptr && manager->loadingPanelShows == show) {
                manager->EnableLoadingPanel(false);
            }
        });
        return;
    }
    CloseLoadingPanel();
}

void GameManager::PlayLoadingPanelOpen()
{
    // The panel works without its optional parts: with no animator the whole opening is skipped,
    // and with no "Loading" child or sequence player only the doors move.
    eng::Object* panel = loadingPanelObject.Get();
    eng::Animator* animator = panel != nullptr ? panel->GetComponent<eng::Animator>() : nullptr;
    if (animator == nullptr) {
        return;
    }
    animator->SetTrigger("DoorClose");
    if (eng::Object* loading = panel->FindChild("Loading")) {
        if (auto* player = loading->GetComponent<SpriteSequencePlayer>()) {
            // At the speed the panel sets for its frames.
            player->PlaySprites(SpriteSequencePlayer::PlayMode::OnceAndLoop, player->speed, 0.0f, 0.0f);
        }
    }
}

void GameManager::CloseLoadingPanel()
{
    eng::Object* panel = loadingPanelObject.Get();
    if (panel == nullptr) {
        return;
    }
    eng::Animator* animator = panel->GetComponent<eng::Animator>();
    // Without an animator there are no doors to wait for, so the panel goes at once.
    if (animator == nullptr) {
        panel->SetActive(false);
        return;
    }
    animator->SetTrigger("DoorOpen");
    // The present show number goes along, so that the routine can tell whether the panel was shown
    // again while the doors opened.
    StartRoutine(WaitForLoadingPanelDoors(loadingPanelShows));
}

eng::Routine GameManager::WaitForLoadingPanelDoors(std::uint64_t show)
{
    // Gives the animator a frame to act on the DoorOpen trigger; checked at once, it could report
    // that nothing is playing, and the panel would vanish before the doors moved.
    co_await eng::NextFrame{};
    while (true) {
        // Panel and animator are fetched anew each frame, since either may be gone after a wait.
        eng::Object* panel = loadingPanelObject.Get();
        // A show while the doors were opening keeps the panel up.
        if (panel == nullptr || show != loadingPanelShows) {
            co_return;
        }
        const eng::Animator* animator = panel->GetComponent<eng::Animator>();
        // The panel stays active until the animation on layer 0 ends, as switching it off earlier
        // would cut the doors short.
        if (animator == nullptr || !animator->IsPlaying(0)) {
            panel->SetActive(false);
            co_return;
        }
        co_await eng::NextFrame{};
    }
}
