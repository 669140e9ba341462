/*
 * Draw calls are recorded as commands, and the renderer receives them later. Begin() empties the
 * current frame, each draw method stores the tint, blending and texture version found at that
 * moment, and Add() cuts the result to the clip and the screen, so Begin() has to come before the
 * draws. Finish() picks the areas to repaint, sends them through Replay() and Issue(), then swaps
 * the current and previous frames so that the next one can be compared with it. Changed() breaks
 * this order when a texture still waiting to be drawn is about to alter: the frame so far is drawn
 * at once, and the rest follows over the whole screen.
 */
#include "engine/backend/sdl/DrawList.h"

#include "engine/backend/sdl/FrameDamage.h"
#include "engine/backend/sdl/StretchBands.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

namespace {

// Cuts a rectangle to the screen and then to the clip. When nothing is left the result has zero
// size, which later intersects with no area, so Replay() passes over the command.
SDL_Rect Within(SDL_Rect rect, const std::optional<SDL_Rect>& clip, SDL_Point screen)
{
    const SDL_Rect whole{0, 0, screen.x, screen.y};
    SDL_Rect out{};
    if (!SDL_IntersectRect(&rect, &whole, &out)) {
        return {};
    }
    if (clip) {
        SDL_Rect clipped{};
        return SDL_IntersectRect(&out, &*clip, &clipped) ? clipped : SDL_Rect{};
    }
    return out;
}

// The pixels between two corners, widened by a pixel each way for SDL's own rounding.
SDL_Rect Around(float left, float top, float right, float bottom)
{
    // Rounds outwards before widening: a left of 10.2 and a right of 20.5 give x0 = 9 and x1 = 22,
    // a width of 13. Bounds that are too large cost some drawing, while bounds that are too small
    // would leave stale pixels behind.
    const int x0 = static_cast<int>(std::floor(left)) - 1, y0 = static_cast<int>(std::floor(top)) - 1;
    const int x1 = static_cast<int>(std::ceil(right)) + 1, y1 = static_cast<int>(std::ceil(bottom)) + 1;
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// True for a value that converts to int without loss. The limit lies below 2^24, up to which a
// float holds each whole number exactly, and it also turns away infinity; NaN fails the first
// comparison.
bool Whole(float v)
{
    return std::floor(v) == v && std::fabs(v) < 1e7f;
}

// The texture settings that a draw depends on, used both to record a command and to put the
// scene's own settings back after a replay.
struct TextureState {
    SDL_Texture* texture;
    SDL_Color colour;
    SDL_BlendMode blend;
};

TextureState StateOf(SDL_Texture* texture)
{
    TextureState state{texture, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND};
    SDL_GetTextureColorMod(texture, &state.colour.r, &state.colour.g, &state.colour.b);
    SDL_GetTextureAlphaMod(texture, &state.colour.a);
    SDL_GetTextureBlendMode(texture, &state.blend);
    return state;
}

// A draw of a texture in its current tint, blending and version.
DrawList::Command Textured(DrawList::Command::Kind kind, SDL_Texture* texture, const SDL_FRect& target)
{
    DrawList::Command command;
    command.kind = kind;
    command.texture = texture;
    command.target = target;
    const TextureState state = StateOf(texture);
    command.colour = state.colour;
    command.blend = state.blend;
    // The version travels in the texture's user data pointer as a plain number, not an address. It
    // is copied now, so a later Changed() leaves this command with the version it was recorded
    // with.
    command.version = reinterpret_cast<std::uintptr_t>(SDL_GetTextureUserData(texture));
    return command;
}

void Apply(const TextureState& state)
{
    SDL_SetTextureColorMod(state.texture, state.colour.r, state.colour.g, state.colour.b);
    SDL_SetTextureAlphaMod(state.texture, state.colour.a);
    SDL_SetTextureBlendMode(state.texture, state.blend);
}

} // namespace

DrawList::DrawList(SDL_Renderer* target)
    : renderer(target)
    , bands(std::make_unique<StretchBands>(target))
{
    SDL_RendererInfo info;
    // If the renderer cannot be queried, info is not read and the target counts as one that loses
    // its pixels, so each frame is drawn whole.
    keepsPixels = SDL_GetRendererInfo(target, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

DrawList::~DrawList() = default;

std::int64_t DrawList::StretchPixelsHeld() const
{
    return bands->PixelsHeld();
}

void DrawList::Begin(SDL_Point screen, SDL_Color clear)
{
    // After the swap in Finish(), current still holds the frame before the last one, so its lists
    // must be emptied here. The previous frame is left alone because Finish() compares against it.
    current.screen = screen;
    current.clear = clear;
    current.commands.clear();
    current.vertices.clear();
    current.stretches.clear();
    clip.reset();
    drawnSoFar = 0;
    drawingWhole = false;
}

void DrawList::SetClip(const std::optional<SDL_Rect>& value)
{
    clip = value;
}

void DrawList::Changed(SDL_Texture* texture)
{
    if (!texture) {
        return;
    }
    // Commands before drawnSoFar are already on the target with the old pixels, so a match there
    // needs nothing more.
    if (std::any_of(current.commands.begin() + static_cast<std::ptrdiff_t>(drawnSoFar), current.commands.end(),
                    [texture](const Command& command) { return command.texture == texture; })) {
        DrawSoFar();
    }
    // One counter serves all textures and starts at 1, so a new texture that lands on a destroyed
    // one's address still gets a different version, and its draws do not pass for the old ones.
    SDL_SetTextureUserData(texture, reinterpret_cast<void*>(++nextVersion));
}

// The common end of the draw methods. The bounds and the cover shrink with the clip: on an 800 by
// 600 screen, bounds of {-5, 10, 20, 20} become {0, 10, 15, 20}. Without this a clipped copy would
// claim to cover pixels it never paints.
void DrawList::Add(Command command)
{
    command.clip = clip;
    command.bounds = Within(command.bounds, clip, current.screen);
    if (command.cover) {
        command.cover = Within(*command.cover, clip, current.screen);
    }
    current.commands.push_back(std::move(command));
}

void DrawList::Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& target)
{
    if (!texture) {
        return;
    }
    Command command = Textured(Command::Kind::Copy, texture, target);
    int width = 0, height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    SDL_Rect from{0, 0, width, height};
    bool inside = true;
    if (source) {
        command.source = *source;
        const SDL_Rect all = from;
        // True only when cutting the source to the texture changes nothing. A source reaching past
        // the texture's edge may not fill its target, so it must not be recorded as a cover.
        inside = SDL_IntersectRect(source, &all, &from) == SDL_TRUE && from.x == source->x && from.y == source->y &&
                 from.w == source->w && from.h == source->h;
    }
    // SDL copies pixel for pixel when the (texture-clipped) source has the target's whole-pixel size.
    command.clipExact = from.w == static_cast<int>(target.w) && from.h == static_cast<int>(target.h);
    command.bounds = Around(target.x, target.y, target.x + target.w, target.y + target.h);
    // A cover lets Replay() skip what lies beneath, so it is claimed only when no old pixel can
    // show through: no blending, a source inside the texture and whole-pixel edges. A target at x
    // = 10.5 gets none.
    if (command.blend == SDL_BLENDMODE_NONE && inside && Whole(target.x) && Whole(target.y) && Whole(target.w) &&
        Whole(target.h)) {
        command.cover = SDL_Rect{static_cast<int>(target.x), static_cast<int>(target.y), static_cast<int>(target.w),
                                 static_cast<int>(target.h)};
    }
    Add(std::move(command));
}

void DrawList::CopyTurned(SDL_Texture* texture, const SDL_FRect& target, double angle)
{
    if (!texture) {
        return;
    }
    Command command = Textured(Command::Kind::CopyTurned, texture, target);
    command.angle = angle;
    command.clipExact = false;
    const float cx = target.x + target.w * 0.5f, cy = target.y + target.h * 0.5f;
    // Half the diagonal reaches the corners at any angle, so the bounds need not depend on the
    // angle. A 30 by 40 target has a diagonal of 50, which gives a reach of 25 + 1 = 26 around its
    // centre.
    const float reach = 0.5f * std::sqrt(target.w * target.w + target.h * target.h) + 1;
    command.bounds = Around(cx - reach, cy - reach, cx + reach, cy + reach);
    Add(std::move(command));
}

void DrawList::Fill(const SDL_FRect& rect)
{
    Command command;
    command.kind = Command::Kind::Fill;
    // Colour and blending are read from the renderer now, so the caller has to set them before
    // Fill() and may change them freely afterwards.
    SDL_GetRenderDrawColor(renderer, &command.colour.r, &command.colour.g, &command.colour.b, &command.colour.a);
    SDL_GetRenderDrawBlendMode(renderer, &command.blend);
    command.target = rect;
    // A side thinner than one pixel counts as a full pixel here, so that a hairline still has
    // bounds that get repainted.
    command.bounds = Around(rect.x, rect.y, rect.x + std::max(rect.w, 1.0f), rect.y + std::max(rect.h, 1.0f));
    Add(std::move(command));
}

void DrawList::Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count)
{
    if (count <= 0) {
        return;
    }
    Command command = texture ? Textured(Command::Kind::Geometry, texture, {}) : Command{};
    command.kind = Command::Kind::Geometry;
    if (!texture) {
        SDL_GetRenderDrawBlendMode(renderer, &command.blend);
    }
    command.clipExact = false;
    // An index rather than a pointer, because the vertex list may move in memory as later draws
    // add to it. The vertices are copied, so the caller's array need not outlive the call.
    command.firstVertex = current.vertices.size();
    command.vertexCount = static_cast<std::size_t>(count);
    // Safe to read the first vertex because an empty count has already returned; starting from it
    // avoids an artificial starting box.
    float left = vertices[0].position.x, right = left, top = vertices[0].position.y, bottom = top;
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint p = vertices[i].position;
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
        current.vertices.push_back(vertices[i]);
    }
    command.bounds = Around(left, top, right, bottom);
    Add(std::move(command));
}

