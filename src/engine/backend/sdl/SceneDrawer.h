#pragma once

#include "engine/backend/sdl/TextureCache.h"
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Color;
struct SDL_FRect;
struct SDL_Rect;

namespace eng {

class App;
class Camera;
class Canvas;
class DrawList;
class FontCache;
class Image;
class NineSliceCache;
class Object;
class QuadRenderer;
class ParticleEffect;
class TextPainter;
class TrailRenderer;

// Draws one frame of the running world with an SDL renderer: the UI canvases (images with fills, texts,
// controls' states, input carets, particles, trails) in canvas and sibling order with their clipping,
// interleaved with the 3D cameras' cubes and flat pictures. Holds the textures and text pieces of its renderer.
class SceneDrawer {
public:
    SceneDrawer(SDL_Renderer* renderer, FontCache& fonts);
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    // Lays out the UI for the screen size and draws the frame into the renderer's target: where the target
    // keeps its pixels, only what changed since the last frame. False when nothing needed drawing.
    bool Draw(App& app, Vec2 screenSize);
    // The next frame is drawn whole: the target's pixels are new, or were drawn over by someone else.
    void Invalidate();
    // Draws the last frame again, whole, from what it drew (no scene is drawn anew): what the frame, drawn in
    // part where it changed, must have left on the target.
    void RedrawLastWhole();

    TextureCache& Textures() { return *textures; }
    TextPainter& Texts() { return *texts; }
    // The screen areas the last frame drew.
    std::vector<Rect> LastDrawn() const;
    NineSliceCache& Slices() { return *slices; }
    // Pixels held for drawing pictures stretched where they are drawn (the bands of StretchBands).
    std::int64_t StretchPixelsHeld() const;
    // What the drawer keeps for the frames to come: sprite textures, compositions and text pieces.
    struct Held {
        std::size_t textures = 0;
        std::size_t compositions = 0;
        std::size_t texts = 0;
        bool operator==(const Held&) const = default;
    };
    Held Holding() const;

private:
    void Hook(App& app);
    void DrawCanvas(Canvas& canvas);
    void DrawObject(Object& object, float scale);
    void DrawImage(const Image& image, const Rect& rect, Color color, float angle, float scale);
    void DrawPicture(const Image& image, const Rect& rect, Color color, float angle, float scale, bool allowSlice);
    // A picture scaled or tinted, drawn from a composition at its shown size and tint (software renderer);
    // false when there is none yet.
    bool DrawComposed(const TextureCache::Entry& entry, const SDL_FRect& dst, Color color);
    void DrawFilled(const Image& image, const Rect& rect, Color color, float scale);
    void DrawParticles(const ParticleEffect& effect, const Object& object, float scale);
    void DrawTrail(const TrailRenderer& trail, const Object& object, float scale);
    void DrawCameras(float upToSortOrder, bool all);
    // The cubes and flat pictures a camera sees, farthest first.
    void DrawCubes(const Camera& camera);
    void DrawQuad(const QuadRenderer& quad, const std::array<Vec2, 4>& corners);
    // A texture (or plain colour without one) over a screen quadrilateral, clockwise from the top left.
    void DrawTexturedGrid(SDL_Texture* texture, const std::array<Vec2, 4>& corners, SDL_Color shade);
    // A world position under a canvas -> screen pixels, through the object's own rect.
    std::optional<Vec2> CanvasWorldToScreen(const Object& reference, Vec3 world, float scale) const;
    void SetClip(const std::optional<Rect>& clip);
    // The pixels of the target the current clip lets a picture touch.
    SDL_Rect Shown() const;

    SDL_Renderer* renderer;
    FontCache& fontCache;
    std::unique_ptr<DrawList> draws;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<TextPainter> texts;
    std::unique_ptr<NineSliceCache> slices;
    App* hooked = nullptr;
    Vec2 screen{};
    std::vector<Camera*> pendingCameras;
    std::optional<Rect> currentClip;
    // The scene loads done when the last frame was drawn.
    std::uint64_t scenesDrawn = 0;
};

} // namespace eng
