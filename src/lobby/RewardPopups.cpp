#include "lobby/RewardPopups.h"

#include "core/LobbyModel.h"
#include "core/ScreenManager.h"

#include "engine/core/Object.h"

#include <array>

namespace {

using Screens = ScreenManager::UIScreens;

constexpr std::array<Screens, 5> Holders{Screens::Bonus, Screens::WelcomeBonus, Screens::LeaderboardResult,
                                         Screens::LevelUp, Screens::LeagueUp};

} // namespace

bool RewardPopups::OnScreen()
{
    const ScreenManager* screens = ScreenManager::Instance();
    if (screens == nullptr) {
        return false;
    }
    for (Screens screen : Holders) {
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
    presenter.popupOnTop = [] {
        const ScreenManager* screens = ScreenManager::Instance();
        return screens != nullptr && screens->checkForSalePopup();
    };
}