void DrawList::Stretch(SDL_Texture* texture, const NinePieces& pieces, SDL_Point at)
{
    if (!texture || pieces.width <= 0 || pieces.height <= 0) {
        return;
    }
    Command command;
    command.kind = Command::Kind::Stretch;
    command.texture = texture;
    command.version = reinterpret_cast<std::uintptr_t>(SDL_GetTextureUserData(texture));
    command.target = {static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(pieces.width),
                      static_cast<float>(pieces.height)};
    // Position and size are whole pixels, so the bounds need no widening. The tint is not
    // recorded, since this kind of draw ignores it.
    command.bounds = {at.x, at.y, pieces.width, pieces.height};
    // Taken before the push, so it is the index of the element about to be added.
    command.pieces = current.stretches.size();
    current.stretches.push_back(pieces);
    Add(std::move(command));
}

const std::vector<SDL_Rect>& DrawList::Finish()
{
    const SDL_Rect whole{0, 0, current.screen.x, current.screen.y};
    // Part of this frame is already on the target over the whole screen, so comparing with the
    // previous frame no longer applies and only the remaining commands are drawn.
    if (drawingWhole) {
        DrawSoFar();
        drawn.assign(1, whole);
    } else {
        // Drawing in part relies on the target still showing the previous frame. When the two
        // frames match, the list of areas comes back empty and nothing is replayed.
        if (keepsPixels && previousValid) {
            drawn = FrameDamage(previous, current);
        } else {
            drawn.assign(1, whole);
        }
        const std::size_t end = current.commands.size();
        KeepingSceneState(0, end, [&] {
            for (const SDL_Rect& area : drawn) {
                Replay(area, area.x == whole.x && area.y == whole.y && area.w == whole.w && area.h == whole.h, 0, end);
            }
        });
    }
    // The finished frame becomes the one to compare with, and the older one becomes the storage
    // for the next recording. This must follow the drawing, because Replay() reads from current.
    std::swap(previous, current);
    previousValid = keepsPixels;
    bands->EndFrame();
    return drawn;
}

