#pragma once

#include "tables/GameTablePlayerInfo.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The seat list of a table in the order the server listed the players, and the faces of the next dice
// throw; the base of each table game's round model.
//
// Entries are values in a vector: a pointer from GetTablePlayerInfo or AddPlayerToTable is valid until the
// list next changes.
class TablePlayerManager {
public:
    TablePlayerManager() = default;
    virtual ~TablePlayerManager() = default;
    TablePlayerManager(const TablePlayerManager&) = delete;
    TablePlayerManager& operator=(const TablePlayerManager&) = delete;

    // Updates the entry whose name equals the record's "plN" exactly, else appends a new one; returns it.
    GameTablePlayerInfo& AddPlayerToTable(std::string_view info, bool fillEmptySeat = false);
    // AddPlayerToTable for each non-empty '$' record of `records` in order, each entry then handed to
    // `then` (when set). The entries are found by an index of their names, so a line of N records costs
    // O(N), not a walk over the list per record. A record that fails ends the line there.
    void AddPlayersToTable(std::string_view records, const std::function<void(GameTablePlayerInfo&)>& then = nullptr);
    // The first entry whose name equals `playerName` ignoring ASCII case, or null.
    GameTablePlayerInfo* GetTablePlayerInfo(std::string_view playerName);
    const GameTablePlayerInfo* GetTablePlayerInfo(std::string_view playerName) const;
    std::int32_t GetTablePlayersCount() const { return static_cast<std::int32_t>(gameTablePlayers.size()); }
    void RemovePlayerFromTable(std::string_view name);
    void ClearPlayerTable();

    // Where the user's own Six Dice stakes from a seat record go (number 1 to 6, stake above 0). Six Dice's
    // round model puts them into its controller's stake map; without a Six Dice model there is no
    // controller to take them, so the base throws and the line is dropped.
    virtual void SetUserStake(std::int32_t number, std::int64_t stake);

    // Names compared ignoring ASCII letter case, as every lookup by player name at a table does.
    static bool SameNameIgnoringCase(std::string_view a, std::string_view b);

    std::vector<GameTablePlayerInfo> gameTablePlayers;
    std::vector<std::int32_t> randomNumbers;

private:
    // Applies the record to the entry at `position`, or appends a new entry when `position` is past the end.
    GameTablePlayerInfo& ApplyRecord(std::string_view info, std::size_t position);
};
