#pragma once

#include <cstdint>
#include <vector>

namespace eng {

// Decoded picture pixels: straight-alpha RGBA, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

} // namespace eng
