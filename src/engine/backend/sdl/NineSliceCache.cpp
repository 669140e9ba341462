#include "engine/backend/sdl/NineSliceCache.h"

#include "engine/backend/sdl/DrawList.h"
#include "engine/backend/sdl/LinearStretch.h"
#include "engine/backend/sdl/UnusedTextures.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr SDL_Color kUntinted{255, 255, 255, 255};

bool Large(std::int64_t width, std::int64_t height)
{
    return width * height >= kLargePixels;
}

} // namespace

bool NineSliceCache::Pieces::Single() const
{
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (i != 4 && from[i].w > 0 && from[i].h > 0 && to[i].w > 0 && to[i].h > 0) {
            return false;
        }
    }
    return true;
}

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
    const SDL_Rect made = part.value_or(SDL_Rect{0, 0, 0, 0});
    const Key key{static_cast<std::int64_t>(sourceId), pieces.width, pieces.height, pieces.to[4].x, pieces.to[4].y,
                  pieces.to[4].w, pieces.to[4].h, made.x, made.y, made.w, made.h};
    // A single picture's part is made at once: drawn directly, SDL would stretch the whole of it.
    const bool atOnce = part && pieces.Single();
    auto it = compositions.find(key);
    if (it == compositions.end()) {
        // A size seen for the first time may be a step of an animation: composed when it is seen again.
        it = compositions.emplace(key, Composed{nullptr, frame, frame, {}, tint, {}, 0}).first;
        if (!atOnce) {
            return false;
        }
    }
    Composed& composition = it->second;
    composition.lastUsed = frame;
    if (composition.texture && !SameColour(composition.composed, tint) && composition.spare &&
        SameColour(composition.spareTint, tint)) {
        // Going back to the tint composed before needs no composing: pictures shown in two tints in every
        // frame are drawn from their compositions in every frame, so a frame at rest has nothing new.
        TakeSpare(composition);
    }
    if (!composition.texture || !SameColour(composition.composed, tint)) {
        // A tint asked for twice in a row, in a later frame than the size was first seen in, holds still.
        const bool held = atOnce || (SameColour(composition.asked, tint) && frame > composition.firstSeen);
        composition.asked = tint;
        if (!held) {
            return false;
        }
        if (Large(pieces.width, pieces.height)) {
            SDL_Texture* spare = DropLargeNotDrawn(key, made.w, made.h);
            if (part && !composition.texture) {
                composition.texture = spare;
            } else if (spare) {
                SDL_DestroyTexture(spare);
            }
        }
        if (!(part ? ComposePart(composition, source, pieces, *part) : Compose(composition, source, pieces, tint))) {
            return false;
        }
    }
    const SDL_Point origin{at.x + made.x, at.y + made.y};
    const int width = part ? part->w : pieces.width;
    const int height = part ? part->h : pieces.height;
    if (composition.tiles.empty()) {
        const SDL_FRect to{static_cast<float>(origin.x), static_cast<float>(origin.y), static_cast<float>(width),
                           static_cast<float>(height)};
        draws.Copy(composition.texture, nullptr, to);
    } else {
        DrawTiles(composition, width, height, origin);
    }
    return true;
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
    for (std::size_t i = 0; i < pieces.from.size(); ++i) {
        const SDL_Rect& from = pieces.from[i];
        const SDL_Rect& to = pieces.to[i];
        if (from.w > 0 && from.h > 0 && to.w > 0 && to.h > 0 && !LinearStretch::Handles(from.w, from.h, to.w, to.h)) {
            return std::nullopt;
        }
    }
    const SDL_Rect whole{at.x, at.y, pieces.width, pieces.height};
    SDL_Rect inside{};
    if (SDL_IntersectRect(&whole, &shown, &inside) != SDL_TRUE) {
        return SDL_Rect{0, 0, 0, 0};
    }
    return SDL_Rect{inside.x - at.x, inside.y - at.y, inside.w, inside.h};
}

SDL_Texture* NineSliceCache::DropLargeNotDrawn(const Key& keep, int width, int height)
{
    // The other sizes of a large picture go before a new one is made rather than at the end of the frame, so
    // that the steps of a zoom never hold two of them at once; a part of the new part's size (the screen,
    // for a picture that covers it) is handed on instead of being made again every step.
    SDL_Texture* spare = nullptr;
    for (auto it = compositions.begin(); it != compositions.end();) {
        const Key& key = it->first;
        if (key == keep || key[0] != keep[0] || !Large(key[1], key[2]) || it->second.lastUsed >= frame) {
            ++it;
            continue;
        }
        if (SDL_Texture* texture = it->second.texture) {
            int access = 0, w = 0, h = 0;
            SDL_QueryTexture(texture, nullptr, &access, &w, &h);
            if (!spare && access == SDL_TEXTUREACCESS_STREAMING && w == width && h == height) {
                spare = texture;
            } else {
                SDL_DestroyTexture(texture);
            }
        }
        it = compositions.erase(it);
    }
    return spare;
}

