/*
 * Turns a chip amount into a sprite path; negative amounts read as 0, and commas are dropped
 * before the text joins the folder.
 */
#include "core/ChipPicture.h"

#include "core/MiscHelper.h"

#include <algorithm>

std::string ChipPicture::Of(std::int64_t amount)
{
    const std::string text =
        amount >= 10000 ? MiscHelper::ToKiloFormat(amount) : std::to_string(std::max<std::int64_t>(0, amount));
    std::string sprite = "Art/Chips/";
    for (char c : text) {
        if (c != ',') {
            sprite += c;
        }
    }
    return sprite;
}
