/*
 * Turns taps on the offline panel into a start of Six Dice. Both ways in need an existing
 * GameManager and an available Six Dice scene, and both set the current game type before moving
 * on. They part after that: the table goes through SocketManager's JoinGame and clears the
 * tutorial flag, while the tutorial sets the flag and loads the scene itself.
 */
#include "lobby/OfflineGameUI.h"

#include "core/GameManager.h"
#include "lobby/LobbyUI.h"
#include "net/SocketManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

ENG_REGISTER_COMPONENT(OfflineGameUI);

void OfflineGameUI::OnCreate()
{
    UIScreen::OnCreate();
    parentObj = eng::Ref<eng::Object>(GetObject().FindChild("OfflineGamePar"));
}

void OfflineGameUI::OnClick(const std::string& name)
{
    UIScreen::OnClick(name);
    if (name == "SixDice") {
        JoinSixDice("Six Dice");
    } else if (name == "Tutorial") {
        eng::Log::Info("Tutorial");
        GameManager* manager = GameManager::Existing();
        if (manager != nullptr && LobbyUI::IsGameAvailable(GameManager::GameType::SixDice)) {
            manager->CurrentGameType(GameManager::GameType::SixDice);
            manager->isSixDiceTutorial = true;
            manager->LoadScene(GameManager::SceneSixDice);
        }
    }
}

void OfflineGameUI::OnClickSixDice()
{
    JoinSixDice(nullptr);
}

void OfflineGameUI::JoinSixDice(const char* logLine)
{
    // The scene button passes null and logs nothing; only the named "SixDice" click writes a line.
    if (logLine != nullptr) {
        eng::Log::Info(logLine);
    }
    GameManager* manager = GameManager::Existing();
    if (manager == nullptr || !LobbyUI::IsGameAvailable(GameManager::GameType::SixDice)) {
        return;
    }
    manager->CurrentGameType(GameManager::GameType::SixDice);
    // Offline play has a single Six Dice level, so the panel joins the first level.
    SocketManager::Instance().JoinGame(0);
    manager->isSixDiceTutorial = false;
}