// Replay() reads from current, so the last finished frame is swapped in for the call and swapped
// out again, which keeps any recording in progress. The textures of that frame must still exist,
// with their pixels as they were.
void DrawList::RedrawLastWhole()
{
    std::swap(previous, current);
    const SDL_Rect whole{0, 0, current.screen.x, current.screen.y};
    KeepingSceneState(0, current.commands.size(), [&] { Replay(whole, true, 0, current.commands.size()); });
    std::swap(previous, current);
}

void DrawList::DrawSoFar()
{
    const std::size_t from = drawnSoFar;
    // Moved on first, so the commands drawn here are not drawn again: if 5 commands are drawn now
    // and 3 more are recorded, Finish() draws the range from 5 to 8 on top.
    drawnSoFar = current.commands.size();
    if (drawingWhole && from == drawnSoFar) {
        return;
    }
    const SDL_Rect whole{0, 0, current.screen.x, current.screen.y};
    KeepingSceneState(from, drawnSoFar, [&] { Replay(whole, true, from, drawnSoFar); });
    drawingWhole = true;
}

template <class Draw>
void DrawList::KeepingSceneState(std::size_t from, std::size_t to, Draw draw)
{
    // The draws set tints and blending as recorded; what the scene's code had set last is set again after.
    std::vector<TextureState> left;
    for (std::size_t i = from; i < to; ++i) {
        SDL_Texture* texture = current.commands[i].texture;
        // Each texture is saved once, before draw() touches it, however many commands use it.
        if (texture && std::none_of(left.begin(), left.end(), [&](const TextureState& s) { return s.texture == texture; })) {
            left.push_back(StateOf(texture));
        }
    }
    SDL_Color colour{};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawColor(renderer, &colour.r, &colour.g, &colour.b, &colour.a);
    SDL_GetRenderDrawBlendMode(renderer, &blend);
    draw();
    // The clip is removed rather than restored, so callers find the renderer unclipped afterwards.
    SDL_RenderSetClipRect(renderer, nullptr);
    for (const TextureState& state : left) {
        Apply(state);
    }
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_SetRenderDrawBlendMode(renderer, blend);
}

