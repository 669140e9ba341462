#include "tables/TablePlayerManager.h"

#include "engine/core/Log.h"
#include "net/WireGrammar.h"

#include <algorithm>
#include <cctype>

bool TablePlayerManager::SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

GameTablePlayerInfo& TablePlayerManager::AddPlayerToTable(std::string_view info, bool fillEmptySeat)
{
    (void)fillEmptySeat;
    const std::string_view name = WireGrammar::Keyed(info, "plN");
    for (std::size_t i = 0; i < gameTablePlayers.size(); ++i) {
        if (gameTablePlayers[i].playerName == name) {
            gameTablePlayers[i].UpdatePlayerData(info, static_cast<std::int32_t>(i), this);
            return gameTablePlayers[i];
        }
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
    return const_cast<TablePlayerManager*>(this)->GetTablePlayerInfo(playerName);
}

void TablePlayerManager::RemovePlayerFromTable(std::string_view name)
{
    for (auto it = gameTablePlayers.begin(); it != gameTablePlayers.end(); ++it) {
        if (SameNameIgnoringCase(it->playerName, name)) {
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
