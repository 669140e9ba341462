/*
 * The login screen shows either its online or its offline choices, from GameManager's isOnline at
 * the moment it opens, and turns a named click into a guest sign-in, a Facebook sign-in or a jump
 * to the lobby scene.
 */
#include "core/LoginUI.h"

#include "core/GameManager.h"
#include "net/SocketManager.h"
#include "social/FacebookManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Object.h"

ENG_REGISTER_COMPONENT(LoginUI);

void LoginUI::ReadProperties(eng::Properties& properties)
{
    UIScreen::ReadProperties(properties);
    properties.Reference("onlineObject", onlineObject);
    properties.Reference("offlineObject", offlineObject);
}

void LoginUI::OnShow()
{
    eng::Object* online = onlineObject.Get();
    eng::Object* offline = offlineObject.Get();
    // Both groups go off first, so a choice left active by an earlier showing in the other mode
    // can't remain. Either reference may be null.
    if (online != nullptr) {
        online->SetActive(false);
    }
    if (offline != nullptr) {
        offline->SetActive(false);
    }
    const GameManager* manager = GameManager::Existing();
    // Without a GameManager the screen counts as offline.
    eng::Object* choice = manager != nullptr && manager->isOnline ? online : offline;
    if (choice != nullptr) {
        choice->SetActive(true);
    }
}

void LoginUI::OnClick(const std::string& name)
{
    if (name == "Guest") {
        // With no lobby socket the click does nothing.
        if (auto& lobby = SocketManager::Instance().lobbySocket) {
            lobby->Login();
        }
    } else if (name == "Facebook") {
        if (FacebookManager* facebook = FacebookManager::instance) {
            facebook->Login(true);
        }
    } else if (name == "Offline") {
        if (GameManager* manager = GameManager::Existing()) {
            manager->LoadScene(GameManager::SceneLobby);
        }
    }
}
