#include "engine/backend/sdl/NineSliceCache.h"

#include "engine/backend/sdl/DrawList.h"
#include "engine/backend/sdl/UnusedTextures.h"

#include <algorithm>

namespace eng {

namespace {

// Frames a composition stays after it was last drawn (two seconds at 60 frames a second); one of a million
// pixels or more (a felt seen through a moving camera, a step of a zoom) only to the next frame, so that the
// steps of an animation of a large picture do not pile up tens of megabytes.
constexpr std::int64_t kKeptFrames = 120;
constexpr std::int64_t kKeptFramesLarge = 1;
constexpr std::int64_t kLargePixels = 1000000;
constexpr int kLargestSide = 4096;
constexpr int kTile = 64;
enum Tile : std::uint8_t { Clear, Opaque, Mixed };

bool SameColour(SDL_Color a, SDL_Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

NineSliceCache::NineSliceCache(SDL_Renderer* target, DrawList& drawList)
    : renderer(target)
    , draws(drawList)
    , targets(SDL_RenderTargetSupported(target) == SDL_TRUE)
{
    SDL_RendererInfo info;
    software = SDL_GetRendererInfo(target, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

NineSliceCache::~NineSliceCache()
{
    DestroyTextures(compositions);
}

bool NineSliceCache::Draw(std::uint64_t sourceId, SDL_Texture* source, const Pieces& pieces, SDL_Color tint, SDL_Point at)
{
    if (!targets || pieces.width <= 0 || pieces.height <= 0 || pieces.width > kLargestSide || pieces.height > kLargestSide) {
        return false;
    }
    const Key key{static_cast<std::int64_t>(sourceId), pieces.width, pieces.height, pieces.to[4].x, pieces.to[4].y,
                  pieces.to[4].w, pieces.to[4].h};
    auto it = compositions.find(key);
    if (it == compositions.end()) {
        // A size seen for the first time may be a step of an animation: composed when it is seen again.
        compositions.emplace(key, Composed{nullptr, frame, frame, {}, tint, {}, 0});
        return false;
    }
    Composed& composition = it->second;
    composition.lastUsed = frame;
    if (!composition.texture || !SameColour(composition.composed, tint)) {
        // A tint asked for twice in a row, in a later frame than the size was first seen in, holds still.
        const bool held = SameColour(composition.asked, tint) && frame > composition.firstSeen;
        composition.asked = tint;
        if (!held || !Compose(composition, source, pieces, tint)) {
            return false;
        }
    }
    if (composition.tiles.empty()) {
        const SDL_FRect to{static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(pieces.width),
                           static_cast<float>(pieces.height)};
        draws.Copy(composition.texture, nullptr, to);
    } else {
        DrawTiles(composition, pieces.width, pieces.height, at);
    }
    return true;
}

void NineSliceCache::ClassifyTiles(Composed& composition, int width, int height)
{
    composition.tiles.clear();
    composition.columns = (width + kTile - 1) / kTile;
    const int rows = (height + kTile - 1) / kTile;
    std::vector<std::uint8_t> tiles(static_cast<std::size_t>(composition.columns * rows), Clear);
    // Read one row of tiles at a time: a composition as large as the screen is not copied whole.
    std::vector<Uint32> pixels(static_cast<std::size_t>(width) * kTile);
    for (int row = 0; row < rows; ++row) {
        const SDL_Rect strip{0, row * kTile, width, std::min(kTile, height - row * kTile)};
        if (SDL_RenderReadPixels(renderer, &strip, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0) {
            return;
        }
        for (int y = 0; y < strip.h; ++y) {
            for (int x = 0; x < width; ++x) {
                const Uint32 alpha = pixels[static_cast<std::size_t>(y * width + x)] >> 24;
                std::uint8_t& tile = tiles[static_cast<std::size_t>(row * composition.columns + x / kTile)];
                const bool first = x % kTile == 0 && y == 0;
                const std::uint8_t kind = alpha == 0 ? Clear : alpha == 255 ? Opaque : Mixed;
                tile = first || tile == kind ? kind : static_cast<std::uint8_t>(Mixed);
            }
        }
    }
    composition.tiles = std::move(tiles);
}

void NineSliceCache::DrawTiles(const Composed& composition, int width, int height, SDL_Point at)
{
    // Runs of tiles of one kind along a row go in one copy.
    const int rows = static_cast<int>(composition.tiles.size()) / composition.columns;
    for (int row = 0; row < rows; ++row) {
        int column = 0;
        while (column < composition.columns) {
            const std::uint8_t kind = composition.tiles[static_cast<std::size_t>(row * composition.columns + column)];
            int end = column + 1;
            while (end < composition.columns && composition.tiles[static_cast<std::size_t>(row * composition.columns + end)] == kind) {
                ++end;
            }
            if (kind != Clear) {
                const SDL_Rect from{column * kTile, row * kTile, std::min(width, end * kTile) - column * kTile,
                                    std::min(height, (row + 1) * kTile) - row * kTile};
                const SDL_FRect to{static_cast<float>(at.x + from.x), static_cast<float>(at.y + from.y),
                                   static_cast<float>(from.w), static_cast<float>(from.h)};
                SDL_SetTextureBlendMode(composition.texture, kind == Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                draws.Copy(composition.texture, &from, to);
            }
            column = end;
        }
    }
    SDL_SetTextureBlendMode(composition.texture, SDL_BLENDMODE_BLEND);
}

bool NineSliceCache::Compose(Composed& composition, SDL_Texture* source, const Pieces& pieces, SDL_Color tint)
{
    if (composition.texture && static_cast<std::int64_t>(pieces.width) * pieces.height < kLargePixels) {
        // Composed again, a tint is the same pixels: the one before is kept to go back to.
        SDL_Texture* current = composition.texture;
        if (composition.spare && SameColour(composition.spareTint, tint)) {
            composition.texture = composition.spare.release();
            composition.spare.reset(current);
            std::swap(composition.spareTiles, composition.tiles);
            composition.spareTint = composition.composed;
            composition.composed = tint;
            return true;
        }
        if (composition.spare) {
            draws.Changed(composition.spare.get());
        }
        composition.spare.reset(current);
        composition.spareTint = composition.composed;
        composition.spareTiles = std::move(composition.tiles);
        composition.tiles.clear();
        composition.texture = nullptr;
    }
    if (!composition.texture) {
        composition.texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pieces.width, pieces.height);
        if (!composition.texture) {
            return false;
        }
        SDL_SetTextureBlendMode(composition.texture, SDL_BLENDMODE_BLEND);
    }
    // What this frame drew from it so far is drawn before its pixels change.
    draws.Changed(composition.texture);
    // The pieces are copied tinted, alpha included, and blended only when the composition is drawn: the
    // same pixels as stretching each tinted piece onto the screen.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    Uint8 r, g, b, a;
    SDL_BlendMode blend;
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_GetTextureAlphaMod(source, &a);
    SDL_GetTextureBlendMode(source, &blend);
    bool ok = SDL_SetRenderTarget(renderer, composition.texture) == 0;
    if (ok) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetTextureColorMod(source, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(source, tint.a);
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        for (std::size_t i = 0; i < pieces.from.size(); ++i) {
            const SDL_Rect& from = pieces.from[i];
            const SDL_Rect& to = pieces.to[i];
            if (from.w > 0 && from.h > 0 && to.w > 0 && to.h > 0) {
                SDL_RenderCopy(renderer, source, &from, &to);
            }
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        if (software) {
            ClassifyTiles(composition, pieces.width, pieces.height);
        }
    }
    SDL_SetRenderTarget(renderer, previous);
    SDL_SetTextureColorMod(source, r, g, b);
    SDL_SetTextureAlphaMod(source, a);
    SDL_SetTextureBlendMode(source, blend);
    if (!ok) {
        SDL_DestroyTexture(composition.texture);
        composition.texture = nullptr;
        targets = false;
        return false;
    }
    composition.composed = tint;
    return true;
}

void NineSliceCache::EndFrame()
{
    ++frame;
    DropUnusedTextures(compositions, frame, [](const auto& entry) {
        const Key& key = entry.first;
        return key[1] * key[2] >= kLargePixels ? kKeptFramesLarge : kKeptFrames;
    });
}

} // namespace eng
