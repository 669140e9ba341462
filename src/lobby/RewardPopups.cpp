/*
 * Gives the lobby model's presenter its answers about popups and the lobby session, as callbacks
 * that look up the current managers each time they are asked. Wire also registers a resume
 * listener, which has the model show a pending bonus once the session is back.
 */
#include "lobby/RewardPopups.h"

#include "core/LobbyModel.h"
#include "core/GameManager.h"
#include "core/ScreenManager.h"
#include "net/LobbySession.h"
#include "net/SocketManager.h"

#include "engine/core/Object.h"

#include <array>

namespace {

using Screens = ScreenManager::UIScreens;

constexpr std::array<Screens, 6> Holders{Screens::Bonus,   Screens::WelcomeBonus, Screens::LeaderboardResult,
                                         Screens::LevelUp, Screens::LeagueUp,     Screens::VideoReward};

} // namespace

bool RewardPopups::OnScreen()
{
    const ScreenManager* screens = ScreenManager::Instance();
    if (screens == nullptr) {
        return false;
    }
    for (Screens screen : Holders) {
        // A holder missing from this scene yields null and is passed over, so the same list serves
        // scenes that hold only some of the popups.
        if (const eng::Object* popup = screens->GetScreenObject(screen); popup != nullptr && popup->ActiveInHierarchy()) {
            return true;
        }
    }
    return false;
}

void RewardPopups::Wire()
{
    LobbyModel::Presenter& presenter = LobbyModel::Instance().presenter;
    presenter.rewardPopupOnScreen = [] { return OnScreen(); };
    // Without a lobby socket this answers false: the session counts as down only when a socket
    // exists but is not live.
    presenter.lobbySessionDown = [] { return SocketManager::Instance().lobbySocket && !LobbySession::IsLive(); };
    // A bonus that waited for the session opens once it is live again.
    LobbySession::AddResumedListener("pending bonuses", [] {
        const GameManager* manager = GameManager::Existing();
        if (manager != nullptr && manager->LoadedSceneName() == GameManager::SceneLobby) {
            LobbyModel::Instance().ShowPendingBonus();
        }
    });
    presenter.popupOnTop = [] {
        const ScreenManager* screens = ScreenManager::Instance();
        return screens != nullptr && screens->checkForSalePopup();
    };
}
