/*
 * Keeps the lowest position of each name apart from its others, which form a min-heap, so that the
 * next lowest can take over when the first is renamed. The constructor and Renamed both insert
 * through Appended, which upholds that order.
 */
#include "tables/SeatNameIndex.h"

#include "tables/GameTablePlayerInfo.h"

#include <algorithm>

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
    return found == positions.end() ? None : found->second.first;
}

void SeatNameIndex::Renamed(std::size_t position, std::string_view before, std::string_view now)
{
    if (before == now) {
        return;
    }
    const auto old = positions.find(before);
    if (old != positions.end()) {
        Positions& list = old->second;
        std::vector<std::size_t>& others = list.others;
        if (list.first == position) {
            if (others.empty()) {
                positions.erase(old);
            } else {
                // Promotes the smallest of the others: with first 2 and others 5 and 7, renaming
                // entry 2 leaves first 5 and others 7.
                std::pop_heap(others.begin(), others.end(), std::greater<>());
                list.first = others.back();
                others.pop_back();
            }
        } else if (const auto at = std::find(others.begin(), others.end(), position); at != others.end()) {
            others.erase(at);
            // Erasing from the middle can break the heap order that the next pop_heap relies on.
            std::make_heap(others.begin(), others.end(), std::greater<>());
        }
    }
    Appended(position, now);
}

void SeatNameIndex::Appended(std::size_t position, std::string_view name)
{
    auto found = positions.find(name);
    if (found == positions.end()) {
        positions.emplace(std::string(name), Positions{position, {}});
        return;
    }
    Positions& list = found->second;
    // An earlier entry may take a name that a later one holds: if the name is at 4 and entry 1 is
    // renamed to it, first becomes 1 and 4 joins the others.
    if (position < list.first) {
        std::swap(position, list.first);
    }
    list.others.push_back(position);
    std::push_heap(list.others.begin(), list.others.end(), std::greater<>());
}
