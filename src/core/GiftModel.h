#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One gift of the table gift catalogue: its id, name, price in chips and coins, and whether it animates.
class GiftModel {
public:
    GiftModel() = default;
    GiftModel(std::int32_t giftId, std::string giftName, std::int32_t chipCost, std::int32_t coinCost, bool animated);

    // One catalogue entry "id:name:chips:coins": the id an integer, the prices read in single precision and
    // truncated. Throws WireGrammar::Error when a field is missing or not a number.
    static GiftModel FromEntry(std::string_view entry, bool isAnimated);

    std::int32_t id = 0;
    std::string name;
    std::int32_t chips = 0;
    std::int32_t coins = 0;
    bool isAnimated = false;
};
