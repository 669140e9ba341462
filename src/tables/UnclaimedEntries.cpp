/*
 * Keeps per name a list of positions and a cursor, so Take hands them out in the order Add
 * received them.
 */
#include "tables/UnclaimedEntries.h"

void UnclaimedEntries::Add(std::string_view name, std::size_t entry)
{
    byName[name].entries.push_back(entry);
}

std::optional<std::size_t> UnclaimedEntries::Take(std::string_view name)
{
    const auto found = byName.find(name);
    if (found == byName.end() || found->second.next == found->second.entries.size()) {
        return std::nullopt;
    }
    return found->second.entries[found->second.next++];
}
