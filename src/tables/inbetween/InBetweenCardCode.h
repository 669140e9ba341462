#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The In Between card code: a suit letter h, d, s or c and the rank 1 (ace, low only) to 13 in decimal,
// or "closed_card" for a face-down card. Codes come from the server, so only these forms ever become a
// resource path.
class InBetweenCardCode {
public:
    InBetweenCardCode() = delete;

    static constexpr std::string_view Closed = "closed_card";
    static constexpr std::string_view FacesFolder = "Art/InbetweenCards/";

    // The rank of a well-formed playing-card code, or none.
    static std::optional<std::int32_t> Rank(std::string_view code);
    // The suit letter of a well-formed playing-card code, or none.
    static std::optional<char> Suit(std::string_view code);
    // A playing-card code or "closed_card".
    static bool IsValid(std::string_view code);
    // The picture of a code: its face for a valid code, the back for "closed_card" and, logged, for
    // anything else.
    static std::string FacePath(std::string_view code);
};
