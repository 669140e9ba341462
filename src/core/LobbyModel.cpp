/*
 * Queues what the lobby has to show the player and opens it one popup at a time. Callers' popups
 * wait in waitingPopups, or in waitingForLobby until an online lobby is loaded; bonuses wait in
 * pendingBonus. RewardPopupClosed schedules ShowWaitingPopups, which runs the waiting popups first
 * and then lets ShowPendingBonus open the front bonus. That bonus stays in the queue, copied to
 * currentBonus, until PendingBonusCollected removes it, so a popup closed without collecting loses
 * nothing. Level-up data is held apart until cleared.
 */
#include "core/LobbyModel.h"

#include "core/SharedObjectSlot.h"

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/TimerPool.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <utility>

LobbyModel::BonusData::BonusData(BonusType type, std::int32_t chipAmount, std::int32_t coinAmount,
                                 std::optional<std::int32_t> misc)
    : bonusType(type), chips(chipAmount), coins(coinAmount), miscellaneous(misc)
{
}

void LobbyModel::LevelUpData::SetLevelUpData(std::int32_t level, std::int32_t rewardChips, std::int32_t rewardCoins)
{
    // Only a higher level replaces the stored one, and rewards are not added up: level 5 then 6
    // keeps the rewards of 6, and a late 5 changes nothing.
    if (level > Level) {
        Level = level;
        RewardChips = rewardChips;
        RewardCoins = rewardCoins;
    }
}

void LobbyModel::LevelUpData::SetLeagueUpData(std::int32_t leagueIndex, std::int32_t leagueReward)
{
    // Compared separately from the level, so a league rise is stored even when the level stays the
    // same.
    if (leagueIndex > LeagueIndex) {
        LeagueIndex = leagueIndex;
        LeagueReward = leagueReward;
    }
}

std::unique_ptr<LobbyModel>& LobbyModel::InstanceSlot()
{
    return SharedObjectSlot<LobbyModel>();
}

LobbyModel& LobbyModel::Instance()
{
    auto& slot = InstanceSlot();
    if (!slot) {
        slot = std::make_unique<LobbyModel>();
    }
    return *slot;
}

void LobbyModel::ResetInstance()
{
    InstanceSlot() = std::make_unique<LobbyModel>();
}

std::string_view LobbyModel::BonusTypeName(BonusType type)
{
    switch (type) {
    case BonusType::Welcome: return "Welcome";
    case BonusType::Daily: return "Daily";
    case BonusType::Hourly: return "Hourly";
    case BonusType::Login: return "Login";
    case BonusType::Leaderboard: return "Leaderboard";
    case BonusType::Referral: return "Referral";
    }
    return "Unknown";
}

void LobbyModel::AddPendingBonus(const BonusData& bonus)
{
    // Refused amounts are neither queued nor given an id.
    if (!UserDetails::IsRewardAmount(bonus.chips, bonus.coins, std::string(BonusTypeName(bonus.bonusType)) + " bonus")) {
        return;
    }
    pendingBonus.push_back(bonus);
    // The id goes on the queued copy. It tells bonuses of the same type apart, and every later
    // removal relies on it.
    pendingBonus.back().id = ++lastBonusId;
}

