#include "engine/core/SecretMask.h"

namespace eng {

std::string MaskSecret(std::string_view value)
{
    if (value.empty() || value == "NA") {
        return std::string(value);
    }
    // Keep the last 4 characters (not bytes) only when the rest still hides most of the value.
    std::size_t characters = 0;
    for (unsigned char c : value) {
        if ((c & 0xC0) != 0x80) {
            ++characters;
        }
    }
    if (characters < 8) {
        return "***";
    }
    std::size_t cut = value.size();
    for (int kept = 0; kept < 4 && cut > 0;) {
        --cut;
        if ((static_cast<unsigned char>(value[cut]) & 0xC0) != 0x80) {
            ++kept;
        }
    }
    return "***" + std::string(value.substr(cut));
}

} // namespace eng
