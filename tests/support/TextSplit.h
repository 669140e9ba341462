#pragma once

#include <sstream>
#include <string>
#include <vector>

// `text` cut at every `separator`, as copies; a trailing separator gives no empty last part.
inline std::vector<std::string> SplitText(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}
