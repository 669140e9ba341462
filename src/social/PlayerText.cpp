/*
 * Filters typed text byte by byte: CleanComment and CleanCode build on Clean and then treat wire
 * separators in their own way, while the name check changes nothing and only accepts or refuses.
 */
#include "social/PlayerText.h"

#include "net/WireGrammar.h"

namespace {

// Taking the byte as unsigned keeps UTF-8 text whole: bytes from 0x80 up compare as large values,
// not as negatives below 0x20.
bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

bool IsWireSeparator(char c)
{
    return std::string_view(":,#@^%*~$&").find(c) != std::string_view::npos;
}

} // namespace

std::string PlayerText::Clean(std::string_view typed)
{
    std::string clean;
    clean.reserve(typed.size());
    for (char c : typed) {
        if (!IsControl(static_cast<unsigned char>(c))) {
            clean += c;
        }
    }
    return clean;
}

std::string PlayerText::CleanComment(std::string_view typed)
{
    std::string clean = Clean(typed);
    for (char& c : clean) {
        if (c == ':') {
            c = ' ';
        }
    }
    return clean;
}

std::string PlayerText::CleanCode(std::string_view typed)
{
    std::string clean = Clean(typed);
    std::erase_if(clean, IsWireSeparator);
    return clean;
}

bool PlayerText::IsAcceptableName(std::string_view name)
{
    // The length is counted in bytes; "1234" is long enough but is refused as a number.
    if (name.size() < 4 || WireGrammar::TryInt64(name).has_value()) {
        return false;
    }
    for (char c : name) {
        if (IsControl(static_cast<unsigned char>(c)) || IsWireSeparator(c)) {
            return false;
        }
    }
    return true;
}
