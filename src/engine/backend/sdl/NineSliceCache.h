#pragma once

#include "engine/backend/sdl/NinePieces.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace eng {

class DrawList;

// Nine-slice pictures composed once at the size and in the tint they are shown in, so that a frame copies
// one unscaled, untinted texture instead of stretching and tinting nine pieces of the sprite (which SDL's
// software renderer does slowly, through a scratch surface per piece and a per-pixel tint). A size or a
// tint that changes from frame to frame (a pulse, a fade) is not composed until it holds still, and a
// composition not drawn for a while is dropped: animations would otherwise pile textures up. A very large
// untinted composition (a felt seen through a camera) is not composed at all in software: the draw list
// stretches its pieces where the frame shows them, the same pixels as that part of the whole.
class NineSliceCache {
public:
    // The pieces of one composition.
    using Pieces = NinePieces;

    NineSliceCache(SDL_Renderer* renderer, DrawList& draws);
    ~NineSliceCache();
    NineSliceCache(const NineSliceCache&) = delete;
    NineSliceCache& operator=(const NineSliceCache&) = delete;

    // Draws the composition of the pieces of a sprite texture in a tint (sourceId names that texture for as
    // long as it lives) with its top-left at `at`, where it falls inside `shown` (the pixels the frame may
    // touch); false when it is not composed (the renderer cannot, or the size or tint is still changing), and
    // the caller draws the pieces itself.
    bool Draw(std::uint64_t sourceId, SDL_Texture* source, const Pieces& pieces, SDL_Color tint, SDL_Point at,
              const SDL_Rect& shown);
    // Marks the end of a frame: drops compositions not drawn for a while.
    void EndFrame();
    // Drops every composition (a scene was left).
    void ReleaseAll();
    std::size_t Size() const { return compositions.size(); }
    // Pixels of all the compositions held.
    std::int64_t PixelsHeld() const;
    // Whether the renderer draws in software, where compositions pay for plain scaled pictures too.
    bool Software() const { return software; }
    // Whether a picture of that size is as large as a screen (a million pixels or more): a composition of it
    // is kept only to the next frame.
    static bool Large(std::int64_t width, std::int64_t height);

private:
    // The texture's id, the composition's size and inner edges, and the part of it shown (all of it: zeros).
    using Key = std::array<std::int64_t, 11>;
    struct Composed {
        SDL_Texture* texture = nullptr;
        std::int64_t firstSeen = 0;
        std::int64_t lastUsed = 0;
        // The tint composed in (none yet: alpha 0 and no texture) and the one asked for last.
        SDL_Color composed{};
        SDL_Color asked{};
        // For the software renderer: each square tile of the composition (rows of `columns`) is clear,
        // opaque or mixed, so that clear tiles are skipped and opaque ones copied without blending.
        std::vector<std::uint8_t> tiles;
        int columns = 0;
        // The composition in the tint composed before (a picture shown in two tints in one frame, a tile and
        // its greyed twin), kept so that going back to it needs no composing.
        std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)> spare{nullptr, SDL_DestroyTexture};
        SDL_Color spareTint{};
        std::vector<std::uint8_t> spareTiles;
    };
    bool Compose(Composed& composition, SDL_Texture* source, const Pieces& pieces, SDL_Color tint);
    // Swaps the composition with the one in the tint composed before.
    static void TakeSpare(Composed& composition);
    // The part of a large untinted composition inside `shown`, from the composition's top-left; nullopt
    // when the whole is made.
    std::optional<SDL_Rect> PartShown(SDL_Texture* source, const Pieces& pieces, SDL_Color tint, SDL_Point at,
                                      const SDL_Rect& shown) const;
    void ClassifyTiles(Composed& composition, int width, int height);
    // Ends the other compositions of a large picture that this frame has not drawn.
    void DropLargeNotDrawn(const Key& keep);
    void DrawTiles(const Composed& composition, int width, int height, SDL_Point at);

    SDL_Renderer* renderer;
    DrawList& draws;
    std::map<Key, Composed> compositions;
    std::int64_t frame = 0;
    bool targets = false;
    bool software = false;
};

} // namespace eng
