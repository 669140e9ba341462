#pragma once

#include "core/SpritesArray.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The game's data asset "Data": the avatar, dealer and league pictures that screens show by position.
// The file (assets/Resources/Data.json) lists sprite names: { "avatars": [...], "dealers": [...],
// "leagueIcons": [...] }.
class DataAsset {
public:
    // The asset as the resources hold it now; a missing or broken file gives empty lists (logged).
    static DataAsset Load();
    // From the asset's text; false (and the lists as far as they were read) when it is not such an object.
    bool Read(std::string_view text);

    // Each dealer picture's name (its sprite name after the last '/') to its position in `dealers`; the lobby
    // finds the dealers of its catalogue by these names. Pictures past position 255 are left out, as dealer
    // records keep the position in one byte.
    std::map<std::string, std::uint8_t> GetDealerNameIndexPair() const;

    SpritesArray avatars;
    SpritesArray dealers;
    SpritesArray leagueIcons;
};
