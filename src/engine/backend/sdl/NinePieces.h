#pragma once

#include <SDL.h>

#include <array>

namespace eng {

// A picture laid out in nine pieces (corners kept, edges and centre stretched): source rectangles in the
// sprite's texture and where they land, from the laid-out picture's top-left.
struct NinePieces {
    std::array<SDL_Rect, 9> from{};
    std::array<SDL_Rect, 9> to{};
    int width = 0;
    int height = 0;
    // Only the centre piece: one picture stretched whole.
    bool Single() const;
    bool operator==(const NinePieces& other) const;
};

} // namespace eng
