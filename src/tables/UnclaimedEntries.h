#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

// The named entries of one server line (a final amount or a cut card per player), handed out to seats by
// name: each seat takes the first entry of its name that no seat took before it. That is what a walk over
// the entries per seat finds, at constant cost per seat, so a line of N entries against N seats costs O(N).
// The names are views into the line, which must outlive this.
class UnclaimedEntries {
public:
    void Add(std::string_view name, std::size_t entry);
    // The position of the first entry named `name` not taken yet, now taken; nothing when none is left.
    std::optional<std::size_t> Take(std::string_view name);

private:
    struct Queue {
        std::vector<std::size_t> entries;
        std::size_t next = 0;
    };

    std::unordered_map<std::string_view, Queue> byName;
};
