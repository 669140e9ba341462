#pragma once

#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Markup of UI texts: <b>..</b>, <i>..</i>, <size=N>..</size> and <color=#RRGGBB>, <color=#RRGGBBAA> or
// <color=name>..</color>, nested. A tag that is not one of these, or a closing tag without its opening
// one, stays in the text as written.
class RichText {
public:
    // A stretch of text in one style. size 0 and no colour mean the text element's own.
    struct Run {
        std::string text;
        bool bold = false;
        bool italic = false;
        int size = 0;
        std::optional<Color> color;
        friend bool operator==(const Run&, const Run&) = default;
    };

    static std::vector<Run> Parse(std::string_view markup);
    // The text without its tags.
    static std::string Strip(std::string_view markup);
    // "#RRGGBB", "#RRGGBBAA" or a colour name (red, green, blue, yellow, white, black, grey/gray, orange,
    // purple, brown, cyan, magenta, ...), case-insensitive.
    static std::optional<Color> ParseColor(std::string_view value);
};

} // namespace eng
