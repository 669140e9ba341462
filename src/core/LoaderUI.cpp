/*
 * Drives the launch progress bar from events. After a delay it requests the connection state; the
 * state changes and lobby answers that follow each mark a share of the work as done, and a
 * per-frame routine moves the bar towards the sum of the shares. A full bar, or an offline Login,
 * ends in LoadNextScene. Listeners exist only between OnShow and OnHide, so progress events count
 * only while the loader is shown.
 */
#include "core/LoaderUI.h"

#include "core/AssetBundleManager.h"
#include "core/GameManager.h"
#include "core/ScreenManager.h"
#include "net/ServerResponseBase.h"
#include "net/SocketManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <any>
#include <string>

ENG_REGISTER_COMPONENT(LoaderUI);

namespace {

// The command word of a ResponseReceivedFromLobby argument list, or "" when it carries none.
std::string CommandWord(const CustomEventManager::Args& args)
{
    if (args.empty()) {
        return {};
    }
    // any_cast matches the exact stored type, so each form in which a sender may pass the word is
    // tried in turn; a string literal, for example, is stored as const char*.
    if (const auto* text = std::any_cast<std::string>(&args.front())) {
        return *text;
    }
    if (const auto* view = std::any_cast<std::string_view>(&args.front())) {
        return std::string(*view);
    }
    if (const auto* chars = std::any_cast<const char*>(&args.front()); chars != nullptr && *chars != nullptr) {
        return *chars;
    }
    return {};
}

} // namespace

void LoaderUI::ReadProperties(eng::Properties& properties)
{
    UIScreen::ReadProperties(properties);
    properties.Reference("loadingBar", loadingBar);
}

void LoaderUI::OnCreate()
{
    UIScreen::OnCreate();
    if (eng::Slider* bar = loadingBar.Get()) {
        // The label is found by its name under the bar. Without it percentageText stays empty and
        // SetBar moves the bar alone.
        if (eng::Object* label = bar->GetObject().Find("Percentage")) {
            percentageText = eng::Ref<eng::Text>(label->GetComponent<eng::Text>());
        }
    }
}

void LoaderUI::OnShow()
{
    CustomEventManager& events = CustomEventManager::Instance();
    events.AddListener(CustomEventManager::CustomEvents::OnGameStateChanged,
                       CustomEventManager::Listener::Of(this, &LoaderUI::OnGameStateChanged));
    events.AddListener(CustomEventManager::CustomEvents::ResponseReceivedFromLobby,
                       CustomEventManager::Listener::Of(this, &LoaderUI::ResponseReceivedFromServer));
}

void LoaderUI::OnHide()
{
    CustomEventManager& events = CustomEventManager::Instance();
    events.RemoveListener(CustomEventManager::CustomEvents::OnGameStateChanged,
                          CustomEventManager::Listener::Of(this, &LoaderUI::OnGameStateChanged));
    events.RemoveListener(CustomEventManager::CustomEvents::ResponseReceivedFromLobby,
                          CustomEventManager::Listener::Of(this, &LoaderUI::ResponseReceivedFromServer));
}

void LoaderUI::OnFirstFrame()
{
    StartRoutine(EstablishConnection(2.0));
}

void LoaderUI::GoBack()
{
}

eng::Routine LoaderUI::EstablishConnection(double delay)
{
    co_await eng::WaitSeconds(delay);
    // Looked up after the wait, so the manager used is the one that exists when the delay ends.
    if (GameManager* manager = GameManager::Existing()) {
        manager->SetGameState(GameManager::GameState::EstablishConnection);
    }
}

void LoaderUI::OnGameStateChanged(const CustomEventManager::Args& args)
{
    (void)args;
    GameManager* manager = GameManager::Existing();
    if (manager == nullptr) {
        return;
    }
    switch (manager->GetGameState()) {
    case GameManager::GameState::Connected:
        LoadContent(false);
        break;
    case GameManager::GameState::Login:
        // Reaching Login counts as the game data part being done.
        gameDataProgress = gameDataProgressWeightage;
        // Still 0 when Login came without Connected, or before the bar first moved. Passing true
        // keeps InitLobby from being called from here.
        if (BarValue() == 0.0f) {
            LoadContent(true);
        }
        // Offline play does not wait for the bar to fill.
        if (!manager->isOnline) {
            LoadNextScene();
        }
        break;
    default:
        break;
    }
}