bool NineSliceCache::ComposePart(Composed& composition, SDL_Texture* source, const Pieces& pieces, const SDL_Rect& part)
{
    if (!composition.texture) {
        composition.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, part.w, part.h);
        if (!composition.texture) {
            return false;
        }
        SDL_SetTextureBlendMode(composition.texture, SDL_BLENDMODE_BLEND);
    }
    // A new texture, or one handed on from another size: either way its pixels are about to be new.
    draws.Changed(composition.texture);
    void* sourcePixels = nullptr;
    void* partPixels = nullptr;
    int sourcePitch = 0;
    int partPitch = 0;
    if (SDL_LockTexture(source, nullptr, &sourcePixels, &sourcePitch) != 0) {
        return false;
    }
    if (SDL_LockTexture(composition.texture, nullptr, &partPixels, &partPitch) != 0) {
        SDL_UnlockTexture(source);
        return false;
    }
    const auto* from = static_cast<const std::uint32_t*>(sourcePixels);
    auto* out = static_cast<std::uint32_t*>(partPixels);
    const int fromPitch = sourcePitch / 4;
    const int outPitch = partPitch / 4;
    // Cleared first, then each piece where it meets the part, in the order the whole is composed in; a
    // single picture stretched over the whole writes every pixel of the part itself.
    const SDL_Rect& centre = pieces.to[4];
    SDL_Rect covered{};
    const bool coversPart = pieces.Single() && pieces.from[4].w > 0 && pieces.from[4].h > 0 &&
                            SDL_IntersectRect(&centre, &part, &covered) == SDL_TRUE && SDL_RectEquals(&covered, &part) == SDL_TRUE;
    for (int y = 0; !coversPart && y < part.h; ++y) {
        std::fill_n(out + static_cast<std::ptrdiff_t>(y) * outPitch, part.w, 0u);
    }
    for (std::size_t i = 0; i < pieces.from.size(); ++i) {
        const SDL_Rect& piece = pieces.from[i];
        const SDL_Rect& to = pieces.to[i];
        SDL_Rect inside{};
        if (piece.w <= 0 || piece.h <= 0 || to.w <= 0 || to.h <= 0 || SDL_IntersectRect(&to, &part, &inside) != SDL_TRUE) {
            continue;
        }
        const PixelView view{from + static_cast<std::ptrdiff_t>(piece.y) * fromPitch + piece.x, piece.w, piece.h, fromPitch};
        LinearStretch::Part(view, to.w, to.h, inside.x - to.x, inside.y - to.y, inside.w, inside.h,
                            out + static_cast<std::ptrdiff_t>(inside.y - part.y) * outPitch + (inside.x - part.x), outPitch);
    }
    composition.columns = (part.w + kTile - 1) / kTile;
    composition.tiles.assign(static_cast<std::size_t>(composition.columns * ((part.h + kTile - 1) / kTile)), Clear);
    ClassifyRows(composition.tiles, composition.columns, out, outPitch, part.w, 0, part.h);
    SDL_UnlockTexture(composition.texture);
    SDL_UnlockTexture(source);
    composition.composed = kUntinted;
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
        ClassifyRows(tiles, composition.columns, pixels.data(), width, width, strip.y, strip.h);
    }
    composition.tiles = std::move(tiles);
}

void NineSliceCache::ClassifyRows(std::vector<std::uint8_t>& tiles, int columns, const Uint32* pixels, int pitch, int width,
                                  int top, int rows)
{
    for (int y = 0; y < rows; ++y) {
        const int row = (top + y) / kTile;
        const bool firstRow = (top + y) % kTile == 0;
        const Uint32* line = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int column = 0; column < columns; ++column) {
            // A tile's stretch of the line is opaque when every alpha is full, clear when every one is nought.
            Uint32 all = 0xFFFFFFFFu;
            Uint32 any = 0;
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
            alignas(16) Uint32 lanes[8];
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
            tile = firstRow || tile == kind ? kind : static_cast<std::uint8_t>(Mixed);
        }
    }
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
