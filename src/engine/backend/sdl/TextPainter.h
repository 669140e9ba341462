#pragma once

#include "engine/backend/sdl/TextWidths.h"
#include "engine/core/Math.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class DrawList;
class FontCache;

// Lays out and draws UI texts with SDL2_ttf: rich-text runs (bold, italic, size, colour), word wrapping
// inside a width, the nine alignments. Rendered pieces are cached as white textures and tinted when drawn;
// pieces unused for a while are dropped (counters that change every frame would otherwise pile up).
class TextPainter {
public:
    struct Layout {
        struct Piece {
            std::string text;
            int pixelSize;
            bool bold;
            bool italic;
            std::optional<Color> color;
            float x, y; // offset from the text block's top-left
            float width, height;
            float ascent = 0;
        };
        std::vector<Piece> pieces;
        Vec2 size{};
        // Where a caret after the last character stands (offset from the block's top-left) and its height.
        Vec2 end{};
        float endHeight = 0;
    };

    TextPainter(SDL_Renderer* renderer, FontCache& fonts, DrawList& draws);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // Lays out runs at pixel sizes (the text's font size times scale); maxWidth 0 means no wrapping.
    Layout LayOut(const std::vector<RichText::Run>& runs, int fontSize, bool bold, float scale, float maxWidth);
    // Draws a text element into its screen rect; returns where the block landed (for a caret).
    Rect Draw(const Text& text, const Rect& screenRect, float scale, Color color, Layout* layoutOut = nullptr);
    // Draws a laid-out block with its top-left at origin.
    void DrawLayout(const Layout& layout, Vec2 origin, Color color);
    // The size a text wants in canvas units within a width (0: unbounded).
    Vec2 Measure(const Text& text, float width);

    // Marks the end of a frame: drops pieces not drawn for a while, and at once the steps of an animation
    // (a text growing with a zoom, a number counting up), which would pile up by the hundred.
    void EndFrame();
    // Drops every piece (a scene was left).
    void ReleaseAll();
    // Pieces held.
    std::size_t Size() const { return cache.size(); }

private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::int64_t firstUsed = 0;
        std::int64_t lastUsed = 0;
    };
    Cached* Piece(const std::string& text, int pixelSize, bool bold, bool italic);

    SDL_Renderer* renderer;
    FontCache& fonts;
    DrawList& draws;
    std::unordered_map<std::string, Cached> cache;
    TextWidths widths;
    std::int64_t frame = 0;
};

} // namespace eng
