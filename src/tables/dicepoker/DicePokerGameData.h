#pragma once

#include "tables/TablePlayerManager.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The round model of a Dice Poker table: the seat list and the five dice last sent (from its base), the
// hand names, the round's winners with what each wins, the last side show and the last seen or blind
// status change.
class DicePokerGameData : public TablePlayerManager {
public:
    static constexpr std::size_t DiceCount = 5;
    static constexpr const char* OpponentLeft = "Opponent Left";

    // New empty winner lists; the seats, the dice and the texts stay.
    void Init();
    // Empties the dice and the winner lists; the seats and the texts stay.
    void Clear();

    // The amount won by the winner at `index`, 0 when the lists do not reach it.
    std::int32_t WonChipsAt(std::size_t index) const;

    std::string playerSuit;
    std::string suit;
    std::vector<std::string> wonUserName;
    std::vector<std::int32_t> wonChips;
    std::string sideShowWinner;
    std::string sideShowRequestedPlayerName;
    std::string sideShowOpponentPlayerName;
    std::string seenPlayerName;
    std::string seenStatus;
    // The last bet line was the server's one-item notice, not a bet: the screen flies nothing for it.
    bool betWasNotice = false;
    // The player the last bet line named ("pn"), as seated.
    std::string betPlayer;
    std::map<std::int32_t, std::int32_t> sixDiceBetDetails;
};
