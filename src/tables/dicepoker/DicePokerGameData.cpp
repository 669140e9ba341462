#include "tables/dicepoker/DicePokerGameData.h"

#include "core/GameData.h"

void DicePokerGameData::Init()
{
    wonUserName.clear();
    wonChips.clear();
}

void DicePokerGameData::Clear()
{
    randomNumbers.clear();
    wonUserName.clear();
    wonChips.clear();
}

std::int32_t DicePokerGameData::WonChipsAt(std::size_t index) const
{
    return index < wonChips.size() ? wonChips[index] : 0;
}

// GameData's Dice Poker slot is made and cleared here, where the model's class is complete.
void GameData::InitDicePokerData()
{
    InitRoundModel(dicePokerGameData, GameManager::GameType::DicePoker).Init();
}

void GameData::ClearDicePokerData()
{
    if (!dicePokerGameData) {
        return;
    }
    dicePokerGameData->Clear();
    dicePokerGameData->ClearPlayerTable();
}