// Paints one area from a range of commands: it finds the latest safe starting point, paints the
// background if that is still needed, then issues the commands that touch the area in recorded
// order.
void DrawList::Replay(const SDL_Rect& area, bool wholeScreen, std::size_t from, std::size_t to)
{
    // Nothing before the last draw that paints over the whole area shows in it (after the background, or
    // after what was drawn before `from`, which is kept).
    std::size_t first = from;
    bool cleared = from > 0;
    // Searches backwards, testing before it decrements, so the unsigned index stops at from
    // without wrapping. If command 6 of 10 covers the area, drawing starts at 6, and both the
    // background and commands 0 to 5 are skipped.
    for (std::size_t i = to; i-- > from;) {
        const Command& command = current.commands[i];
        SDL_Rect left{};
        // The overlap equals the area only when the cover contains all of it; a partial cover
        // would leave older pixels visible.
        if (command.cover && SDL_IntersectRect(&*command.cover, &area, &left) && left.x == area.x && left.y == area.y &&
            left.w == area.w && left.h == area.h) {
            first = i;
            cleared = true;
            break;
        }
    }
    if (!cleared) {
        // The clip of the area replayed before this one may still be set and would cut the
        // background fill short.
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, current.clear.r, current.clear.g, current.clear.b, current.clear.a);
        if (wholeScreen) {
            SDL_RenderClear(renderer);
        } else {
            SDL_RenderFillRect(renderer, &area);
        }
    }
    std::optional<SDL_Rect> issuedClip;
    // Forces the clip to be set for the first command drawn, as the renderer's clip at that point
    // is not known. After that it is set only when it changes.
    bool anyIssued = false;
    const SDL_Rect screen{0, 0, current.screen.x, current.screen.y};
    for (std::size_t i = first; i < to; ++i) {
        const Command& command = current.commands[i];
        SDL_Rect touched{};
        if (!SDL_IntersectRect(&command.bounds, &area, &touched)) {
            continue;
        }
        std::optional<SDL_Rect> clipTo = command.clip;
        if (!wholeScreen) {
            SDL_Rect narrowed{};
            const SDL_Rect own = command.clip.value_or(screen);
            // With a clip of {0, 0, 100, 100} and an area of {50, 50, 100, 100}, drawing is held
            // to {50, 50, 50, 50}. Without this a blended draw would be laid a second time over
            // pixels outside the area, which were not repainted.
            SDL_IntersectRect(&own, &area, &narrowed);
            clipTo = narrowed;
        }
        const bool sameClip = anyIssued && issuedClip.has_value() == clipTo.has_value() &&
                              (!clipTo || SDL_RectEquals(&*clipTo, &*issuedClip) == SDL_TRUE);
        if (!sameClip) {
            SDL_RenderSetClipRect(renderer, clipTo ? &*clipTo : nullptr);
            issuedClip = clipTo;
            anyIssued = true;
        }
        Issue(command, clipTo);
    }
}

