#pragma once

#include "engine/core/Math.h"
#include "engine/core/StringHash.h"
#include "engine/render/SpriteCatalog.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace eng {

class DrawList;
class FontCache;
class LazySdlImage;
struct Drawing;

// The textures of sprites for one SDL renderer, made on first use from the sprite catalogue (PNG files
// decoded with SDL2_image, drawings rasterised at a resolution near the one they are shown at, pictures
// registered at run time uploaded as they are) and found again by name. A drawing has one texture per size
// bucket it was shown at. A sprite whose catalogue entry changed (a picture put under its name) is made
// again from the new one. Names that have no picture are remembered as missing.
class TextureCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        Vec2 nativeSize{};
        // Texture pixels per native pixel.
        float scale = 1;
        float slice[4] = {0, 0, 0, 0};
        // Every pixel opaque: drawn without blending when the image is opaque too.
        bool opaque = false;
        // Names this texture among all that the cache has made.
        std::uint64_t id = 0;
        // The frame (count of EndFrame calls) it was last asked for in.
        std::int64_t lastUsed = 0;
    };

    TextureCache(SDL_Renderer* renderer, FontCache& fonts, DrawList& draws);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The sprite's texture for drawing at about shownScale times its native size; null when the sprite
    // has no picture.
    const Entry* Get(std::string_view sprite, float shownScale = 1);
    // A drawing under a private key (cube faces); make is called only when the key has no texture of that
    // size yet.
    const Entry* GetDrawing(std::string_view key, const std::function<Drawing()>& make, float shownScale);

    // Marks the end of a drawn frame: textures not asked for in the last KeptFrames frames are destroyed
    // (made again, the same, if they are shown again), so that what a screen no longer shows does not stay
    // in memory.
    void EndFrame();
    // Destroys every texture (a scene was left: its pictures are not kept beside the next one's).
    void ReleaseAll();
    static constexpr std::int64_t KeptFrames = 300;

    // Textures held, and textures made since the cache was created (made again after a change included).
    std::size_t Size() const;
    std::uint64_t Made() const { return made; }

private:
    static constexpr std::size_t kBucketCount = 7;
    // The textures of one sprite: a drawing's by size bucket, anything else's in the first place.
    struct Sprite {
        std::shared_ptr<const SpriteCatalog::Source> source;
        std::array<Entry, kBucketCount> textures{};
        std::array<bool, kBucketCount> tried{};
    };
    using SpriteMap = StringMap<Sprite>;

    static std::size_t Bucket(float shownScale);
    void Release(Sprite& sprite);
    Sprite& SpriteNamed(SpriteMap& map, std::string_view name);
    void MakeDrawing(Entry& entry, const Drawing& drawing, std::size_t bucket);
    void MakePicture(Entry& entry, int width, int height, const std::uint8_t* rgba);
    void MakePng(Entry& entry, std::string_view name, const SpriteCatalog::Source& source);
    void Upload(Entry& entry, SDL_Surface* surface);
    void Keep(Entry& entry, SDL_Texture* texture);

    SDL_Renderer* renderer;
    FontCache& fonts;
    DrawList& draws;
    std::unique_ptr<LazySdlImage> pictureFiles;
    SpriteMap sprites;
    SpriteMap privateDrawings;
    std::uint64_t made = 0;
    std::int64_t frame = 0;
    bool software = false;
};

} // namespace eng
