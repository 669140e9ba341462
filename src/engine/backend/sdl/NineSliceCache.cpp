#include "engine/backend/sdl/NineSliceCache.h"

#include "engine/backend/sdl/DrawList.h"
#include "engine/backend/sdl/StretchedPieces.h"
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
using StretchedPieces::kTile;

bool SameColour(SDL_Color a, SDL_Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

constexpr SDL_Color kUntinted{255, 255, 255, 255};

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

bool NineSliceCache::Draw(std::uint64_t sourceId, SDL_Texture* source, const Pieces& pieces, SDL_Color tint, SDL_Point at,
                          const SDL_Rect& shown)
{
    if (!targets || pieces.width <= 0 || pieces.height <= 0 || pieces.width > kLargestSide || pieces.height > kLargestSide) {
        return false;
    }
    const std::optional<SDL_Rect> part = PartShown(source, pieces, tint, at, shown);
    if (part && (part->w <= 0 || part->h <= 0)) {
        return true; // none of it on screen
    }
    if (part && pieces.Single()) {
        // Stretched where the frame shows it, and held nowhere: drawn directly, SDL would stretch the whole
        // of it, and a part of it is as large as the screen.
        draws.Stretch(source, pieces, at);
        return true;
    }
    const SDL_Rect made = part.value_or(SDL_Rect{0, 0, 0, 0});
    const Key key{static_cast<std::int64_t>(sourceId), pieces.width, pieces.height, pieces.to[4].x, pieces.to[4].y,
                  pieces.to[4].w, pieces.to[4].h, made.x, made.y, made.w, made.h};
    auto it = compositions.find(key);
    if (it == compositions.end()) {
        // A size seen for the first time may be a step of an animation: composed (or stretched) when it is
        // seen again.
        compositions.emplace(key, Composed{nullptr, frame, frame, {}, tint, {}, 0});
        return false;
    }
    Composed& composition = it->second;
    composition.lastUsed = frame;
    if (part) {
        if (frame <= composition.firstSeen) {
            return false;
        }
        draws.Stretch(source, pieces, at);
        return true;
    }
    if (composition.texture && !SameColour(composition.composed, tint) && composition.spare &&
        SameColour(composition.spareTint, tint)) {
        // Going back to the tint composed before needs no composing: pictures shown in two tints in every
        // frame are drawn from their compositions in every frame, so a frame at rest has nothing new.
        TakeSpare(composition);
    }
    if (!composition.texture || !SameColour(composition.composed, tint)) {
        // A tint asked for twice in a row, in a later frame than the size was first seen in, holds still.
        const bool held = SameColour(composition.asked, tint) && frame > composition.firstSeen;
        composition.asked = tint;
        if (!held) {
            return false;
        }
        if (Large(pieces.width, pieces.height)) {
            DropLargeNotDrawn(key);
        }
        if (!Compose(composition, source, pieces, tint)) {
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

bool NineSliceCache::Large(std::int64_t width, std::int64_t height)
{
    return width * height >= kLargePixels;
}

std::optional<SDL_Rect> NineSliceCache::PartShown(SDL_Texture* source, const Pieces& pieces, SDL_Color tint, SDL_Point at,
                                                  const SDL_Rect& shown) const
{
    // Untinted, the pieces are copied as they are, which is what LinearStretch reproduces; the source's own
    // pixels are read through a lock, which SDL's software renderer hands out for a streaming texture.
    Uint32 format = 0;
    int access = 0;
    if (!software || !Large(pieces.width, pieces.height) || !SameColour(tint, kUntinted) ||
        SDL_QueryTexture(source, &format, &access, nullptr, nullptr) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
        access != SDL_TEXTUREACCESS_STREAMING) {
        return std::nullopt;
    }
    if (!StretchedPieces::Handles(pieces)) {
        return std::nullopt;
    }
    const SDL_Rect whole{at.x, at.y, pieces.width, pieces.height};
    SDL_Rect inside{};
    if (SDL_IntersectRect(&whole, &shown, &inside) != SDL_TRUE) {
        return SDL_Rect{0, 0, 0, 0};
    }
    return SDL_Rect{inside.x - at.x, inside.y - at.y, inside.w, inside.h};
}

void NineSliceCache::DropLargeNotDrawn(const Key& keep)
{
    // The other sizes of a large picture go before a new one is made rather than at the end of the frame, so
    // that the steps of a zoom never hold two of them at once.
    for (auto it = compositions.begin(); it != compositions.end();) {
        const Key& key = it->first;
        if (key == keep || key[0] != keep[0] || !Large(key[1], key[2]) || it->second.lastUsed >= frame) {
            ++it;
            continue;
        }
        if (it->second.texture) {
            SDL_DestroyTexture(it->second.texture);
        }
        it = compositions.erase(it);
    }
}

void NineSliceCache::ClassifyTiles(Composed& composition, int width, int height)
{
    composition.tiles.clear();
    composition.columns = (width + kTile - 1) / kTile;
    const int rows = (height + kTile - 1) / kTile;
    std::vector<std::uint8_t> tiles(static_cast<std::size_t>(composition.columns * rows), StretchedPieces::Clear);
    // Read one row of tiles at a time: a composition as large as the screen is not copied whole.
    std::vector<Uint32> pixels(static_cast<std::size_t>(width) * kTile);
    for (int row = 0; row < rows; ++row) {
        const SDL_Rect strip{0, row * kTile, width, std::min(kTile, height - row * kTile)};
        if (SDL_RenderReadPixels(renderer, &strip, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0) {
            return;
        }
        StretchedPieces::ClassifyRows(tiles, composition.columns, pixels.data(), width, width, strip.y, strip.h);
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
            if (kind != StretchedPieces::Clear) {
                const SDL_Rect from{column * kTile, row * kTile, std::min(width, end * kTile) - column * kTile,
                                    std::min(height, (row + 1) * kTile) - row * kTile};
                const SDL_FRect to{static_cast<float>(at.x + from.x), static_cast<float>(at.y + from.y),
                                   static_cast<float>(from.w), static_cast<float>(from.h)};
                SDL_SetTextureBlendMode(composition.texture, kind == StretchedPieces::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                draws.Copy(composition.texture, &from, to);
            }
            column = end;
        }
    }
    SDL_SetTextureBlendMode(composition.texture, SDL_BLENDMODE_BLEND);
}

void NineSliceCache::TakeSpare(Composed& composition)
{
    SDL_Texture* current = composition.texture;
    composition.texture = composition.spare.release();
    composition.spare.reset(current);
    std::swap(composition.spareTiles, composition.tiles);
    std::swap(composition.spareTint, composition.composed);
}

bool NineSliceCache::Compose(Composed& composition, SDL_Texture* source, const Pieces& pieces, SDL_Color tint)
{
    if (composition.texture && !Large(pieces.width, pieces.height)) {
        // Composed again in another tint: the one before is kept to go back to.
        SDL_Texture* current = composition.texture;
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

std::int64_t NineSliceCache::PixelsHeld() const
{
    std::int64_t pixels = 0;
    for (const auto& [key, composition] : compositions) {
        int w = 0, h = 0;
        if (composition.texture && SDL_QueryTexture(composition.texture, nullptr, nullptr, &w, &h) == 0) {
            pixels += static_cast<std::int64_t>(w) * h;
        }
    }
    return pixels;
}

void NineSliceCache::ReleaseAll()
{
    for (auto& [key, composition] : compositions) {
        draws.Changed(composition.texture);
        draws.Changed(composition.spare.get());
    }
    DestroyTextures(compositions);
    compositions.clear();
}

void NineSliceCache::EndFrame()
{
    ++frame;
    DropUnusedTextures(compositions, frame, [this](const auto& entry) {
        const Key& key = entry.first;
        const bool step = AnimationStep(entry.second.firstSeen, entry.second.lastUsed, frame);
        return step || Large(key[1], key[2]) ? kKeptFramesLarge : kKeptFrames;
    });
}

} // namespace eng
