/*
 * Fills a shop item from colon-separated text by position, so the field order is fixed.
 */
#include "core/ShopData.h"

#include "net/WireGrammar.h"

#include <vector>

ShopData::ShopData(std::string_view text)
{
    const std::vector<std::string_view> items = WireGrammar::Split(text, ':');
    bundleIdentifier = WireGrammar::Field(items, 0);
    quantity = WireGrammar::Amount(WireGrammar::Field(items, 1));
    bonusPercentage = WireGrammar::Float(WireGrammar::Field(items, 2));
    totalQuantity = WireGrammar::Amount(WireGrammar::Field(items, 3));
    // "pack:1000:25:1250:null" leaves the increment at its default of 0.
    const auto increment = WireGrammar::TryField(items, 4);
    if (increment && *increment != "null") {
        bonusIncrementPercentage = WireGrammar::Float(*increment);
    }
}
