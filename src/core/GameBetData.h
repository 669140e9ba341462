#pragma once

#include "core/GameManager.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One bet level of a table game (a stake tier) as the games list describes it, with the table server that
// runs it and the balance needed to join.
class GameBetData {
public:
    // What the construction needs besides the level text: the online flag and In Between's offline values.
    struct Context {
        bool isOnline = true;
        std::int64_t ibOfflineAnte = 3000;
        std::int64_t ibOfflineMinBet = 15000;
        std::int64_t ibOfflineMaxBet = 150000;
    };

    // Builds the level from its ',' key:value items, taking the context from the game manager and the model
    // root's GameData. Throws WireGrammar::Error when a number field is missing or not a number.
    GameBetData(std::string_view gameName, std::string_view portText, std::string_view address,
                std::string_view levelText);
    GameBetData(std::string_view gameName, std::string_view portText, std::string_view address,
                std::string_view levelText, const Context& context);

    // "SixDice", "Inbetween" and "DicePoker"; any other name is None.
    static GameManager::GameType GetGameType(std::string_view gameName);
    // A table server can be contacted only on a port from 1 to 65535 (an empty address is this machine,
    // 127.0.0.1). Whoever files the levels of a games list logs and skips a level that fails this.
    static bool IsValidTablePort(std::int32_t port);
    bool HasValidTableServer() const { return IsValidTablePort(gameport); }

    GameManager::GameType gameType = GameManager::GameType::None;
    std::string gameIP;
    std::int32_t gameport = 0;
    std::int32_t gdid = 0;
    std::string gc;
    std::string dspName;
    std::int64_t ante = 0;
    std::int64_t bet1 = 0;
    std::int64_t bet2 = 0;
    std::int64_t bet3 = 0;
    std::int64_t bet4 = 0;
    std::int32_t maxPlayer = 0;
    std::int64_t maxBet = 0;
    std::int32_t maxRounds = 0;
    std::int64_t entryAmt = 0;
    std::int32_t requiredLevel = 0;
    std::string league;
    // In Between online three antes, In Between offline the offline ante and two minimum bets, otherwise
    // ante plus bet1; in 64 bits and saturating, so huge stakes never wrap into an admission.
    std::int64_t minimumChipsToEnter = 0;
    std::vector<std::string> betGames;
};
