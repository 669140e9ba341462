/*
 * Switches to a newly named round and clears its decided flag; the held number changes nothing.
 */
#include "tables/TableRound.h"

#include "engine/core/Log.h"

#include <string>

bool TableRound::Enter(std::int32_t round)
{
    if (round == number) {
        return false;
    }
    eng::Log::Info("The table's round: " + std::to_string(number) + " -> " + std::to_string(round));
    number = round;
    decided = false;
    return true;
}
