/*
 * Makes the pixels of any rectangle of a stretched nine-piece picture and sorts them into tiles by
 * their alpha. Paint clears the rectangle, cuts each piece to it and has LinearStretch write the
 * part that is left; ClassifyRows then reads such pixels and marks each tile clear, opaque or
 * mixed. Paint does not test whether a piece can be stretched, so Handles has to be asked first.
 * Nothing is kept between calls except what the caller holds in the tiles.
 */
#include "engine/backend/sdl/StretchedPieces.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::StretchedPieces {

namespace {

bool Shows(const SDL_Rect& from, const SDL_Rect& to)
{
    return from.w > 0 && from.h > 0 && to.w > 0 && to.h > 0;
}

} // namespace

// Pieces with an empty side are passed over here just as Paint passes over them, so they cannot
// make a picture unfit.
bool Handles(const NinePieces& pieces)
{
    for (std::size_t i = 0; i < pieces.from.size(); ++i) {
        const SDL_Rect& from = pieces.from[i];
        const SDL_Rect& to = pieces.to[i];
        if (Shows(from, to) && !LinearStretch::Handles(from.w, from.h, to.w, to.h)) {
            return false;
        }
    }
    return true;
}

void Paint(PixelView source, const NinePieces& pieces, const SDL_Rect& rect, std::uint32_t* out, int outPitch)
{
    // A single picture stretched over the whole rectangle writes every pixel of it itself.
    const SDL_Rect& centre = pieces.to[4];
    SDL_Rect covered{};
    const bool coversRect = pieces.Single() && Shows(pieces.from[4], centre) &&
                            SDL_IntersectRect(&centre, &rect, &covered) == SDL_TRUE && SDL_RectEquals(&covered, &rect) == SDL_TRUE;
    // Gaps between pieces must read as alpha 0, or old contents of the buffer would show through
    // and spoil the tile kinds.
    for (int y = 0; !coversRect && y < rect.h; ++y) {
        std::fill_n(out + static_cast<std::ptrdiff_t>(y) * outPitch, rect.w, 0u);
    }
    for (std::size_t i = 0; i < pieces.from.size(); ++i) {
        const SDL_Rect& piece = pieces.from[i];
        const SDL_Rect& to = pieces.to[i];
        SDL_Rect inside{};
        if (!Shows(piece, to) || SDL_IntersectRect(&to, &rect, &inside) != SDL_TRUE) {
            continue;
        }
        const PixelView view{source.pixels + static_cast<std::ptrdiff_t>(piece.y) * source.pitch + piece.x, piece.w, piece.h,
                             source.pitch};
        // The offsets count from the stretched piece's corner, the output from the rectangle's: a
        // piece at x 10 in a rectangle starting at 50 is read from its column 40 and written to
        // column 0.
        LinearStretch::Part(view, to.w, to.h, inside.x - to.x, inside.y - to.y, inside.w, inside.h,
                            out + static_cast<std::ptrdiff_t>(inside.y - rect.y) * outPitch + (inside.x - rect.x), outPitch);
    }
}

void ClassifyRows(std::vector<std::uint8_t>& tiles, int columns, const std::uint32_t* pixels, int pitch, int width, int top,
                  int rows)
{
    for (int y = 0; y < rows; ++y) {
        const int row = (top + y) / kTile;
        const bool firstRow = (top + y) % kTile == 0;
        const std::uint32_t* line = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int column = 0; column < columns; ++column) {
            // A tile's stretch of the line is opaque when every alpha is full, clear when every one is nought.
            std::uint32_t all = 0xFFFFFFFFu;
            std::uint32_t any = 0;
            const int end = std::min(width, (column + 1) * kTile);
            int x = column * kTile;
#if defined(__SSE2__)
            // Four pixels at a time, then the four lanes folded into one.
            __m128i allLanes = _mm_set1_epi32(-1);
            __m128i anyLanes = _mm_setzero_si128();
            for (; x + 4 <= end; x += 4) {
                const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x));
                allLanes = _mm_and_si128(allLanes, four);
                anyLanes = _mm_or_si128(anyLanes, four);
            }
            alignas(16) std::uint32_t lanes[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes), allLanes);
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 4), anyLanes);
            for (int lane = 0; lane < 4; ++lane) {
                all &= lanes[lane];
                any |= lanes[lane + 4];
            }
#endif
            for (; x < end; ++x) {
                all &= line[x];
                any |= line[x];
            }
            const std::uint8_t kind = (any >> 24) == 0 ? Clear : (all >> 24) == 255 ? Opaque : Mixed;
            std::uint8_t& tile = tiles[static_cast<std::size_t>(row * columns + column)];
            // Mixed sticks until the next tile begins, so the rows of a tile must come from the
            // top down. With top 60, the fifth line is row 64 and starts a new tile.
            tile = firstRow || tile == kind ? kind : static_cast<std::uint8_t>(Mixed);
        }
    }
}

} // namespace eng::StretchedPieces
