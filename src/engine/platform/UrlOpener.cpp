/*
 * Accepts or refuses an address by its scheme, first host character and bytes. An accepted one is
 * remembered and logged, while a refused one leaves the remembered address unchanged.
 */
#include "engine/platform/UrlOpener.h"

#include "engine/core/Log.h"

#include <cctype>

namespace eng {

namespace {

// The prefix must be given in lower case, since only the text's characters are lowered before
// comparing.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool UrlOpener::IsWebAddress(std::string_view url)
{
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else if (StartsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/') {
        return false;
    }
    // Spaces, control characters and DEL are refused; the unsigned cast keeps bytes from 0x80 up
    // out of that range where char is signed.
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) {
            return false;
        }
    }
    return true;
}

bool UrlOpener::Open(std::string_view url)
{
    if (!IsWebAddress(url)) {
        Log::Warning("Platform: refused to open \"" + std::string(url) + "\": not an http or https address");
        return false;
    }
    lastOpened = url;
    Log::Info("Platform: would open " + lastOpened);
    return true;
}

} // namespace eng
