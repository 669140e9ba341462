#include "engine/backend/sdl/TextWidths.h"

#include "engine/backend/sdl/SdlFontCalls.h"

namespace eng {

namespace {

// Past this many strings (a number counting up makes a new one each frame) the widths are worked out anew.
constexpr std::size_t kMostKept = 4096;

} // namespace

int TextWidths::Of(const SdlFontCalls& calls, TTF_Font* font, int pixelSize, bool bold, bool italic, const std::string& s)
{
    key.assign(reinterpret_cast<const char*>(&pixelSize), sizeof pixelSize);
    key += static_cast<char>((bold ? 1 : 0) | (italic ? 2 : 0));
    key += s;
    if (auto it = widths.find(key); it != widths.end()) {
        return it->second;
    }
    int width = 0;
    calls.SizeUTF8(font, s.c_str(), &width, nullptr);
    if (widths.size() >= kMostKept) {
        widths.clear();
    }
    widths.emplace(key, width);
    return width;
}

} // namespace eng
