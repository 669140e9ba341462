/*
 * Turns one colon-separated catalogue entry into a gift by splitting it once and reading the
 * fields by position.
 */
#include "core/GiftModel.h"

#include "net/WireGrammar.h"

#include <utility>
#include <vector>

GiftModel::GiftModel(std::int32_t giftId, std::string giftName, std::int32_t chipCost, std::int32_t coinCost, bool animated)
    : id(giftId), name(std::move(giftName)), chips(chipCost), coins(coinCost), isAnimated(animated)
{
}

GiftModel GiftModel::FromEntry(std::string_view entry, bool isAnimated)
{
    const std::vector<std::string_view> fields = WireGrammar::Split(entry, ':');
    const std::int32_t giftId = WireGrammar::Int(WireGrammar::Field(fields, 0));
    std::string giftName(WireGrammar::Field(fields, 1));
    // Prices may carry a fraction, which is cut off: "12:Rose:1500.7:3" gives 1500 chips and 3
    // coins.
    const std::int32_t chipCost = WireGrammar::FloatInt(WireGrammar::Field(fields, 2));
    const std::int32_t coinCost = WireGrammar::FloatInt(WireGrammar::Field(fields, 3));
    return GiftModel(giftId, std::move(giftName), chipCost, coinCost, isAnimated);
}
