/*
 * Drives a developer panel whose buttons send lobby requests by hand. When the developer setting
 * is on, the first frame shows the panel locked, puts the game into EstablishConnection and
 * subscribes to state changes; reaching Connected unlocks it. Each button under the panel passes
 * its object's name to OnClick, which picks the request by that name, so renaming a button in the
 * scene changes or disables what it does.
 */
#include "net/ProtocolTest.h"

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "net/Server.h"
#include "net/SocketManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

ENG_REGISTER_COMPONENT(ProtocolTest);

void ProtocolTest::ReadProperties(eng::Properties& properties)
{
    eng::Component::ReadProperties(properties);
    properties.Reference("canvas", canvas);
}

void ProtocolTest::OnFirstFrame()
{
    // An unset setting counts as off: the panel is left as it is and nothing is subscribed.
    if (!eng::Settings::GetBool(Server::DeveloperSetting, false)) {
        return;
    }
    eng::Object* panel = canvas.Get();
    if (panel != nullptr) {
        SetCanvasInteractable(false);
        panel->SetActive(true);
    }
    if (GameManager* manager = GameManager::Instance()) {
        manager->SetGameState(GameManager::GameState::EstablishConnection);
    }
    CustomEventManager::Instance().AddListener(CustomEventManager::CustomEvents::OnGameStateChanged,
                                               CustomEventManager::Listener::Of(this, &ProtocolTest::OnGameStateChanged));
    subscribed = true;
    if (panel == nullptr) {
        return;
    }
    // The click handlers are not removed in OnDestroyed, so each holds a Ref and checks it at
    // every click rather than capturing this.
    eng::Ref<ProtocolTest> self(this);
    for (eng::Button* button : panel->GetComponentsInChildren<eng::Button>(true)) {
        const std::string name = button->GetObject().Name();
        button->onClick.AddListener([self, name] {
            if (ProtocolTest* test = self.Get()) {
                test->OnClick(name);
            }
        });
    }
}

void ProtocolTest::OnDestroyed()
{
    // False when the setting was off and no listener was ever added.
    if (subscribed) {
        CustomEventManager::Instance().RemoveListener(
            CustomEventManager::CustomEvents::OnGameStateChanged,
            CustomEventManager::Listener::Of(this, &ProtocolTest::OnGameStateChanged));
        subscribed = false;
    }
}

void ProtocolTest::OnGameStateChanged(const CustomEventManager::Args& args)
{
    (void)args;
    const GameManager* manager = GameManager::Existing();
    if (manager != nullptr && manager->GetGameState() == GameManager::GameState::Connected) {
        enableCanvas = true;
        // The unlock is one-way: later state changes leave the panel usable.
        SetCanvasInteractable(true);
    }
}

void ProtocolTest::SetCanvasInteractable(bool interactable)
{
    eng::Object* panel = canvas.Get();
    if (panel == nullptr) {
        return;
    }
    auto* group = panel->GetComponent<eng::CanvasGroup>();
    if (group == nullptr) {
        // Added on first use when the panel has none; later calls find it and reuse it.
        group = &panel->AddComponent<eng::CanvasGroup>();
    }
    group->SetInteractable(interactable);
}

void ProtocolTest::OnClick(const std::string& name)
{
    SocketManager& sockets = SocketManager::Instance();
    LobbyServerRequest* lobby = sockets.lobbySocket.get();
    if (lobby == nullptr) {
        return;
    }
    if (name == "FbLogin") {
        lobby->FBLoginRequest();
    } else if (name == "PicChange") {
        lobby->ChangePicture();
    } else if (name == "GuestSignIn") {
        lobby->Login();
    } else if (name == "GameInit") {
        const GameManager* manager = GameManager::Existing();
        if (manager == nullptr) {
            return;
        }
        const auto& levels = GameModelFactory::Instance().gameData.gameBetData;
        const auto found = levels.find(manager->CurrentGameType());
        // Joining needs at least two bet entries for the current game type; with one, or with the
        // type not listed, the click does nothing.
        if (found != levels.end() && found->second.size() >= 2) {
            sockets.JoinGame(1);
        }
    } else if (name == "LoginACK") {
        lobby->LoginAcknowledge();
    } else if (name == "LobbyInit") {
        lobby->InitLobby();
    } else if (name == "GrabBonus") {
        lobby->GrabBonus();
    }
}
