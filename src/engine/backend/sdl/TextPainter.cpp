/*
 * Lays out styled text, aligns it and paints it from cached textures. LayOut turns the runs into
 * words and spaces, breaks them into lines and ends each line with a marker piece; Draw uses the
 * markers to shift the lines, and DrawLayout fetches a texture for each visible piece and copies
 * it through the draw list. Measure takes the same layout without painting. The cache ages by a
 * frame counter that EndFrame moves on, so EndFrame belongs after the drawing of each frame.
 */
#include "engine/backend/sdl/TextPainter.h"

#include "engine/backend/sdl/DrawList.h"
#include "engine/backend/sdl/FontCache.h"
#include "engine/backend/sdl/SdlFontCalls.h"
#include "engine/backend/sdl/UnusedTextures.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr std::int64_t kKeepFrames = 90;

struct Token {
    std::string text;
    int px;
    bool bold;
    bool italic;
    std::optional<Color> color;
    bool space;
    bool newline;
};

} // namespace

TextPainter::TextPainter(SDL_Renderer* target, FontCache& fontCache, DrawList& drawList)
    : renderer(target)
    , fonts(fontCache)
    , draws(drawList)
{
}

TextPainter::~TextPainter()
{
    DestroyTextures(cache);
}

// Sizes and positions come out in scaled pixels, counted from the top-left of the text. A maxWidth
// of 0 turns wrapping off, and lines then break only at newlines.
TextPainter::Layout TextPainter::LayOut(const std::vector<RichText::Run>& runs, int fontSize, bool bold, float scale,
                                        float maxWidth)
{
    std::vector<Token> tokens;
    for (const auto& run : runs) {
        // A run without a size of its own takes fontSize: 20 at scale 1.5 gives 30 pixels. Very
        // small results are raised to 4.
        int px = std::max(4, static_cast<int>(std::lround(static_cast<float>(run.size > 0 ? run.size : fontSize) * scale)));
        bool b = bold || run.bold;
        std::string word;
        auto flush = [&]() {
            if (!word.empty()) {
                tokens.push_back({word, px, b, run.italic, run.color, false, false});
                word.clear();
            }
        };
        for (char ch : run.text) {
            if (ch == '\n') {
                flush();
                tokens.push_back({"", px, b, run.italic, run.color, false, true});
            } else if (ch == ' ') {
                flush();
                tokens.push_back({" ", px, b, run.italic, run.color, true, false});
            } else if (ch != '\r') {
                word += ch;
            }
        }
        flush();
    }

    Layout layout;
    struct Line {
        std::vector<Layout::Piece> pieces;
        float width = 0;
        float height = 0;
        float ascent = 0;
    };
    // Starting with one line keeps lines.back() valid and gives empty text the height of one line.
    std::vector<Line> lines(1);
    int basePx = std::max(4, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
    // Without a font the layout still goes on with a rough width of half the pixel size per byte,
    // so 6 bytes at 20 pixels count as 60. An empty string asks for the heights alone.
    auto metrics = [&](int px, bool b, bool it, const std::string& s, int& w, int& h, int& ascent) {
        TTF_Font* font = fonts.Get(px, b, it);
        w = 0;
        h = px;
        ascent = px;
        if (!font) {
            w = static_cast<int>(s.size()) * px / 2;
            return;
        }
        if (!s.empty()) {
            w = widths.Of(fonts.Calls(), font, px, b, it, s);
        }
        h = fonts.Calls().FontLineSkip(font);
        ascent = fonts.Calls().FontAscent(font);
    };
    for (const Token& t : tokens) {
        Line* line = &lines.back();
        if (t.newline) {
            // A height of 0 means that nothing was placed on this line, so a blank line gets its
            // height from the style of its newline.
            if (line->height == 0) {
                int w, h, a;
                metrics(t.px, t.bold, t.italic, "", w, h, a);
                line->height = static_cast<float>(h);
                line->ascent = static_cast<float>(a);
            }
            lines.emplace_back();
            continue;
        }
        int w, h, a;
        metrics(t.px, t.bold, t.italic, t.text, w, h, a);
        // With a maxWidth of 100, a word of 30 after 80 wraps, as 110 is over 100.5. A word at the
        // start of a line stays there however wide it is, since a new line would give it no more
        // room.
        if (maxWidth > 0 && !t.space && line->width > 0 && line->width + static_cast<float>(w) > maxWidth + 0.5f) {
            // Trailing spaces do not count at a wrap.
            while (!line->pieces.empty() && line->pieces.back().text == " ") {
                line->width -= line->pieces.back().width;
                line->pieces.pop_back();
            }
            lines.emplace_back();
            // The pointer is taken again because growing the vector may have moved the lines.
            line = &lines.back();
        }
        // Spaces that would open a later line are dropped, while those at the start of the first
        // line stay.
        if (t.space && line->pieces.empty() && lines.size() > 1) {
            continue;
        }
        Layout::Piece piece{t.text, t.px, t.bold, t.italic, t.color, line->width, 0, static_cast<float>(w),
                            static_cast<float>(h), static_cast<float>(a)};
        // Consecutive pieces of one style are joined into one texture.
        if (!line->pieces.empty()) {
            Layout::Piece& last = line->pieces.back();
            if (last.pixelSize == piece.pixelSize && last.bold == piece.bold && last.italic == piece.italic &&
                last.color == piece.color) {
                last.text += piece.text;
                int jw, jh, ja;
                // The joined text is measured as a whole, because kerning can make it differ from
                // the sum of its parts. The line's width is therefore set from the piece's start
                // and not added to.
                metrics(last.pixelSize, last.bold, last.italic, last.text, jw, jh, ja);
                line->width = last.x + static_cast<float>(jw);
                last.width = static_cast<float>(jw);
                line->height = std::max(line->height, static_cast<float>(h));
                line->ascent = std::max(line->ascent, static_cast<float>(a));
                continue;
            }
        }
        line->pieces.push_back(piece);
        line->width += static_cast<float>(w);
        line->height = std::max(line->height, static_cast<float>(h));
        line->ascent = std::max(line->ascent, static_cast<float>(a));
    }
    float y = 0;
    float widest = 0;
    for (Line& line : lines) {
        // Still without height are empty text and the line after a closing newline; they take the
        // base font's.
        if (line.height == 0) {
            int w, h, a;
            metrics(basePx, bold, false, "", w, h, a);
            line.height = static_cast<float>(h);
            line.ascent = static_cast<float>(a);
        }
        widest = std::max(widest, line.width);
    }
    layout.pieces.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        // In a line with ascent 30, a piece with ascent 20 is put 10 pixels lower.
        for (auto& piece : line.pieces) {
            // Pieces of different sizes share the line's baseline.
            piece.y = y + (line.ascent - piece.ascent);
            layout.pieces.push_back(piece);
        }
        // Remember the line width in a marker: alignment needs it per line.
        layout.pieces.push_back({"\n", 0, false, false, std::nullopt, line.width, y, 0, line.height});
        if (i + 1 == lines.size()) {
            layout.end = {line.width, y};
            layout.endHeight = line.height;
        }
        y += line.height;
    }
    layout.size = {widest, y};
    return layout;
}

