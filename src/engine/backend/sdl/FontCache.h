#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace eng {

struct SdlFontCalls;

// The DejaVu Sans faces (regular and bold) opened at the pixel sizes asked for; a size not asked for in a
// while is closed (each open size holds its glyphs and shaping tables), and opened again when asked for.
// Owns the SDL_ttf initialisation of its lifetime.
class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Null (logged once) when the font files cannot be opened. The font stays open at least until the end
    // of the next frame.
    TTF_Font* Get(int pixelSize, bool bold, bool italic = false);
    // Marks the end of a drawn frame: closes the sizes not asked for in the last KeptFrames frames, those of
    // the steps of an animation (a text growing with a zoom) at once, and in the first frame of a new scene
    // (sceneLeft) all that frame did not ask for.
    void EndFrame(bool sceneLeft = false);
    static constexpr std::int64_t KeptFrames = 120;

    static std::string FontFile(bool bold, bool italic = false);
    // The SDL2_ttf functions to paint with the cache's fonts.
    const SdlFontCalls& Calls() const { return *calls; }

private:
    std::unique_ptr<SdlFontCalls> calls;
    struct Face {
        TTF_Font* font = nullptr;
        std::int64_t firstUsed = 0;
        std::int64_t lastUsed = 0;
    };
    std::map<std::pair<int, int>, Face> fonts;
    std::int64_t frame = 0;
    bool ok = false;
    bool reported = false;
};

} // namespace eng
