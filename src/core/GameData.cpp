#include "core/GameData.h"

GameData::GameData() = default;

GameBetData::Context GameData::BetContext() const
{
    GameBetData::Context context;
    const GameManager* manager = GameManager::Instance();
    context.isOnline = manager == nullptr || manager->isOnline;
    context.ibOfflineAnte = ibOfflineAnte;
    context.ibOfflineMinBet = ibOfflineMinBet;
    context.ibOfflineMaxBet = ibOfflineMaxBet;
    return context;
}