// Gives null when the font or the texture could not be had. That failure is cached like a success,
// so it is not tried again while the entry lives.
TextPainter::Cached* TextPainter::Piece(const std::string& text, int pixelSize, bool bold, bool italic)
{
    // Bold "Score" at 24 pixels has the key "24bn|Score". Colour is left out because it is applied
    // only when drawing.
    std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + (italic ? "i" : "n") + '|' + text;
    auto it = cache.find(key);
    if (it == cache.end()) {
        Cached c;
        if (TTF_Font* font = fonts.Get(pixelSize, bold, italic)) {
            // The colour mod multiplies the texture's pixels, so white ones take on exactly the
            // tint asked for.
            SDL_Color white{255, 255, 255, 255};
            if (SDL_Surface* s = fonts.Calls().RenderUTF8Blended(font, text.c_str(), white)) {
                c.texture = SDL_CreateTextureFromSurface(renderer, s);
                c.w = s->w;
                c.h = s->h;
                if (c.texture) {
                    draws.Changed(c.texture);
                    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
                }
                SDL_FreeSurface(s);
            }
        }
        c.firstUsed = frame;
        it = cache.emplace(std::move(key), c).first;
    }
    it->second.lastUsed = frame;
    return it->second.texture ? &it->second : nullptr;
}

