#pragma once

#include "tables/TablePlayerManager.h"
#include "tables/sixdice/PlayerDiceWinnings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The round model of a Six Dice table: the seat list and the faces of the throw (from its base), how many
// dice show each face in this throw and over the table's rounds, the round's winnings entries, the
// table's total stake on each number, and the offline idle count.
class SixDiceGameData : public TablePlayerManager {
public:
    static constexpr std::int32_t MaxIdleCountOffline = 3;

    // Both count arrays to zeros and the idle count to 0; the lists keep their content.
    void Init();
    // Empties the faces, the winnings and the table totals; keeps the seats.
    void Clear();

    // The user's own stakes from a seat record go into the controller's stake map; without a Six Dice
    // controller they have nowhere to go and the record fails.
    void SetUserStake(std::int32_t number, std::int64_t stake) override;

    // The user's winnings entry of this round (UserDetails sixDiceWinningDetailsIndex), or null when the
    // index is -1, outside the list, or names another player's entry.
    const PlayerDiceWinnings* UserWinnings() const;

    // Entry i for face i + 1.
    std::array<std::int32_t, 6> diceNumberOccurance{};
    std::array<std::int32_t, 6> totalDiceNumberOccurance{};
    std::vector<PlayerDiceWinnings> playersWinningDetails;
    // Entry n - 1 for number n, as the server wrote it.
    std::vector<std::string> OpponentsBetAmountOnNumbers;
    std::int32_t idleGameCount = 0;
};