void LobbyModel::ShowPendingBonus()
{
    const GameManager* manager = GameManager::Instance();
    // One bonus at a time, online only, and not over another reward popup. A refused request
    // leaves the queue untouched for a later call.
    if (pendingBonus.empty() || currentBonus || manager == nullptr || !manager->isOnline || RewardPopupOnScreen() ||
        (presenter.lobbySessionDown && presenter.lobbySessionDown())) {
        return;
    }
    currentBonus = pendingBonus.front();
    // A copy: a popup may report the bonus collected from inside the call below.
    const BonusData bonus = *currentBonus;
    UserDetails& user = GameModelFactory::Instance().userDetails;
    // Set before any popup opens, since showBonus is handed no amounts.
    user.bonusChips = bonus.chips;
    user.bonusCoins = bonus.coins;

    switch (bonus.bonusType) {
    case BonusType::Welcome:
        if (presenter.showWelcome) {
            // The league is passed counted from zero: currentLeague 1 becomes 0.
            presenter.showWelcome(user.currentLeague - 1, user.bonusChips);
        } else {
            eng::Log::Warning("No welcome popup to show the pending bonus");
        }
        break;
    case BonusType::Leaderboard:
        if (presenter.showLeaderboardResult) {
            presenter.showLeaderboardResult(bonus.miscellaneous.value_or(0), bonus.chips, bonus.coins);
        } else {
            eng::Log::Warning("No leaderboard result popup to show the pending bonus");
        }
        break;
    case BonusType::Daily:
    case BonusType::Hourly:
    case BonusType::Login:
    case BonusType::Referral:
        if (presenter.showBonus) {
            // True for Daily, Hourly and Login; for a Referral only when it has been claimed.
            presenter.showBonus(bonus.bonusType != BonusType::Referral || bonus.claimed);
        } else {
            eng::Log::Warning("No bonus popup to show the pending bonus");
        }
        eng::Log::Info("Bonus Type: " + std::string(BonusTypeName(bonus.bonusType)));
        break;
    }
    // A popup that could not open leaves its bonus queued rather than the queue blocked behind it.
    if (CurrentBonusHasNoPopup() && currentBonus->id == bonus.id) {
        eng::Log::Warning("No popup opened for the " + std::string(BonusTypeName(bonus.bonusType)) +
                          " bonus; it stays queued");
        currentBonus.reset();
    }
}

void LobbyModel::PendingBonusCollected()
{
    if (currentBonus) {
        const std::uint64_t shown = currentBonus->id;
        // Removed by id rather than from the front, because the queue may have changed while the
        // popup was up.
        std::erase_if(pendingBonus, [shown](const BonusData& bonus) { return bonus.id == shown; });
    }
    // Cleared before the next call, as ShowPendingBonus returns while a bonus is current.
    currentBonus.reset();
    ShowPendingBonus();
}

void LobbyModel::ReturnCurrentBonus()
{
    if (currentBonus) {
        eng::Log::Info("The " + std::string(BonusTypeName(currentBonus->bonusType)) +
                       " bonus popup closed without its collect; the bonus stays queued");
    }
    currentBonus.reset();
}

void LobbyModel::DropPendingBonus(std::uint64_t id)
{
    // The bonus on display is kept; its removal is left to PendingBonusCollected.
    if (currentBonus && currentBonus->id == id) {
        return;
    }
    std::erase_if(pendingBonus, [id](const BonusData& bonus) { return bonus.id == id; });
}

void LobbyModel::ReplaceSignInBonuses(const std::vector<BonusData>& owed)
{
    // A current bonus whose popup is gone would hold the queue for good.
    if (CurrentBonusHasNoPopup()) {
        currentBonus.reset();
    }
    const std::uint64_t shown = currentBonus ? currentBonus->id : 0;
    // A timed grant is replaced when the new list has a bonus of its type. With a sign-in Daily, a
    // timed Hourly and a plain Referral queued, an owed list of one Hourly removes the first two,
    // keeps the Referral and adds the new Hourly.
    const auto owedAgain = [&owed](const BonusData& bonus) {
        return bonus.timedGrant && std::ranges::any_of(owed, [&bonus](const BonusData& listed) {
                   return listed.bonusType == bonus.bonusType;
               });
    };
    std::erase_if(pendingBonus, [shown, &owedAgain](const BonusData& bonus) {
        return (bonus.fromSignIn || owedAgain(bonus)) && bonus.id != shown;
    });
    for (BonusData bonus : owed) {
        // The popup on screen already shows this sign-in bonus.
        if (currentBonus && (currentBonus->fromSignIn || currentBonus->timedGrant) && currentBonus->bonusType == bonus.bonusType) {
            continue;
        }
        // Marks the entry so that the next sign-in list replaces it instead of adding to it.
        bonus.fromSignIn = true;
        AddPendingBonus(bonus);
    }
}

bool LobbyModel::RewardPopupOnScreen() const
{
    return presenter.rewardPopupOnScreen && presenter.rewardPopupOnScreen();
}

