#pragma once

#include <string>
#include <string_view>

// Texts the player types, made safe for a wire line: every control character (CR and LF among them) is
// dropped, so no typed text can end a request or add one; and the display-name rules.
class PlayerText {
public:
    PlayerText() = delete;

    static std::string Clean(std::string_view typed);
    // The comment of an issue report, which travels in a ':'-separated line: cleaned, ':' as a blank.
    static std::string CleanComment(std::string_view typed);
    // A code the player types (a friend's referral code), which travels as a whole field: cleaned, and
    // every wire separator dropped.
    static std::string CleanCode(std::string_view typed);
    // A name is refused when empty, shorter than 4 characters, a whole 64-bit number, or holding a wire
    // separator (: , # @ ^ % * ~ $ &) or a control character, which would reach other players' clients.
    static bool IsAcceptableName(std::string_view name);
};
