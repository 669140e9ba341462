#pragma once

#include <string>
#include <string_view>

namespace eng {

// Opens web addresses in the device's browser. Only http and https addresses are accepted, since the
// addresses come from servers; the desktop stand-in logs the address instead of opening it.
// Owned by Platform.
class UrlOpener {
public:
    // False, with a warning, for anything but a well-formed http or https address.
    bool Open(std::string_view url);
    const std::string& LastOpened() const { return lastOpened; }

    static bool IsWebAddress(std::string_view url);

private:
    std::string lastOpened;
};

} // namespace eng