void TextPainter::DrawLayout(const Layout& layout, Vec2 origin, Color color)
{
    for (const auto& piece : layout.pieces) {
        if (piece.text.empty() || piece.text == "\n" || piece.text == " ") {
            continue;
        }
        Cached* c = Piece(piece.text, piece.pixelSize, piece.bold, piece.italic);
        if (!c) {
            continue;
        }
        Color tint = piece.color ? *piece.color : color;
        // A piece's own colour replaces the given one, but the given alpha still fades it: 0.5
        // times 0.5 is 0.25, which becomes byte 64.
        float alpha = piece.color ? piece.color->a * color.a : tint.a;
        auto byte = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
        // The texture keeps its last tint and may be shared by texts of other colours, so both
        // mods are set before every copy.
        SDL_SetTextureColorMod(c->texture, byte(tint.r), byte(tint.g), byte(tint.b));
        SDL_SetTextureAlphaMod(c->texture, byte(alpha));
        // Whole-pixel positions at the texture's own size keep the glyphs from being blurred by
        // filtering.
        SDL_FRect dst{std::round(origin.x + piece.x), std::round(origin.y + piece.y), static_cast<float>(c->w),
                      static_cast<float>(c->h)};
        draws.Copy(c->texture, nullptr, dst);
    }
}

// The rectangle returned has the width of r but the top and height of the text itself.
Rect TextPainter::Draw(const Text& text, const Rect& r, float scale, Color color, Layout* layoutOut)
{
    // Fitting is done in unscaled units: 300 pixels at scale 1.5 are 200. The test on scale also
    // avoids a division by zero.
    const int fontSize = scale > 0 ? text.FontSizeToFit({r.width / scale, r.height / scale}) : text.FontSize();
    Layout layout = LayOut(text.Runs(), fontSize, text.Bold(), scale, text.Wrap() ? r.width : 0);
    using A = Text::Alignment;
    A a = text.GetAlignment();
    int col = (a == A::UpperLeft || a == A::MiddleLeft || a == A::LowerLeft) ? 0
              : (a == A::UpperRight || a == A::MiddleRight || a == A::LowerRight) ? 2 : 1;
    int row = (a == A::UpperLeft || a == A::UpperCenter || a == A::UpperRight) ? 0
              : (a == A::LowerLeft || a == A::LowerCenter || a == A::LowerRight) ? 2 : 1;
    // Text taller than the rectangle runs over evenly when centred: 60 in a height of 40 starts 10
    // above it.
    float top = row == 0 ? r.y : row == 2 ? r.y + r.height - layout.size.y : r.y + (r.height - layout.size.y) * 0.5f;
    // Align each line on its own: shift the pieces of every line by its slack.
    Layout placed;
    placed.size = layout.size;
    // Pieces wait here until their line's marker arrives, as the line's width is known only then.
    std::vector<Layout::Piece> lineBuffer;
    for (const auto& piece : layout.pieces) {
        if (piece.text == "\n" && piece.pixelSize == 0) {
            float lineWidth = piece.x;
            // A line of 120 in a width of 200 moves by 80 when right-aligned and by 40 when
            // centred.
            float shift = col == 0 ? 0 : col == 2 ? r.width - lineWidth : (r.width - lineWidth) * 0.5f;
            for (auto& p : lineBuffer) {
                p.x += shift;
                placed.pieces.push_back(p);
            }
            lineBuffer.clear();
            // Both values were copied from the same y in LayOut, so an exact comparison finds the
            // last line.
            if (piece.y == layout.end.y) {
                placed.end = {layout.end.x + shift, layout.end.y};
                placed.endHeight = layout.endHeight;
            }
            continue;
        }
        lineBuffer.push_back(piece);
    }
    Vec2 origin{r.x, top};
    DrawLayout(placed, origin, color);
    // The layout handed back has its markers removed and its shifts applied, and counts from the
    // top-left of the returned rectangle.
    if (layoutOut) {
        *layoutOut = placed;
    }
    return {r.x, top, r.width, layout.size.y};
}

// Uses the text's plain font size at scale 1, without the fitting that Draw does; width matters
// only to text that wraps.
Vec2 TextPainter::Measure(const Text& text, float width)
{
    Layout layout = LayOut(text.Runs(), text.FontSize(), text.Bold(), 1.0f, text.Wrap() ? width : 0);
    return layout.size;
}

void TextPainter::ReleaseAll()
{
    for (auto& [key, piece] : cache) {
        draws.Changed(piece.texture);
    }
    DestroyTextures(cache);
    // Emptying the cache makes Piece render afresh instead of finding entries whose textures are
    // gone.
    cache.clear();
    widths.Clear();
}

void TextPainter::EndFrame()
{
    // The counter moves first, so a piece drawn in the frame just ended is one frame old when the
    // cache is looked through.
    ++frame;
    // A step of an animation goes at once; a text no longer shown is kept a while, in case it comes back.
    DropUnusedTextures(cache, frame, [this](const auto& entry) {
        return AnimationStep(entry.second.firstUsed, entry.second.lastUsed, frame) ? 0 : kKeepFrames;
    });
}

} // namespace eng
