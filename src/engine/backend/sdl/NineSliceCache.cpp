#include "engine/backend/sdl/NineSliceCache.h"

namespace eng {

namespace {

// Frames a composition stays after it was last drawn (two seconds at 60 frames a second).
constexpr std::int64_t kKeptFrames = 120;
constexpr int kLargestSide = 4096;

} // namespace

NineSliceCache::NineSliceCache(SDL_Renderer* target)
    : renderer(target)
    , targets(SDL_RenderTargetSupported(target) == SDL_TRUE)
{
}

NineSliceCache::~NineSliceCache()
{
    for (auto& [key, composed] : compositions) {
        SDL_DestroyTexture(composed.texture);
    }
}

SDL_Texture* NineSliceCache::Get(std::uint64_t sourceId, SDL_Texture* source, const Pieces& pieces)
{
    if (!targets || pieces.width <= 0 || pieces.height <= 0 || pieces.width > kLargestSide || pieces.height > kLargestSide) {
        return nullptr;
    }
    const Key key{static_cast<std::int64_t>(sourceId), pieces.width, pieces.height, pieces.to[4].x, pieces.to[4].y,
                  pieces.to[4].w, pieces.to[4].h};
    if (auto it = compositions.find(key); it != compositions.end()) {
        it->second.lastUsed = frame;
        return it->second.texture;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pieces.width, pieces.height);
    if (!texture) {
        return nullptr;
    }
    // The pieces are copied as they are, alpha included, and blended only when the composition is drawn:
    // the same pixels as stretching each piece onto the screen.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    Uint8 r, g, b, a;
    SDL_BlendMode blend;
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_GetTextureAlphaMod(source, &a);
    SDL_GetTextureBlendMode(source, &blend);
    bool ok = SDL_SetRenderTarget(renderer, texture) == 0;
    if (ok) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetTextureColorMod(source, 255, 255, 255);
        SDL_SetTextureAlphaMod(source, 255);
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        for (std::size_t i = 0; i < pieces.from.size(); ++i) {
            const SDL_Rect& from = pieces.from[i];
            const SDL_Rect& to = pieces.to[i];
            if (from.w > 0 && from.h > 0 && to.w > 0 && to.h > 0) {
                SDL_RenderCopy(renderer, source, &from, &to);
            }
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    SDL_SetRenderTarget(renderer, previous);
    SDL_SetTextureColorMod(source, r, g, b);
    SDL_SetTextureAlphaMod(source, a);
    SDL_SetTextureBlendMode(source, blend);
    if (!ok) {
        SDL_DestroyTexture(texture);
        targets = false;
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    compositions.emplace(key, Composed{texture, frame});
    return texture;
}

void NineSliceCache::EndFrame()
{
    ++frame;
    for (auto it = compositions.begin(); it != compositions.end();) {
        if (frame - it->second.lastUsed > kKeptFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = compositions.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace eng
