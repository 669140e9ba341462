#pragma once

#include <cstdint>

// The user's balance at a table, the one figure the table screen shows and stakes from. A table's line
// names what the user holds before the stakes of the running round the table has not counted yet (its
// result counts them); the figure kept is that less those stakes, so a stake tapped before the line is not
// handed back by it. A line naming less than those stakes keeps the shortfall with the round that holds
// them rather than dropping it at 0, so taking the stakes back hands back only what the line left. Every
// line that names the user's table balance and every stake placed or taken back goes through here.
class TableBalance {
public:
    // A table line named the user's balance.
    static void Named(std::int64_t chips);
    // A stake left the balance for the table.
    static void Staked(std::int64_t amount);
    // Stakes the user took back from the table before it counted them.
    static void TakenBack(std::int64_t amount);
    // The current round's stakes the table has not counted (0 at a table without such stakes).
    static std::int64_t Uncounted();
    // What a new stake may take: the balance shown less the ante the round has still to take from it.
    static std::int64_t Stakable();
};
