#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One dealer of the lobby's dealer catalogue: its id, what it costs and which dealer picture it shows.
class LobbyDealerEntry {
public:
    // The catalogue's picture name as the picture list knows it: lower case, without the extension after
    // its last '.' (a name whose only '.' is its first character keeps it).
    static std::string PictureName(std::string_view name);

    std::int32_t id = 0;
    std::int32_t chipCost = 0;
    std::int32_t coinCost = 0;
    std::int32_t imageIndex = 0;

    // A dealer that costs nothing is the default dealer.
    bool IsFree() const { return chipCost == 0 && coinCost == 0; }
};
