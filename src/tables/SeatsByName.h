#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

class GameTablePlayerInfo;

// A seat list's entries by name, built once for a line that names many players, so that each name costs
// constant time instead of a walk over the list. It answers what that walk would (the first entry that
// matches), as long as no entry is renamed, added or removed while it is in use.
class SeatsByName {
public:
    enum class Match {
        // The first entry whose name equals the name ignoring ASCII letter case, as
        // TablePlayerManager::GetTablePlayerInfo finds it.
        IgnoringCase,
        // The first occupied entry whose name equals the name exactly.
        ExactAmongOccupied,
    };

    SeatsByName(std::vector<GameTablePlayerInfo>& seats, Match match);

    GameTablePlayerInfo* Find(std::string_view name) const;

private:
    struct Hash {
        bool ignoreCase;
        std::size_t operator()(std::string_view name) const;
    };
    struct Equal {
        bool ignoreCase;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    std::unordered_map<std::string_view, GameTablePlayerInfo*, Hash, Equal> byName;
};