bool LobbyModel::CurrentBonusHasNoPopup() const
{
    // Without the check wired, whether a popup shows is not known: the current bonus is left as it is.
    return currentBonus && presenter.rewardPopupOnScreen && !presenter.rewardPopupOnScreen();
}

void LobbyModel::ShowWhenFree(std::function<void()> show)
{
    // A free screen is not enough: earlier popups still waiting go first, which keeps the order of
    // requests.
    if (!RewardPopupOnScreen() && waitingPopups.empty()) {
        show();
        return;
    }
    waitingPopups.push_back(std::move(show));
    // With no popup up there is no closing to wait for, so the pass is requested here.
    if (!RewardPopupOnScreen()) {
        RewardPopupClosed();
    }
}

void LobbyModel::ShowInLobby(std::function<void()> show)
{
    const GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->LoadedSceneName() == GameManager::SceneLobby && manager->isOnline) {
        ShowWhenFree(std::move(show));
        return;
    }
    waitingForLobby.push_back(std::move(show));
}

void LobbyModel::ShowInLobbyLater(std::function<void()> show)
{
    // Queued even when the lobby is already loaded, so show goes through a scheduled pass instead
    // of being called directly here.
    waitingForLobby.push_back(std::move(show));
    const GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->LoadedSceneName() == GameManager::SceneLobby && manager->isOnline) {
        RewardPopupClosed();
    }
}

void LobbyModel::LobbyReady()
{
    // With no popups waiting, the bonus can be tried directly without scheduling a pass.
    if (waitingForLobby.empty() && waitingPopups.empty()) {
        ShowPendingBonus();
        return;
    }
    RewardPopupClosed();
}

void LobbyModel::RewardPopupClosed()
{
    // Several closings before the pass runs share that one pass.
    if (waitingPopupsScheduled) {
        return;
    }
    waitingPopupsScheduled = true;
    // The callback fetches the instance when it runs instead of capturing this, which
    // ResetInstance could leave dangling.
    TimerPool::Instance().InvokePersistant(0.0f, [] { LobbyModel::Instance().ShowWaitingPopups(); });
}

void LobbyModel::ShowWaitingPopups()
{
    // Cleared first, so a popup closing during this pass can schedule another.
    waitingPopupsScheduled = false;
    // Another popup the player opened (or one the screen manager brought back) keeps the screen; the next
    // screen change asks again.
    if (presenter.popupOnTop && presenter.popupOnTop()) {
        return;
    }
    const GameManager* manager = GameManager::Instance();
    const bool inLobby = manager != nullptr && manager->LoadedSceneName() == GameManager::SceneLobby;
    if (inLobby && manager->isOnline) {
        // Lobby popups join behind those already waiting, in their own order. Offline or in
        // another scene they stay where they are.
        while (!waitingForLobby.empty()) {
            waitingPopups.push_back(std::move(waitingForLobby.front()));
            waitingForLobby.pop_front();
        }
    }
    while (!waitingPopups.empty() && !RewardPopupOnScreen()) {
        // Taken off the queue before the call, because show may itself queue another popup. The
        // loop ends once one occupies the screen; the rest wait for the next pass.
        std::function<void()> show = std::move(waitingPopups.front());
        waitingPopups.pop_front();
        show();
    }
    // Pending bonuses open in the lobby only; elsewhere they wait for it.
    if (inLobby) {
        // A lobby that has just loaded shows nothing before its main menu is up.
        if (presenter.whenLobbyReady) {
            presenter.whenLobbyReady([] { LobbyModel::Instance().ShowPendingBonus(); });
        } else {
            ShowPendingBonus();
        }
    }
}

void LobbyModel::SetLevelUpData(std::int32_t level, std::int32_t chips, std::int32_t coins)
{
    if (!pendingLevelUp) {
        pendingLevelUp = LevelUpData();
    }
    pendingLevelUp->SetLevelUpData(level, chips, coins);
}

LobbyModel::LevelUpData* LobbyModel::GetPendingLevelUpData()
{
    // The pointer leads into the stored record, so it must not be used after ClearLevelUpData.
    return pendingLevelUp ? &*pendingLevelUp : nullptr;
}

void LobbyModel::ClearLevelUpData()
{
    pendingLevelUp.reset();
}
