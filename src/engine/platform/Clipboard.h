#pragma once

#include <string>
#include <string_view>

namespace eng {

// The device's text clipboard. The desktop stand-in keeps the text inside the process and logs its size,
// never its content. Owned by Platform.
class Clipboard {
public:
    void SetText(std::string_view text);
    const std::string& Text() const { return text; }

private:
    std::string text;
};

} // namespace eng
