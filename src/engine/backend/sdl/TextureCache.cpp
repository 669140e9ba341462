/*
 * Turns sprite names and private drawing keys into SDL textures, made at the first request and
 * kept until they go unused. Get looks a name up in SpriteCatalog and GetDrawing takes a callback;
 * both pick a slot, mark it tried, have it filled and stamp it with the current frame. Each maker
 * that succeeds ends in Keep, which gives the entry its texture and number. A failed attempt
 * leaves a tried slot without a texture, so it is not repeated until the slot is reset. EndFrame
 * advances the counter the stamps are taken from, so it has to run once per frame.
 */
#include "engine/backend/sdl/TextureCache.h"

#include "engine/backend/sdl/DrawList.h"
#include "engine/backend/sdl/SdlImageCalls.h"
#include "engine/backend/sdl/SpriteRasterizer.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

namespace {

// Rasterisation scales, in quarters: drawings are made at the first one not below the shown scale.
constexpr int kBuckets[] = {1, 2, 4, 6, 8, 12, 16};

} // namespace

TextureCache::TextureCache(SDL_Renderer* target, FontCache& fontCache, DrawList& drawList)
    : renderer(target)
    , fonts(fontCache)
    , draws(drawList)
    , pictureFiles(std::make_unique<LazySdlImage>())
{
    // A bucket number indexes both this table and the arrays in Sprite, so their lengths must
    // agree.
    static_assert(std::size(kBuckets) == kBucketCount);
    // If SDL cannot describe the renderer, it counts as not software and drawings take the
    // static-texture path.
    SDL_RendererInfo info;
    software = SDL_GetRendererInfo(target, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Release uses the DrawList, so that must still exist when the cache goes.
TextureCache::~TextureCache()
{
    for (SpriteMap* map : {&sprites, &privateDrawings}) {
        for (auto& [name, sprite] : *map) {
            Release(sprite);
        }
    }
}

// Counts filled slots, not names: a drawing shown at two bucket sizes counts twice, a failed
// attempt not at all.
std::size_t TextureCache::Size() const
{
    std::size_t count = 0;
    for (const SpriteMap* map : {&sprites, &privateDrawings}) {
        for (const auto& [name, sprite] : *map) {
            count += static_cast<std::size_t>(std::count_if(sprite.textures.begin(), sprite.textures.end(),
                                                            [](const Entry& e) { return e.texture != nullptr; }));
        }
    }
    return count;
}

std::size_t TextureCache::Bucket(float shownScale)
{
    float quarters = shownScale * 4.0f;
    for (std::size_t b = 0; b < kBucketCount; ++b) {
        if (static_cast<float>(kBuckets[b]) >= quarters - 0.01f) {
            return b;
        }
    }
    // Beyond 4 times native size the largest bucket serves, so a scale of 5 gets a texture made
    // for 4.
    return kBucketCount - 1;
}

// Empties every slot but leaves the sprite in its map, so callers can run this while iterating.
void TextureCache::Release(Sprite& sprite)
{
    for (Entry& entry : sprite.textures) {
        if (entry.texture) {
            // The DrawList hears of it while the pointer still names a living texture.
            draws.Changed(entry.texture);
            SDL_DestroyTexture(entry.texture);
        }
        entry = Entry{};
    }
    // Without this the emptied slots would still count as attempted and stay empty.
    sprite.tried = {};
}

// The counter behind the ids is not reset, so textures made afterwards get new numbers.
void TextureCache::ReleaseAll()
{
    for (SpriteMap* map : {&sprites, &privateDrawings}) {
        for (auto& [name, sprite] : *map) {
            Release(sprite);
        }
    }
}

void TextureCache::EndFrame()
{
    ++frame;
    for (SpriteMap* map : {&sprites, &privateDrawings}) {
        for (auto& [name, sprite] : *map) {
            for (std::size_t bucket = 0; bucket < kBucketCount; ++bucket) {
                Entry& entry = sprite.textures[bucket];
                // Testing tried instead of the texture lets failures age too, so a missing picture
                // gets another attempt later. A slot last used in frame 10 goes when the counter
                // reaches 311.
                if (sprite.tried[bucket] && frame - entry.lastUsed > KeptFrames) {
                    if (entry.texture) {
                        SDL_DestroyTexture(entry.texture);
                    }
                    entry = Entry{};
                    sprite.tried[bucket] = false;
                }
            }
        }
    }
}

// Looks up with the view first, so a std::string is built only for a name not seen before.
TextureCache::Sprite& TextureCache::SpriteNamed(SpriteMap& map, std::string_view name)
{
    if (auto it = map.find(name); it != map.end()) {
        return it->second;
    }
    return map.emplace(std::string(name), Sprite{}).first->second;
}

// The entry owns the texture from here on. Ids start at 1, which leaves 0 for an entry that has no
// texture.
void TextureCache::Keep(Entry& entry, SDL_Texture* texture)
{
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    entry.texture = texture;
    entry.id = ++made;
    draws.Changed(texture);
}

// On failure the entry keeps its null texture; the surface stays the caller's to free in both
// cases.
void TextureCache::Upload(Entry& entry, SDL_Surface* surface)
{
    if (SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface)) {
        Keep(entry, texture);
    }
}

void TextureCache::MakePicture(Entry& entry, int width, int height, const std::uint8_t* rgba)
{
    if (width <= 0 || height <= 0 || !rgba) {
        return;
    }
    // The surface borrows the caller's pixels, tightly packed at 4 bytes each, and freeing it
    // leaves them alone. The cast is there because SDL takes a non-const pointer; the pixels are
    // only read.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        Upload(entry, surface);
        SDL_FreeSurface(surface);
    }
}

