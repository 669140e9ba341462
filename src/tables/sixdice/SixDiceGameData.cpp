/*
 * Holds what a Six Dice table knows of the current round and finds the user's own winnings in it.
 * Clear empties the per-round lists, while Init zeroes the counters, so the totals over rounds
 * survive a Clear. The user's stakes are passed on to the controller and not stored here.
 */
#include "tables/sixdice/SixDiceGameData.h"

#include "core/GameData.h"
#include "core/GameModelFactory.h"
#include "net/WireGrammar.h"
#include "tables/sixdice/SixDiceGameController.h"

void SixDiceGameData::Init()
{
    diceNumberOccurance.fill(0);
    totalDiceNumberOccurance.fill(0);
    idleGameCount = 0;
}

void SixDiceGameData::Clear()
{
    randomNumbers.clear();
    playersWinningDetails.clear();
    OpponentsBetAmountOnNumbers.clear();
}

void SixDiceGameData::SetUserStake(std::int32_t number, std::int64_t stake)
{
    SixDiceGameController* controller = SixDiceGameController::Instance();
    if (controller == nullptr) {
        throw WireGrammar::Error("no Six Dice controller to take the stake on " + std::to_string(number));
    }
    // The map would create an entry for a number such as 7, which UnsettledStakes would add up and
    // ResetBetData, covering only 1 to 6, would never zero.
    if (number < 1 || number > 6) {
        throw WireGrammar::Error("a Six Dice stake on the number " + std::to_string(number));
    }
    controller->sixDiceBetDetails[number] = stake;
}

const PlayerDiceWinnings* SixDiceGameData::UserWinnings() const
{
    const UserDetails& user = GameModelFactory::Instance().userDetails;
    const std::int32_t index = user.sixDiceWinningDetailsIndex;
    if (index < 0 || static_cast<std::size_t>(index) >= playersWinningDetails.size()) {
        return nullptr;
    }
    const PlayerDiceWinnings& entry = playersWinningDetails[static_cast<std::size_t>(index)];
    // The index outlives Clear, so in a later round it can point at another player's entry; the
    // name decides.
    return entry.name == user.Name() ? &entry : nullptr;
}

// GameData's Six Dice slot is made and cleared here, where the model's class is complete.
void GameData::InitSixDiceData()
{
    InitRoundModel(sixDiceGameData, GameManager::GameType::SixDice).Init();
}

void GameData::ClearSixDiceData(bool clearTable)
{
    if (!sixDiceGameData) {
        return;
    }
    sixDiceGameData->Clear();
    if (clearTable) {
        sixDiceGameData->ClearPlayerTable();
    }
}
