#include "engine/backend/sdl/FontCache.h"

#include "engine/backend/sdl/SdlFontCalls.h"
#include "engine/core/Log.h"


#include <algorithm>
#include <cstdlib>

namespace eng {

namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

} // namespace

FontCache::FontCache()
    : calls(std::make_unique<SdlFontCalls>())
{
    if (!calls->library.Ok()) {
        Log::Error("Fonts unavailable: " + calls->library.Error());
        return;
    }
    ok = calls->Init() == 0;
    if (!ok) {
        Log::Error(std::string("Fonts unavailable: ") + TTF_GetError());
    }
}

FontCache::~FontCache()
{
    for (auto& [key, font] : fonts) {
        if (font) {
            calls->CloseFont(font);
        }
    }
    if (ok) {
        calls->Quit();
    }
}

std::string FontCache::FontFile(bool bold, bool italic)
{
    const char* face = bold ? (italic ? "DejaVuSans-BoldOblique.ttf" : "DejaVuSans-Bold.ttf")
                            : (italic ? "DejaVuSans-Oblique.ttf" : "DejaVuSans.ttf");
    return std::string(kFontDir) + face;
}

TTF_Font* FontCache::Get(int pixelSize, bool bold, bool italic)
{
    if (!ok) {
        return nullptr;
    }
    pixelSize = std::clamp(pixelSize, 4, 400);
    auto key = std::make_pair(pixelSize, (bold ? 1 : 0) | (italic ? 2 : 0));
    if (auto it = fonts.find(key); it != fonts.end()) {
        return it->second;
    }
    TTF_Font* font = calls->OpenFont(FontFile(bold, italic).c_str(), pixelSize);
    if (!font && !reported) {
        reported = true;
        Log::Error("Font " + FontFile(bold, italic) + " cannot be opened: " + TTF_GetError());
    }
    fonts[key] = font;
    return font;
}

} // namespace eng
