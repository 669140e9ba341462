/*
 * Opens font faces on demand and keeps them in a map by pixel size and style. Get() stamps a face
 * with the current frame number, and EndFrame() advances that number and closes the faces whose
 * stamps have grown too old.
 */
#include "engine/backend/sdl/FontCache.h"

#include "engine/backend/sdl/SdlFontCalls.h"
#include "engine/backend/sdl/UnusedTextures.h"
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
    for (auto& [key, face] : fonts) {
        if (face.font) {
            calls->CloseFont(face.font);
        }
    }
    // Quit() pairs only with a successful Init(), and comes after the fonts are closed.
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
    // Bold adds 1 and italic adds 2, so bold italic is 3 and the four styles stay apart.
    auto key = std::make_pair(pixelSize, (bold ? 1 : 0) | (italic ? 2 : 0));
    if (auto it = fonts.find(key); it != fonts.end()) {
        it->second.lastUsed = frame;
        return it->second.font;
    }
    TTF_Font* font = calls->OpenFont(FontFile(bold, italic).c_str(), pixelSize);
    if (!font && !reported) {
        reported = true;
        Log::Error("Font " + FontFile(bold, italic) + " cannot be opened: " + TTF_GetError());
    }
    // A failed open is stored as null too, so the file is not tried again until EndFrame() drops
    // the entry.
    fonts[key] = Face{font, frame, frame};
    return font;
}

void FontCache::EndFrame(bool sceneLeft)
{
    ++frame;
    // In the first frame of a new scene, the sizes that frame did not ask for.
    const std::int64_t kept = sceneLeft ? 1 : KeptFrames;
    for (auto it = fonts.begin(); it != fonts.end();) {
        // The frame number has already advanced, so a face used in the frame just ended has an age
        // of 1 and survives even a scene change. Normally an age of 120 is kept and 121 is closed.
        if (frame - it->second.lastUsed > kept || AnimationStep(it->second.firstUsed, it->second.lastUsed, frame)) {
            if (it->second.font) {
                calls->CloseFont(it->second.font);
            }
            it = fonts.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace eng
