#include "core/LobbyModel.h"

#include "core/SharedObjectSlot.h"

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "engine/core/Log.h"

LobbyModel::BonusData::BonusData(BonusType type, std::int32_t chipAmount, std::int32_t coinAmount,
                                 std::optional<std::int32_t> misc)
    : bonusType(type), chips(chipAmount), coins(coinAmount), miscellaneous(misc)
{
}

void LobbyModel::LevelUpData::SetLevelUpData(std::int32_t level, std::int32_t rewardChips, std::int32_t rewardCoins)
{
    if (level > Level) {
        Level = level;
        RewardChips = rewardChips;
        RewardCoins = rewardCoins;
    }
}

void LobbyModel::LevelUpData::SetLeagueUpData(std::int32_t leagueIndex, std::int32_t leagueReward)
{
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
    if (!UserDetails::IsRewardAmount(bonus.chips, bonus.coins, std::string(BonusTypeName(bonus.bonusType)) + " bonus")) {
        return;
    }
    pendingBonus.push_back(bonus);
}

void LobbyModel::ShowPendingBonus()
{
    const GameManager* manager = GameManager::Instance();
    if (pendingBonus.empty() || currentBonus || manager == nullptr || !manager->isOnline) {
        return;
    }
    currentBonus = pendingBonus.front();
    // A copy: a popup may report the bonus collected from inside the call below.
    const BonusData bonus = *currentBonus;
    UserDetails& user = GameModelFactory::Instance().userDetails;
    user.bonusChips = bonus.chips;
    user.bonusCoins = bonus.coins;

    switch (bonus.bonusType) {
    case BonusType::Welcome:
        if (presenter.showWelcome) {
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
            presenter.showBonus(bonus.bonusType != BonusType::Referral);
        } else {
            eng::Log::Warning("No bonus popup to show the pending bonus");
        }
        eng::Log::Info("Bonus Type: " + std::string(BonusTypeName(bonus.bonusType)));
        break;
    }
}

void LobbyModel::PendingBonusCollected()
{
    // The bonus on screen is always the oldest entry: it was the front when shown and entries are only
    // appended meanwhile.
    if (currentBonus && !pendingBonus.empty()) {
        pendingBonus.pop_front();
    }
    currentBonus.reset();
    ShowPendingBonus();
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
    return pendingLevelUp ? &*pendingLevelUp : nullptr;
}

void LobbyModel::ClearLevelUpData()
{
    pendingLevelUp.reset();
}
