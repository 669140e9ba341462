#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <map>

namespace eng {

// Nine-slice pictures composed once at the size they are shown at, so that a frame copies one unscaled
// texture instead of stretching nine pieces of the sprite (which SDL's software renderer does slowly, through
// a scratch surface per piece). A composition not drawn for a while is dropped: sizes that animate would
// otherwise pile up.
class NineSliceCache {
public:
    // The pieces of one composition: source rectangles in the sprite's texture and where they land, from the
    // composition's top-left.
    struct Pieces {
        std::array<SDL_Rect, 9> from{};
        std::array<SDL_Rect, 9> to{};
        int width = 0;
        int height = 0;
    };

    explicit NineSliceCache(SDL_Renderer* renderer);
    ~NineSliceCache();
    NineSliceCache(const NineSliceCache&) = delete;
    NineSliceCache& operator=(const NineSliceCache&) = delete;

    // The composition of the pieces of a sprite texture (sourceId names that texture for as long as it
    // lives); null when the renderer cannot compose, and the caller draws the pieces itself.
    SDL_Texture* Get(std::uint64_t sourceId, SDL_Texture* source, const Pieces& pieces);
    // Marks the end of a frame: drops compositions not drawn for a while.
    void EndFrame();
    std::size_t Size() const { return compositions.size(); }

private:
    // The texture's id and the composition's size and inner edges.
    using Key = std::array<std::int64_t, 7>;
    struct Composed {
        SDL_Texture* texture = nullptr;
        std::int64_t lastUsed = 0;
    };

    SDL_Renderer* renderer;
    std::map<Key, Composed> compositions;
    std::int64_t frame = 0;
    bool targets = false;
};

} // namespace eng
