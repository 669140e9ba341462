#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace eng {

class FontCache;
struct Drawing;

// The textures of sprites for one SDL renderer, made on first use from the sprite catalogue (PNG files
// decoded with SDL2_image, drawings rasterised at a resolution near the one they are shown at) and from
// pictures handed over at run time (downloads). Names that have no picture are remembered as missing.
class TextureCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        Vec2 nativeSize{};
        // Texture pixels per native pixel.
        float scale = 1;
        float slice[4] = {0, 0, 0, 0};
        // For pictures registered at run time: the version uploaded.
        std::uint64_t version = 0;
    };

    TextureCache(SDL_Renderer* renderer, FontCache& fonts);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The sprite's texture for drawing at about shownScale times its native size; null when the sprite
    // has no picture.
    const Entry* Get(std::string_view sprite, float shownScale = 1);
    // A drawing under a private key (cube faces).
    const Entry* GetDrawing(const std::string& key, const Drawing& drawing, float shownScale);
    // Registers a picture under a sprite name (replacing one of that name); takes RGBA pixels.
    bool Put(const std::string& sprite, int width, int height, const std::uint8_t* rgba);
    void Forget(const std::string& sprite);

    std::size_t Size() const { return entries.size(); }

private:
    SDL_Texture* Upload(SDL_Surface* surface);
    static int Bucket(float shownScale);

    SDL_Renderer* renderer;
    FontCache& fonts;
    std::unordered_map<std::string, Entry> entries;
};

} // namespace eng
