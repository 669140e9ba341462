#pragma once

#include "engine/backend/sdl/LinearStretch.h"
#include "engine/backend/sdl/NinePieces.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace eng {

// The pixels of a nine-piece picture whose pieces are stretched with linear filtering, made a rectangle at
// a time: any rectangle has the pixels of that rectangle of the whole, so only what a frame shows of a
// picture larger than the screen is ever made.
namespace StretchedPieces {

// Whether every piece can be stretched here (see LinearStretch::Handles).
bool Handles(const NinePieces& pieces);

// Writes `rect` of the laid-out picture (from its top-left) into `out` (pitch in pixels): clear where no
// piece lands, each piece over it in order.
void Paint(PixelView source, const NinePieces& pieces, const SDL_Rect& rect, std::uint32_t* out, int outPitch);

// Square tiles of made pixels, for drawing them fast: a clear tile is skipped, an opaque one copied
// without blending.
constexpr int kTile = 64;
enum Tile : std::uint8_t { Clear, Opaque, Mixed };

// Marks the tiles (rows of `columns`) that rows [top, top + rows) of a picture `width` wide fall in, read
// from `pixels` (pitch in pixels; its first line is row `top`): a tile's first row sets it, later rows
// make it mixed where they differ.
void ClassifyRows(std::vector<std::uint8_t>& tiles, int columns, const std::uint32_t* pixels, int pitch, int width, int top,
                  int rows);

} // namespace StretchedPieces

} // namespace eng
