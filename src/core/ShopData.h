#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One shop item or the sale offer: the store product id, the amount it buys and its bonus percentages.
class ShopData {
public:
    ShopData() = default;
    // From "bundle:quantity:bonus%:total:increment%". Quantities are amounts (truncated), percentages
    // floats; an increment that is "null" or absent is 0. Throws WireGrammar::Error when one of the first
    // four fields is missing or a number field is not a number.
    explicit ShopData(std::string_view text);

    std::string bundleIdentifier;
    std::int64_t quantity = 0;
    float bonusPercentage = 0.0f;
    std::int64_t totalQuantity = 0;
    float bonusIncrementPercentage = 0.0f;
};
