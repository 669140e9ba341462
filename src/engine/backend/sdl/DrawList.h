#pragma once

#include "engine/backend/sdl/NinePieces.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace eng {

class StretchBands;

// The screen draws of one frame, recorded in order with everything that decides their pixels (texture and
// the version of its pixels, rectangles, tints, blending, clip), and drawn when the frame is finished: all of
// it, or, where the target keeps its pixels from one frame to the next (SDL's software renderer), only the
// areas where this frame's draws differ from the last one's. What is drawn again is drawn exactly as a whole
// redraw would draw it, so the picture is the same pixel for pixel.
//
// Textures are told apart by their address and a version that Changed() gives them: every texture is given
// one when it is made, and again before its pixels are drawn anew or it is destroyed. A texture that changes
// after this frame drew it has the frame so far drawn at once, as it was then (and the frame drawn whole);
// every other texture a frame draws must live until Finish().
class DrawList {
public:
    struct Command {
        enum class Kind : std::uint8_t { Copy, CopyTurned, Fill, Geometry, Stretch };
        Kind kind = Kind::Copy;
        SDL_Texture* texture = nullptr;
        std::uintptr_t version = 0;
        // The whole texture when not set.
        std::optional<SDL_Rect> source;
        SDL_FRect target{};
        double angle = 0;
        // The texture's colour and alpha tint, or the fill's colour (untextured geometry: none).
        SDL_Color colour{255, 255, 255, 255};
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        std::optional<SDL_Rect> clip;
        // Geometry: its vertices in the frame's vertex list.
        std::size_t firstVertex = 0;
        std::size_t vertexCount = 0;
        // Stretch: its pieces in the frame's list of them.
        std::size_t pieces = 0;
        // The pixels it may touch, within its clip and the screen.
        SDL_Rect bounds{};
        // Where it paints every pixel over whatever was there (an unblended copy).
        std::optional<SDL_Rect> cover;
        // Whether its pixels inside a narrower clip are those of the unclipped draw: not so for scaled copies
        // and triangles, whose clipped draws SDL samples differently, so such a draw is drawn whole or not at all.
        bool clipExact = true;
    };
    struct Frame {
        SDL_Point screen{};
        SDL_Color clear{};
        std::vector<Command> commands;
        std::vector<SDL_Vertex> vertices;
        std::vector<NinePieces> stretches;
    };

    explicit DrawList(SDL_Renderer* renderer);
    ~DrawList();
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    // Starts recording a frame of that size on a background of that colour.
    void Begin(SDL_Point screen, SDL_Color clear);
    // The clip of the draws that follow (none: the whole screen).
    void SetClip(const std::optional<SDL_Rect>& clip);
    // A texture in its current tint and blending; the whole texture when source is null.
    void Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& target);
    // The whole texture turned by angle degrees (clockwise) about the target's centre.
    void CopyTurned(SDL_Texture* texture, const SDL_FRect& target, double angle);
    // A rectangle in the renderer's current draw colour and blending.
    void Fill(const SDL_FRect& rect);
    // Triangles, textured (in the texture's current tint and blending) or in the renderer's blending.
    void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count);
    // The pieces of a streaming ARGB8888 texture stretched untinted with linear filtering, laid out with
    // their top-left at `at` and blended: made only where the frame draws it, a band of rows at a time, so
    // that a picture as large as the screen (a felt seen through a moving camera) is never held stretched.
    // The same pixels as SDL stretching each piece whole and copying it.
    void Stretch(SDL_Texture* texture, const NinePieces& pieces, SDL_Point at);
    // Draws the recorded frame: the areas that differ from the last finished frame, or everything after
    // Invalidate(), on a target that does not keep its pixels, or when the size changed. Returns the areas drawn.
    const std::vector<SDL_Rect>& Finish();
    // The next frame is drawn whole (the target's pixels are new or were drawn over).
    void Invalidate() { previousValid = false; }
    // Draws the last finished frame again, whole: what that frame, drawn in part, must have left.
    void RedrawLastWhole();

    // Gives the texture a new version: its pixels are about to change (or it is about to be destroyed).
    void Changed(SDL_Texture* texture);
    // The areas the last finished frame drew.
    const std::vector<SDL_Rect>& Drawn() const { return drawn; }
    // Pixels held for drawing stretched pictures.
    std::int64_t StretchPixelsHeld() const;

private:
    void Add(Command command);
    // Draws the commands [from, to) that touch the area, on the background unless from is past the start.
    void Replay(const SDL_Rect& area, bool wholeScreen, std::size_t from, std::size_t to);
    // Draws the commands recorded since the last such call over the whole screen.
    void DrawSoFar();
    // Runs draw, then sets the renderer's and the drawn textures' tints and blending back as they were.
    template <class Draw>
    void KeepingSceneState(std::size_t from, std::size_t to, Draw draw);
    // Draws the command inside clipTo (its own clip, or the area being drawn again).
    void Issue(const Command& command, const std::optional<SDL_Rect>& clipTo);
    void IssueStretch(const Command& command, const std::optional<SDL_Rect>& clipTo);

    SDL_Renderer* renderer;
    bool keepsPixels = false;
    bool previousValid = false;
    std::uintptr_t nextVersion = 0;
    std::optional<SDL_Rect> clip;
    // Commands of the current frame already drawn (a texture changed after they used it).
    std::size_t drawnSoFar = 0;
    bool drawingWhole = false;
    Frame current;
    Frame previous;
    std::vector<SDL_Rect> drawn;
    std::unique_ptr<StretchBands> bands;
};

} // namespace eng