void LoaderUI::ResponseReceivedFromServer(const CustomEventManager::Args& args)
{
    const std::string command = CommandWord(args);
    if (command == ServerResponseBase::LeagueData) {
        loginProgress = loginProgressWeightage;
    }
}

void LoaderUI::LoadContent(bool reconnecting)
{
    GameManager* manager = GameManager::Existing();
    // The bar stands still at 0 until some part is done, so the Login state may ask again for what the
    // Connected state already started: bundles and bar run once per loader.
    const bool firstStart = !contentLoadStarted;
    contentLoadStarted = true;
    if (firstStart) {
        // The download may finish after this loader is gone; the Ref then yields null and the
        // callback does nothing.
        eng::Ref<LoaderUI> self(this);
        if (AssetBundleManager* bundles = AssetBundleManager::Instance()) {
            bundles->DownloadAssetBundles([self] {
                if (LoaderUI* loader = self.Get()) {
                    loader->OnAssetBundlesDownloadComplete();
                }
            });
        } else {
            OnAssetBundlesDownloadComplete();
        }
    }
    // Without auto login the loader does not wait for the league answer, so its share is granted
    // at once. Otherwise the bar would stop at 0.65 + 0.2 = 0.85.
    if (manager != nullptr && !manager->isAutoLogin) {
        loginProgress = loginProgressWeightage;
    }
    if (firstStart) {
        StartRoutine(LoadingBarProgress());
    }
    if (manager != nullptr && manager->isOnline && !reconnecting) {
        if (auto& lobby = SocketManager::Instance().lobbySocket) {
            lobby->InitLobby();
        }
    }
}

void LoaderUI::OnAssetBundlesDownloadComplete()
{
    assetBundleProgress = assetBundleProgressWeightage;
}

eng::Routine LoaderUI::LoadingBarProgress()
{
    while (!StepLoadingBar(eng::Time::DeltaTime())) {
        co_await eng::NextFrame{};
    }
}

bool LoaderUI::StepLoadingBar(float deltaTime)
{
    float bar = BarValue();
    if (bar >= 1.0f) {
        LoadNextScene();
        return true;
    }
    loadingBarTarget = assetBundleProgress + gameDataProgress + loginProgress;
    // The bar creeps while parts are outstanding and runs ten times faster once all are done. The
    // 0.95 threshold lies above any sum that lacks a part, the largest being 0.85.
    const float rate = loadingBarTarget >= 0.95f ? 2.0f : 0.2f;
    // Aiming 10% beyond the target and clamping below lets the bar reach the target instead of
    // only nearing it. From 0.85 with target 1.0 and a 0.1 s frame: 0.85 + (1.1 - 0.85) * 0.2 =
    // 0.90. The min limits a long frame to one full step.
    bar = bar + (loadingBarTarget * 1.1f - bar) * std::min(1.0f, rate * deltaTime);
    bar = std::min(bar, loadingBarTarget);
    SetBar(bar);
    return false;
}

float LoaderUI::BarValue() const
{
    if (const eng::Slider* bar = loadingBar.Get()) {
        return bar->Value();
    }
    return barWithoutSlider;
}

void LoaderUI::SetBar(float value)
{
    barWithoutSlider = value;
    if (eng::Slider* bar = loadingBar.Get()) {
        bar->SetValue(value);
    }
    if (eng::Text* label = percentageText.Get()) {
        // The cast below truncates, so 0.659 shows as "65%".
        const float percent = value * 100.0f;
        label->SetText(std::to_string(static_cast<int>(percent)) + "%");
    }
}

void LoaderUI::LoadNextScene()
{
    // An offline Login gets here before the bar routine has ended. SetBar(1.0f) then makes the
    // routine's next step see a full bar and call again, and that second call stops here.
    if (nextSceneLoaded) {
        return;
    }
    nextSceneLoaded = true;
    SetBar(1.0f);
    GameManager* manager = GameManager::Existing();
    if (manager == nullptr) {
        return;
    }
    if (manager->isAutoLogin) {
        manager->LoadScenePostLogin();
    } else if (ScreenManager* screens = ScreenManager::Instance()) {
        screens->ShowUIScreen(ScreenManager::UIScreens::Login);
    }
}
