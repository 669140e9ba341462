#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class GameTablePlayerInfo;

// The positions of a seat list's entries by exact name, built for one line's records so that each record
// finds its entry in constant time instead of a walk over the list. It answers what the walk would: the
// first position whose name equals the record's, kept true as records rename entries and append new ones.
class SeatNameIndex {
public:
    static constexpr std::size_t None = static_cast<std::size_t>(-1);

    explicit SeatNameIndex(const std::vector<GameTablePlayerInfo>& seats);

    // The first position named `name`, or None.
    std::size_t First(std::string_view name) const;
    // The entry at `position` was named `before` and is named `now`.
    void Renamed(std::size_t position, std::string_view before, std::string_view now);
    // A new entry named `name` was appended at `position`.
    void Appended(std::size_t position, std::string_view name);

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    // The positions of one name: the first, and the others as a min-heap (empty for a name seated once,
    // as nearly every name is).
    struct Positions {
        std::size_t first = None;
        std::vector<std::size_t> others;
    };

    std::unordered_map<std::string, Positions, KeyHash, std::equal_to<>> positions;
};
