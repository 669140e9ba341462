/*
 * Decides whether a nine-piece layout draws nothing outside its centre, and whether two layouts
 * match number for number.
 */
#include "engine/backend/sdl/NinePieces.h"

namespace eng {

namespace {

bool Same(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

} // namespace

bool NinePieces::Single() const
{
    for (std::size_t i = 0; i < from.size(); ++i) {
        // Index 4 is the centre, which is not tested itself: a layout with all nine pieces empty
        // also counts as single.
        if (i != 4 && from[i].w > 0 && from[i].h > 0 && to[i].w > 0 && to[i].h > 0) {
            return false;
        }
    }
    return true;
}

bool NinePieces::operator==(const NinePieces& other) const
{
    if (width != other.width || height != other.height) {
        return false;
    }
    // Empty pieces are compared too, so layouts that draw alike can still be unequal.
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (!Same(from[i], other.from[i]) || !Same(to[i], other.to[i])) {
            return false;
        }
    }
    return true;
}

} // namespace eng
