#pragma once

#include "engine/core/RenderBackend.h"

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace eng {

class FontCache;
class LazySdlImage;
class SceneDrawer;

// The SDL2 renderer: either a resizable window (mouse and touch as the pointer, Escape as the back key,
// typed text, minimise and restore as application pause and resume, vsync), or an offscreen surface drawn
// by SDL's software renderer, which needs no display at all.
//
// Offscreen, a frame is drawn only when it is asked for (Snapshot, DrawNow), or every frame after
// SetDrawEveryFrame(true); nothing is on screen to keep up to date.
class SdlRenderBackend : public RenderBackend {
public:
    // A window of about the given size (shrunk to fit the display, keeping its shape); null with error set
    // when no display or renderer is available.
    static std::unique_ptr<SdlRenderBackend> CreateWindowed(Vec2 size, const std::string& title, std::string& error);
    // An offscreen surface of that size in pixels.
    static std::unique_ptr<SdlRenderBackend> CreateOffscreen(Vec2 size, std::string& error);
    // The same, with the surface, its renderer and the fonts made when a frame is first drawn (most headless
    // runs never draw one).
    static std::unique_ptr<SdlRenderBackend> CreateOffscreenWhenDrawn(Vec2 size);

    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    std::string Name() const override { return window ? "sdl-window" : "sdl-offscreen"; }
    void PollEvents(Input& input) override;
    bool QuitRequested() const override { return quit; }
    Vec2 ScreenSize() const override;
    void Render(App& app) override;
    bool Snapshot(const std::filesystem::path& pngFile) override;
    // Writes the target's pixels as the last drawn frame left them, without drawing.
    bool SaveShown(const std::filesystem::path& pngFile);

    bool IsWindowed() const { return window != nullptr; }
    void SetDrawEveryFrame(bool value) { drawEveryFrame = value; }
    // Draws the running world now into the target (offscreen: the surface; windowed: the back buffer): what
    // changed since the last drawn frame, where the target keeps its pixels. False when nothing needed drawing.
    bool DrawNow(App& app);
    // The drawing target's pixels after the last draw (offscreen only; null windowed).
    SDL_Surface* Surface() const { return surface; }
    SceneDrawer& Drawer();
    // Moves the window's pointer to a point (screen pixels) and queues a left press and release there, as
    // the window system would deliver them; they are read at the next PollEvents. Windowed only.
    bool SimulateClick(Vec2 screenPoint);

private:
    SdlRenderBackend();
    bool InitCommon(std::string& error);
    bool MakeOffscreenTarget(std::string& error);
    // Whether there is something to draw into, making the offscreen one now if it is still to be made.
    bool HasTarget();
    Vec2 PointerScale() const;

    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    int offscreenWidth = 0;
    int offscreenHeight = 0;
    std::unique_ptr<FontCache> fonts;
    std::unique_ptr<SceneDrawer> drawer;
    bool videoInit = false;
    bool quit = false;
    bool drawEveryFrame = false;
    bool drawnOnce = false;
    bool minimised = false;
    // The window was uncovered: what it shows must be handed to it again, changed or not.
    bool presentPending = false;
    std::unique_ptr<LazySdlImage> pictureFiles;
};

} // namespace eng
