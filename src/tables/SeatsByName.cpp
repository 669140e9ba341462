#include "tables/SeatsByName.h"

#include "tables/GameTablePlayerInfo.h"
#include "tables/TablePlayerManager.h"

#include <cctype>

std::size_t SeatsByName::Hash::operator()(std::string_view name) const
{
    if (!ignoreCase) {
        return std::hash<std::string_view>{}(name);
    }
    // FNV-1a over the lower-cased bytes, so that names equal ignoring case hash alike.
    std::size_t hash = 14695981039346656037ull;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool SeatsByName::Equal::operator()(std::string_view a, std::string_view b) const
{
    return ignoreCase ? TablePlayerManager::SameNameIgnoringCase(a, b) : a == b;
}

SeatsByName::SeatsByName(std::vector<GameTablePlayerInfo>& seats, Match match)
    : byName(seats.size(), Hash{match == Match::IgnoringCase}, Equal{match == Match::IgnoringCase})
{
    for (GameTablePlayerInfo& seat : seats) {
        if (match == Match::ExactAmongOccupied && !seat.IsOccupied()) {
            continue;
        }
        // The first entry of a name wins, as in a walk from the front.
        byName.emplace(seat.playerName, &seat);
    }
}

GameTablePlayerInfo* SeatsByName::Find(std::string_view name) const
{
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}
