#include "tables/inbetween/InBetweenGameData.h"

#include "core/GameData.h"

void InBetweenGameData::Init()
{
    idleGameCount = 0;
}

void InBetweenGameData::Clear()
{
    cardsToDeal = std::string();
}

// GameData's In Between slot is made and cleared here, where the model's class is complete.
void GameData::InitInbetweenData()
{
    InitRoundModel(inbetweenGameData, GameManager::GameType::Inbetween).Init();
}

void GameData::ClearInbetweenData()
{
    if (!inbetweenGameData) {
        return;
    }
    inbetweenGameData->Clear();
    inbetweenGameData->ClearPlayerTable();
}
