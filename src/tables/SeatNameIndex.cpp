#include "tables/SeatNameIndex.h"

#include "tables/GameTablePlayerInfo.h"

SeatNameIndex::SeatNameIndex(const std::vector<GameTablePlayerInfo>& seats)
{
    positions.reserve(seats.size());
    for (std::size_t i = 0; i < seats.size(); ++i) {
        Appended(i, seats[i].playerName);
    }
}

std::size_t SeatNameIndex::First(std::string_view name) const
{
    const auto found = positions.find(name);
    return found == positions.end() ? None : *found->second.begin();
}

void SeatNameIndex::Renamed(std::size_t position, std::string_view before, std::string_view now)
{
    if (before == now) {
        return;
    }
    if (const auto old = positions.find(before); old != positions.end()) {
        old->second.erase(position);
        if (old->second.empty()) {
            positions.erase(old);
        }
    }
    Appended(position, now);
}

void SeatNameIndex::Appended(std::size_t position, std::string_view name)
{
    auto found = positions.find(name);
    if (found == positions.end()) {
        found = positions.emplace(std::string(name), std::set<std::size_t>()).first;
    }
    found->second.insert(position);
}
