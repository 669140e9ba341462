#include "engine/backend/sdl/TextureCache.h"

#include "engine/backend/sdl/SpriteRasterizer.h"
#include "engine/core/Log.h"
#include "engine/render/RuntimeSprites.h"
#include "engine/render/SpriteCatalog.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Rasterisation scales, in quarters: drawings are made at the first one not below the shown scale.
constexpr int kBuckets[] = {1, 2, 4, 6, 8, 12, 16};

} // namespace

TextureCache::TextureCache(SDL_Renderer* target, FontCache& fontCache)
    : renderer(target)
    , fonts(fontCache)
{
}

TextureCache::~TextureCache()
{
    for (auto& [name, entry] : entries) {
        if (entry.texture) {
            SDL_DestroyTexture(entry.texture);
        }
    }
}

int TextureCache::Bucket(float shownScale)
{
    float quarters = shownScale * 4.0f;
    for (int b : kBuckets) {
        if (static_cast<float>(b) >= quarters - 0.01f) {
            return b;
        }
    }
    return kBuckets[std::size(kBuckets) - 1];
}

SDL_Texture* TextureCache::Upload(SDL_Surface* surface)
{
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    return texture;
}

const TextureCache::Entry* TextureCache::GetDrawing(const std::string& key, const Drawing& drawing, float shownScale)
{
    int bucket = Bucket(shownScale);
    std::string full = key + "@" + std::to_string(bucket);
    if (auto it = entries.find(full); it != entries.end()) {
        return it->second.texture ? &it->second : nullptr;
    }
    Entry entry;
    entry.nativeSize = drawing.size;
    std::copy(std::begin(drawing.slice), std::end(drawing.slice), entry.slice);
    float scale = static_cast<float>(bucket) / 4.0f;
    // Never rasterise beyond 2048 pixels a side.
    scale = std::min(scale, 2048.0f / std::max(drawing.size.x, drawing.size.y));
    SpriteRasterizer rasterizer(fonts);
    auto pixels = rasterizer.Rasterize(drawing, scale);
    entry.scale = static_cast<float>(pixels.width) / drawing.size.x;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.rgba.data(), pixels.width, pixels.height, 32,
                                                              pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        entry.texture = Upload(surface);
        SDL_FreeSurface(surface);
    }
    auto [it, inserted] = entries.emplace(full, entry);
    return it->second.texture ? &it->second : nullptr;
}

const TextureCache::Entry* TextureCache::Get(std::string_view sprite, float shownScale)
{
    if (sprite.empty()) {
        return nullptr;
    }
    std::string name(sprite);
    std::uint64_t version = 0;
    if (auto picture = RuntimeSprites::Find(sprite, &version)) {
        auto it = entries.find(name);
        if (it == entries.end() || it->second.version != version) {
            if (!Put(name, picture->width, picture->height, picture->rgba.data())) {
                return nullptr;
            }
            it = entries.find(name);
            it->second.version = version;
        }
        return &it->second;
    }
    // Pictures put at run time and PNG files have one resolution.
    if (auto it = entries.find(name); it != entries.end()) {
        return it->second.texture ? &it->second : nullptr;
    }
    auto source = SpriteCatalog::Find(sprite);
    if (!source) {
        entries.emplace(name, Entry{});
        return nullptr;
    }
    if (source->kind == SpriteCatalog::Source::Kind::Drawing) {
        return GetDrawing(name, source->drawing, shownScale);
    }
    Entry entry;
    entry.nativeSize = source->nativeSize;
    if (SDL_Surface* surface = IMG_Load(source->file.string().c_str())) {
        entry.texture = Upload(surface);
        SDL_FreeSurface(surface);
    } else {
        Log::Error("Sprite " + name + " cannot be decoded: " + IMG_GetError());
    }
    auto [it, inserted] = entries.emplace(name, entry);
    return it->second.texture ? &it->second : nullptr;
}

bool TextureCache::Put(const std::string& sprite, int width, int height, const std::uint8_t* rgba)
{
    if (width <= 0 || height <= 0 || !rgba) {
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return false;
    }
    SDL_Texture* texture = Upload(surface);
    SDL_FreeSurface(surface);
    if (!texture) {
        return false;
    }
    Forget(sprite);
    Entry entry;
    entry.texture = texture;
    entry.nativeSize = {static_cast<float>(width), static_cast<float>(height)};
    entries[sprite] = entry;
    return true;
}

void TextureCache::Forget(const std::string& sprite)
{
    for (auto it = entries.begin(); it != entries.end();) {
        bool match = it->first == sprite || (it->first.size() > sprite.size() && it->first.compare(0, sprite.size(), sprite) == 0 &&
                                             it->first[sprite.size()] == '@');
        if (match) {
            if (it->second.texture) {
                SDL_DestroyTexture(it->second.texture);
            }
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace eng
