/*
 * Supplies the values bet levels are built with and finds the seat list of a game's round model.
 * Seat lists are plain pointers filed by game type, and this class does not own them through that
 * map.
 */
#include "core/GameData.h"

#include "core/DataAsset.h"

GameData::GameData()
    : playerAvatarsLength(static_cast<std::int32_t>(DataAsset::Load().avatars.sprites.size()))
{
}

GameBetData::Context GameData::BetContext() const
{
    GameBetData::Context context;
    const GameManager* manager = GameManager::Instance();
    // Without a game manager the context counts as online.
    context.isOnline = manager == nullptr || manager->isOnline;
    context.ibOfflineAnte = ibOfflineAnte;
    context.ibOfflineMinBet = ibOfflineMinBet;
    context.ibOfflineMaxBet = ibOfflineMaxBet;
    return context;
}

TablePlayerManager* GameData::GetDiceGamesData() const
{
    const GameManager* manager = GameManager::Existing();
    return manager == nullptr ? nullptr : GetDiceGamesData(manager->CurrentGameType());
}

TablePlayerManager* GameData::GetDiceGamesData(GameManager::GameType type) const
{
    // Slots and None have no seat list, even if one was recorded under them.
    if (type != GameManager::GameType::SixDice && type != GameManager::GameType::DicePoker &&
        type != GameManager::GameType::Inbetween) {
        return nullptr;
    }
    const auto found = seatLists.find(type);
    return found == seatLists.end() ? nullptr : found->second;
}

void GameData::RecordSeatList(GameManager::GameType type, TablePlayerManager* seats)
{
    // Recording a type again replaces its earlier pointer.
    seatLists[type] = seats;
}
