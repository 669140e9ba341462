/*
 * Normalises a dealer's picture name by lowering its case first and cutting its extension second.
 */
#include "net/LobbyDealerEntry.h"

#include <cctype>

std::string LobbyDealerEntry::PictureName(std::string_view name)
{
    std::string lower;
    lower.reserve(name.size());
    for (char c : name) {
        // std::tolower is undefined for a negative char, hence the unsigned cast.
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    const std::size_t dot = lower.rfind('.');
    if (dot != std::string::npos && dot != 0) {
        lower.erase(dot);
    }
    return lower;
}
