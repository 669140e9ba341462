#pragma once

#include "tables/TablePlayerManager.h"

#include <cstdint>
#include <optional>
#include <string>

// The round model of an In Between table: the seat list (from its base) with each seat's three cards, the
// cards left in the shoe, the cards of the latest deal, and the offline idle count.
class InBetweenGameData : public TablePlayerManager {
public:
    static constexpr std::int32_t MaxIdleCountOffline = 3;

    // The idle count to 0; the seats stay.
    void Init();
    // The latest deal to "".
    void Clear();

    std::int32_t idleGameCount = 0;
    std::int32_t cardsInDeck = 0;
    // The two dealt codes joined by ',', or the single Middle card after a raise or a server card; "" after
    // clearing; none after a refused raise.
    std::optional<std::string> cardsToDeal = std::string();
    // The player the latest drop named: his hand leaves the table, whoever is to act.
    std::string droppedPlayer;
};
