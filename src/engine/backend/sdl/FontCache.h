#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace eng {

struct SdlFontCalls;

// The DejaVu Sans faces (regular and bold) opened at the pixel sizes asked for, kept while the cache lives.
// Owns the SDL_ttf initialisation of its lifetime.
class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Null (logged once) when the font files cannot be opened.
    TTF_Font* Get(int pixelSize, bool bold, bool italic = false);

    static std::string FontFile(bool bold, bool italic = false);
    // The SDL2_ttf functions to paint with the cache's fonts.
    const SdlFontCalls& Calls() const { return *calls; }

private:
    std::unique_ptr<SdlFontCalls> calls;
    std::map<std::pair<int, int>, TTF_Font*> fonts;
    bool ok = false;
    bool reported = false;
};

} // namespace eng
