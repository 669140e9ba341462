#pragma once

#include <cstdint>

// The round a table's lines belong to, named by its number. What the round holds (dice seen and thrown,
// the seats' dice, cards and their faces) ends when a line names another round; a round whose winners or
// walk-over came is decided, and a rejoin into it finds no turn left. Main thread only.
class TableRound {
public:
    // The table's lines name `round`: true when it is another round than the one held, whose belongings
    // then end.
    bool Enter(std::int32_t round);
    // The round held has its winners or its walk-over.
    void Decide() { decided = true; }
    bool IsDecided(std::int32_t round) const { return decided && round == number; }
    std::int32_t Number() const { return number; }

private:
    std::int32_t number = -1;
    bool decided = false;
};