void DrawList::Issue(const Command& command, const std::optional<SDL_Rect>& clipTo)
{
    // Stretches leave before the tint is applied, because their drawing goes through the bands
    // instead.
    if (command.kind == Command::Kind::Stretch) {
        IssueStretch(command, clipTo);
        return;
    }
    if (command.texture) {
        // The scene may have altered the texture's tint since the draw was recorded, so the
        // recorded one is set just before use.
        Apply({command.texture, command.colour, command.blend});
    }
    switch (command.kind) {
    case Command::Kind::Copy:
        SDL_RenderCopyF(renderer, command.texture, command.source ? &*command.source : nullptr, &command.target);
        break;
    case Command::Kind::CopyTurned:
        SDL_RenderCopyExF(renderer, command.texture, nullptr, &command.target, command.angle, nullptr, SDL_FLIP_NONE);
        break;
    case Command::Kind::Fill:
        SDL_SetRenderDrawBlendMode(renderer, command.blend);
        SDL_SetRenderDrawColor(renderer, command.colour.r, command.colour.g, command.colour.b, command.colour.a);
        SDL_RenderFillRectF(renderer, &command.target);
        break;
    case Command::Kind::Stretch: break;
    case Command::Kind::Geometry:
        // Textured triangles blend by the texture's mode, set above; untextured ones take the
        // renderer's mode, so it has to be set here.
        if (!command.texture) {
            SDL_SetRenderDrawBlendMode(renderer, command.blend);
        }
        SDL_RenderGeometry(renderer, command.texture, &current.vertices[command.firstVertex],
                           static_cast<int>(command.vertexCount), nullptr, 0);
        break;
    }
}

} // namespace eng

namespace eng {

// Narrows the picture to the part that is visible inside the clip, so that the bands are asked for
// that part alone.
void DrawList::IssueStretch(const Command& command, const std::optional<SDL_Rect>& clipTo)
{
    SDL_Rect area = command.bounds;
    if (clipTo && SDL_IntersectRect(&command.bounds, &*clipTo, &area) != SDL_TRUE) {
        return;
    }
    if (area.w > 0 && area.h > 0) {
        // The layout comes from the target, not from the bounds, which were cut to the screen: a
        // picture placed at x = -20 has bounds starting at 0, but its pieces must still be laid
        // out from -20.
        const SDL_Point layout{static_cast<int>(command.target.x), static_cast<int>(command.target.y)};
        bands->Draw(command.texture, command.version, current.stretches[command.pieces], layout, command.bounds, area);
    }
}

} // namespace eng
