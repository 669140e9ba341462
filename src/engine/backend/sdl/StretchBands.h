#pragma once

#include "engine/backend/sdl/NinePieces.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

// Draws a rectangle of a picture whose pieces are stretched (StretchedPieces) onto the renderer's target, as
// rows of tiles made into a band and copied from it: clear tiles passed over, opaque ones copied without
// blending. A band of a few tiles that is drawn again frame after frame (the felt under a timer or a moving
// label) is kept while it is, up to a small budget; everything else is made again where it is drawn, so
// that a picture larger than the screen is never held stretched.
class StretchBands {
public:
    explicit StretchBands(SDL_Renderer* renderer);
    ~StretchBands();
    StretchBands(const StretchBands&) = delete;
    StretchBands& operator=(const StretchBands&) = delete;

    // Draws `area` (screen pixels) of the picture of `source` (streaming ARGB8888, at `version`) laid out in
    // `pieces` with its top-left at `layout`, of which `shown` is on screen; tiles are counted from the top-left
    // of `shown`.
    void Draw(SDL_Texture* source, std::uintptr_t version, const NinePieces& pieces, SDL_Point layout, const SDL_Rect& shown,
              const SDL_Rect& area);
    // Marks the end of a frame: the kept bands not drawn for half a second go.
    void EndFrame();
    // Pixels of the bands held.
    std::int64_t PixelsHeld() const;

private:
    using Texture = std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)>;
    // Rows of a picture: its texture and version, its pieces, and the rectangle of it (from its top-left).
    struct Rows {
        SDL_Texture* source = nullptr;
        std::uintptr_t version = 0;
        NinePieces pieces;
        SDL_Rect made{};
        bool operator==(const Rows& other) const;
    };
    struct Band {
        Rows rows;
        Texture texture{nullptr, SDL_DestroyTexture};
        int width = 0;
        int height = 0;
        // The kinds of its tiles, rows of `columns`.
        std::vector<std::uint8_t> tiles;
        int columns = 0;
        std::int64_t lastUsed = 0;
        bool painted = false;
    };

    // The band holding these rows: a kept one, made if it is small, or the shared one.
    Band* BandFor(const Rows& rows);
    bool Paint(Band& band, const Rows& rows);
    void CopyOut(const Band& band, SDL_Point at);

    SDL_Renderer* renderer;
    Band shared;
    std::vector<Band> kept;
    std::int64_t frame = 0;
};

} // namespace eng