void TextureCache::MakeDrawing(Entry& entry, const Drawing& drawing, std::size_t bucket)
{
    entry.nativeSize = drawing.size;
    std::copy(std::begin(drawing.slice), std::end(drawing.slice), entry.slice);
    // Bucket 3 gives 6 / 4 = 1.5. A drawing 1000 wide and 500 high in the last bucket asks for 4
    // but is held to 2.048.
    float scale = static_cast<float>(kBuckets[bucket]) / 4.0f;
    // Never rasterise beyond 2048 pixels a side.
    scale = std::min(scale, 2048.0f / std::max(drawing.size.x, drawing.size.y));
    SpriteRasterizer rasterizer(fonts);
    const SpriteRasterizer::Pixels size = SpriteRasterizer::SizeOf(drawing, scale);
    // Keeps the ratio really reached, since a texture is a whole number of pixels wide: 33 native
    // units made 50 pixels wide give about 1.515, not 1.5.
    entry.scale = static_cast<float>(size.width) / drawing.size.x;
    // In software a streaming texture is drawn as fast as a static one and lets its pixels be read, so that
    // the part of a large stretched drawing on screen can be composed from them; the drawing is painted
    // straight into them.
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_BGRA32,
                                             software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                             size.width, size.height);
    if (!texture) {
        return;
    }
    bool painted = false;
    if (software) {
        void* pixels = nullptr;
        int pitch = 0;
        // The pitch SDL returns may be more than width times 4, so the rasterizer is given it to
        // step from row to row.
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
            entry.opaque = rasterizer.RasterizeInto(drawing, scale, static_cast<std::uint8_t*>(pixels), pitch);
            SDL_UnlockTexture(texture);
            painted = true;
        }
    } else {
        const SpriteRasterizer::Pixels pixels = rasterizer.Rasterize(drawing, scale);
        entry.opaque = pixels.opaque;
        painted = SDL_UpdateTexture(texture, nullptr, pixels.bgra.data(), pixels.width * 4) == 0;
    }
    // Until Keep takes it the texture belongs to this method, so one that could not be painted is
    // destroyed here.
    if (painted) {
        Keep(entry, texture);
    } else {
        SDL_DestroyTexture(texture);
    }
}

void TextureCache::MakePng(Entry& entry, std::string_view name, const SpriteCatalog::Source& source)
{
    const SdlImageCalls& image = pictureFiles->Get();
    // Load is called only when the image library is usable; otherwise the null surface leads to
    // the error branch.
    if (SDL_Surface* surface = image.Ok() ? image.Load(source.file.string().c_str()) : nullptr) {
        Upload(entry, surface);
        SDL_FreeSurface(surface);
    } else {
        Log::Error("Sprite " + std::string(name) + " cannot be decoded: " + IMG_GetError());
    }
}

const TextureCache::Entry* TextureCache::GetDrawing(std::string_view key, const std::function<Drawing()>& make, float shownScale)
{
    Sprite& sprite = SpriteNamed(privateDrawings, key);
    std::size_t bucket = Bucket(shownScale);
    Entry& entry = sprite.textures[bucket];
    if (!sprite.tried[bucket]) {
        // Set before the attempt, so a failure is not retried in every frame.
        sprite.tried[bucket] = true;
        MakeDrawing(entry, make(), bucket);
    }
    entry.lastUsed = frame;
    return entry.texture ? &entry : nullptr;
}

const TextureCache::Entry* TextureCache::Get(std::string_view name, float shownScale)
{
    // Holding the shared pointer keeps this source alive through the call, even if the catalogue
    // gets another one under the name.
    std::shared_ptr<const SpriteCatalog::Source> source = SpriteCatalog::Find(name);
    if (!source) {
        return nullptr;
    }
    Sprite& sprite = SpriteNamed(sprites, name);
    // Sources are compared by identity, not content. A new sprite has a null source and also
    // passes here, with nothing to release.
    if (sprite.source != source) {
        Release(sprite);
        sprite.source = source;
    }
    // Pictures put at run time and PNG files have one resolution.
    const bool drawn = source->kind == SpriteCatalog::Source::Kind::Drawing;
    const std::size_t bucket = drawn ? Bucket(shownScale) : 0;
    Entry& entry = sprite.textures[bucket];
    if (!sprite.tried[bucket]) {
        sprite.tried[bucket] = true;
        switch (source->kind) {
        case SpriteCatalog::Source::Kind::Drawing: MakeDrawing(entry, source->drawing, bucket); break;
        case SpriteCatalog::Source::Kind::Png: MakePng(entry, name, *source); break;
        case SpriteCatalog::Source::Kind::Runtime:
            MakePicture(entry, source->picture->width, source->picture->height, source->picture->rgba.data());
            break;
        }
        // MakeDrawing has set the size from the drawing itself; the other kinds take it from the
        // catalogue, even when no texture could be made.
        if (!drawn) {
            entry.nativeSize = source->nativeSize;
        }
    }
    // Stamped for failures as well, so their age counts from the last request.
    entry.lastUsed = frame;
    return entry.texture ? &entry : nullptr;
}

} // namespace eng
