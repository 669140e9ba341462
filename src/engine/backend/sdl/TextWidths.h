#pragma once

#include <SDL_ttf.h>

#include <string>
#include <unordered_map>

namespace eng {

struct SdlFontCalls;

// The widths SDL_ttf gives strings at a font size and style, remembered: every frame lays out each text it
// draws, and shaping the same words again in every frame costs more than drawing them.
class TextWidths {
public:
    // The width of s in font, the font of that pixel size and style, shaped only the first time it is asked.
    int Of(const SdlFontCalls& calls, TTF_Font* font, int pixelSize, bool bold, bool italic, const std::string& s);
    void Clear() { widths.clear(); }

private:
    std::unordered_map<std::string, int> widths;
    std::string key;
};

} // namespace eng
