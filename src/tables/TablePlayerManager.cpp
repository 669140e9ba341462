/*
 * Holds a table's seat list and applies the server's player records to it. Both ways of adding
 * look for the record's name, one by a walk and one by an index, and then hand ApplyRecord a
 * position, where the size of the list means a new entry. Lookup and removal by name ignore letter
 * case, while matching a record to its entry does not.
 */
#include "tables/TablePlayerManager.h"

#include "engine/core/Log.h"
#include "net/WireGrammar.h"
#include "tables/SeatNameIndex.h"

#include <algorithm>
#include <cctype>

bool TablePlayerManager::SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    // The casts matter: std::tolower is undefined for a negative value, and a plain char above 127
    // can be negative.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

GameTablePlayerInfo& TablePlayerManager::AddPlayerToTable(std::string_view info, bool fillEmptySeat)
{
    (void)fillEmptySeat;
    const std::string_view name = WireGrammar::Keyed(info, "plN");
    std::size_t position = 0;
    while (position < gameTablePlayers.size() && gameTablePlayers[position].playerName != name) {
        ++position;
    }
    return ApplyRecord(info, position);
}

void TablePlayerManager::AddPlayersToTable(std::string_view records,
                                           const std::function<void(GameTablePlayerInfo&)>& then)
{
    // The index reflects the list at this moment, so each append or rename in the loop has to be
    // reported to it, or a later record of the same line would miss its entry.
    SeatNameIndex index(gameTablePlayers);
    for (std::string_view record : WireGrammar::Split(records, '$')) {
        if (record.empty()) {
            continue;
        }
        const std::string_view name = WireGrammar::Keyed(record, "plN");
        const std::size_t found = index.First(name);
        const std::size_t position = found == SeatNameIndex::None ? gameTablePlayers.size() : found;
        GameTablePlayerInfo& entry = ApplyRecord(record, position);
        // A record's own status can empty its entry's name, and so can `then`.
        if (found == SeatNameIndex::None) {
            index.Appended(position, entry.playerName);
        } else {
            index.Renamed(position, name, entry.playerName);
        }
        if (then) {
            // A copy, not a reference, since `then` may change the name and the index needs the
            // old one to find what to replace.
            const std::string before = entry.playerName;
            then(entry);
            index.Renamed(position, before, entry.playerName);
        }
    }
}

GameTablePlayerInfo& TablePlayerManager::ApplyRecord(std::string_view info, std::size_t position)
{
    if (position < gameTablePlayers.size()) {
        gameTablePlayers[position].UpdatePlayerData(info, static_cast<std::int32_t>(position), this);
        return gameTablePlayers[position];
    }
    // Parsed before it joins the list, so a record that fails adds nothing.
    GameTablePlayerInfo entry(info, static_cast<std::int32_t>(gameTablePlayers.size()), this);
    gameTablePlayers.push_back(std::move(entry));
    return gameTablePlayers.back();
}

GameTablePlayerInfo* TablePlayerManager::GetTablePlayerInfo(std::string_view playerName)
{
    for (GameTablePlayerInfo& entry : gameTablePlayers) {
        if (SameNameIgnoringCase(entry.playerName, playerName)) {
            return &entry;
        }
    }
    return nullptr;
}

const GameTablePlayerInfo* TablePlayerManager::GetTablePlayerInfo(std::string_view playerName) const
{
    // The cast is sound because the other overload only reads the list; it is non-const merely to
    // return a mutable entry.
    return const_cast<TablePlayerManager*>(this)->GetTablePlayerInfo(playerName);
}

void TablePlayerManager::RemovePlayerFromTable(std::string_view name)
{
    for (auto it = gameTablePlayers.begin(); it != gameTablePlayers.end(); ++it) {
        if (SameNameIgnoringCase(it->playerName, name)) {
            // Erasing invalidates the iterator, so the method returns at once; a second entry of
            // the same name would stay.
            gameTablePlayers.erase(it);
            return;
        }
    }
}

void TablePlayerManager::ClearPlayerTable()
{
    gameTablePlayers.clear();
    eng::Log::Info("Player List Cleared");
}

void TablePlayerManager::SetUserStake(std::int32_t number, std::int64_t stake)
{
    throw WireGrammar::Error("no Six Dice controller to take the stake " + std::to_string(stake) + " on " +
                             std::to_string(number));
}
