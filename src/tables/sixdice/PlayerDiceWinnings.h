#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One player's entry of a round's Six Dice winnings: the win on each number, and the chips and coins the
// player holds after the round.
class PlayerDiceWinnings {
public:
    // An empty entry of the user (id 0, the user's name, no wins), as the offline table computes it.
    PlayerDiceWinnings();
    // The entry of one '&' part of a "DiceWinnings" line at position k, e.g.
    // "Ann@1:0,2:30000,3:0,4:0,5:0,6:0~125000.0,40". Throws WireGrammar::Error on a part without '@' or
    // '~', a win that is no integer, or chips that are no number or below 0 (no round leaves a balance
    // below nothing).
    PlayerDiceWinnings(std::string_view part, std::int32_t k);

    // When the name is the user's (exactly), the user's winnings index becomes the entry's id and the
    // user's table chips the entry's chips. Run once the whole line has been read, so a refused line
    // changes no balance.
    void ApplyToUser() const;

    // The win on number n (1 to 6) read as an integer; 0 for a number the entry does not list.
    std::int64_t WinOnNumber(int number) const;
    // The sum of the listed wins.
    std::int64_t TotalWin() const;

    std::int32_t id = 0;
    std::string name;
    std::vector<std::string> valueOnNumber;
    std::string chips;
    std::string coins;
    std::int64_t totalChips = 0;
};
