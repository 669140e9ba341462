#pragma once

#include "core/PopupMenuBase.h"

#include <string>

class GameBetData;

// The In Between table-info popup: the table's game code, ante, first bet and maximum bet and the game
// id, written each time it is shown. It reads the chosen bet level of the game manager, which a rejoined
// table has too (unlike the lobby's level index).
class InBetweenGameInfo : public PopupMenuBase {
public:
    void OnShow() override;

    // ": {gc} \n : {ante} \n : {bet1} \n : {maxBet} \n : {gameId}" with the amounts in the kilo format;
    // without a level, the amounts are 0 and the code empty.
    static std::string InfoText(const GameBetData* level, const std::string& gameId);
};
