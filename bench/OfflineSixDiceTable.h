#pragma once

// The first Six Dice level's table offline (OfflineTable). Benchmarks of the table's frames, its drawing and
// its memory share it.

#include "OfflineTable.h"

#include "core/GameManager.h"
#include "engine/core/Object.h"
#include "tables/sixdice/SixDiceGameController.h"
#include "tables/sixdice/SixDiceServerRequest.h"
#include "tables/sixdice/SixDiceTableView.h"

class OfflineSixDiceTable
    : public OfflineTable<SixDiceGameController, SixDiceServerRequest, GameManager::GameType::SixDice> {
public:
    using OfflineTable::OfflineTable;

    static SixDiceTableView* View() { return eng::Object::FindObjectOfType<SixDiceTableView>(true); }

    // Stakes the smallest chip on every number (the betting window must be open).
    static void StakeEverywhere()
    {
        for (int number = 1; number <= 6; ++number) {
            View()->OnDiceNumbers(number);
        }
    }
};
