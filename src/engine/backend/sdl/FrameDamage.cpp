/*
 * Compares two recorded frames and returns the screen areas where their draws differ. Equal draws
 * are matched from the start and from the end, and a short look-ahead lines up what remains
 * between them. The bounds of unmatched draws, old and new, become areas, which are merged and
 * then grown around draws that cannot be clipped exactly. When that does not settle or the areas
 * take up too much of the screen, the whole screen is returned instead.
 */
#include "engine/backend/sdl/FrameDamage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace eng {

namespace {

// Beyond this share of the screen one area is drawn instead: it costs little more than the pieces.
constexpr double kMostOfTheScreen = 0.6;
constexpr int kGrowRounds = 16;
// How far ahead a differing draw looks for the place where the frames agree again.
constexpr std::size_t kLookAhead = 64;

bool Same(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameBits(float a, float b)
{
    // Compares bits, not values: 0.0 and -0.0 differ, while a NaN equals its own copy. A needless
    // difference costs only some redrawing.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool Same(const SDL_FRect& a, const SDL_FRect& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.w, b.w) && SameBits(a.h, b.h);
}

bool Same(const SDL_Color& a, const SDL_Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool Same(const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b)
{
    return a.has_value() == b.has_value() && (!a || Same(*a, *b));
}

bool Same(const SDL_Vertex& a, const SDL_Vertex& b)
{
    return SameBits(a.position.x, b.position.x) && SameBits(a.position.y, b.position.y) && Same(a.color, b.color) &&
           SameBits(a.tex_coord.x, b.tex_coord.x) && SameBits(a.tex_coord.y, b.tex_coord.y);
}

bool Empty(const SDL_Rect& r)
{
    return r.w <= 0 || r.h <= 0;
}

bool Overlap(const SDL_Rect& a, const SDL_Rect& b)
{
    // Areas that merely share an edge do not overlap: {0, 0, 10, 10} and {10, 0, 10, 10} stay
    // separate.
    return !Empty(a) && !Empty(b) && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b)
{
    SDL_Rect out{};
    SDL_UnionRect(&a, &b, &out);
    return out;
}

// Overlapping areas become one, until none overlap.
void Merge(std::vector<SDL_Rect>& areas)
{
    for (bool merged = true; merged;) {
        merged = false;
        // The scan starts over after each merge, because the enlarged area may now reach one that
        // was already passed. Each merge removes an area, so this ends.
        for (std::size_t i = 0; i < areas.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < areas.size(); ++j) {
                if (Overlap(areas[i], areas[j])) {
                    areas[i] = Union(areas[i], areas[j]);
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
}

std::int64_t Area(const std::vector<SDL_Rect>& areas)
{
    std::int64_t sum = 0;
    for (const SDL_Rect& r : areas) {
        sum += static_cast<std::int64_t>(r.w) * r.h;
    }
    return sum;
}

// Takes whole every unclippable draw that an area reaches into; false when that does not settle.
bool TakeInUnclippable(std::vector<SDL_Rect>& areas, const DrawList::Frame& now)
{
    for (int round = 0; round < kGrowRounds; ++round) {
        bool grown = false;
        // Only the new frame's commands matter here, since they are the ones that get replayed.
        for (const DrawList::Command& command : now.commands) {
            if (command.clipExact) {
                continue;
            }
            for (SDL_Rect& area : areas) {
                if (Overlap(area, command.bounds) && !Contains(area, command.bounds)) {
                    // An area of {0, 0, 10, 10} reaching into bounds of {5, 5, 20, 20} grows to
                    // {0, 0, 25, 25}. That may touch further draws, hence another round.
                    area = Union(area, command.bounds);
                    grown = true;
                }
            }
        }
        if (!grown) {
            return true;
        }
        Merge(areas);
    }
    return false;
}

} // namespace

// Tells whether two commands paint the same pixels. Positions in the vertex and piece lists are
// not compared, as an earlier draw may have shifted them; the contents they point to are.
bool SameDraw(const DrawList::Frame& a, const DrawList::Command& x, const DrawList::Frame& b, const DrawList::Command& y)
{
    if (x.kind != y.kind || x.texture != y.texture || x.version != y.version || !Same(x.source, y.source) ||
        !Same(x.target, y.target) || x.angle != y.angle || !Same(x.colour, y.colour) || x.blend != y.blend ||
        !Same(x.clip, y.clip) || x.vertexCount != y.vertexCount) {
        return false;
    }
    if (x.kind == DrawList::Command::Kind::Stretch && !(a.stretches[x.pieces] == b.stretches[y.pieces])) {
        return false;
    }
    for (std::size_t i = 0; i < x.vertexCount; ++i) {
        if (!Same(a.vertices[x.firstVertex + i], b.vertices[y.firstVertex + i])) {
            return false;
        }
    }
    return true;
}

std::vector<SDL_Rect> FrameDamage(const DrawList::Frame& before, const DrawList::Frame& now)
{
    const SDL_Rect whole{0, 0, now.screen.x, now.screen.y};
    // A new size or background colour can alter pixels that no draw touches, so comparing commands
    // would not be enough.
    if (before.screen.x != now.screen.x || before.screen.y != now.screen.y || !Same(before.clear, now.clear)) {
        return {whole};
    }
    const std::vector<DrawList::Command>& was = before.commands;
    const std::vector<DrawList::Command>& is = now.commands;
    // Matched in order: the same draws at the start and the same at the end.
    std::size_t head = 0;
    while (head < was.size() && head < is.size() && SameDraw(before, was[head], now, is[head])) {
        ++head;
    }
    std::size_t tail = 0;
    // Stops at the head so that no command is matched twice. For A B C followed by A X B C, the
    // head is 1 and the tail is 2, which leaves X alone as the difference.
    while (tail < was.size() - head && tail < is.size() - head &&
           SameDraw(before, was[was.size() - 1 - tail], now, is[is.size() - 1 - tail])) {
        ++tail;
    }
    std::vector<SDL_Rect> areas;
    auto add = [&](const DrawList::Command& command) {
        if (!Empty(command.bounds)) {
            areas.push_back(command.bounds);
        }
    };
    // Between them, in order: a draw that differs is passed over up to the nearest place where the two
    // frames draw the same again (one frame drew a picture in pieces, the other whole).
    std::size_t i = head, j = head;
    const std::size_t wasEnd = was.size() - tail, isEnd = is.size() - tail;
    // Gives the distance to the first match, or 0 for none; the search starts one past from, so a
    // real distance is at least 1.
    auto nearest = [&](std::size_t from, std::size_t end, auto same) -> std::size_t {
        for (std::size_t k = from + 1; k < end && k <= from + kLookAhead; ++k) {
            if (same(k)) {
                return k - from;
            }
        }
        return 0;
    };
    while (i < wasEnd && j < isEnd) {
        if (SameDraw(before, was[i], now, is[j])) {
            ++i;
            ++j;
            continue;
        }
        const std::size_t dropped = nearest(i, wasEnd, [&](std::size_t k) { return SameDraw(before, was[k], now, is[j]); });
        const std::size_t added = nearest(j, isEnd, [&](std::size_t k) { return SameDraw(before, was[i], now, is[k]); });
        // The shorter skip wins, and a tie favours dropping old draws. If the old frame continues
        // A B C and the new one C D, dropped is 2, so A and B are added as areas and C is matched
        // next.
        if (dropped != 0 && (added == 0 || dropped <= added)) {
            for (std::size_t k = 0; k < dropped; ++k) {
                add(was[i++]);
            }
        } else if (added != 0) {
            for (std::size_t k = 0; k < added; ++k) {
                add(is[j++]);
            }
        } else {
            // Neither draw turns up again nearby, so both places are damaged: the old one must be
            // painted over and the new one drawn.
            add(was[i++]);
            add(is[j++]);
        }
    }
    for (; i < wasEnd; ++i) {
        add(was[i]);
    }
    for (; j < isEnd; ++j) {
        add(is[j]);
    }
    if (areas.empty()) {
        return areas;
    }
    Merge(areas);
    const std::int64_t screenArea = static_cast<std::int64_t>(whole.w) * whole.h;
    // Growing comes first, so the share is measured on the final areas. On a 1000 by 1000 screen,
    // more than 600,000 pixels means a whole redraw.
    if (!TakeInUnclippable(areas, now) || static_cast<double>(Area(areas)) > kMostOfTheScreen * static_cast<double>(screenArea)) {
        return {whole};
    }
    return areas;
}

} // namespace eng
