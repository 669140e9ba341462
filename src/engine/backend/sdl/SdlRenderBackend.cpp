/*
 * Creates a window or an in-memory surface to draw on, feeds SDL events to Input, has a
 * SceneDrawer draw the App, and presents or saves the result. A windowed backend is complete when
 * created, while an offscreen one may hold just a size until something needs a target. Drawing
 * goes through DrawNow, and presentPending makes the next Render present even when the drawer
 * reports no change. The minimised flag pairs each pause with one resume and keeps a hidden window
 * from being drawn.
 */
#include "engine/backend/sdl/SdlRenderBackend.h"

#include "engine/audio/AudioSystem.h"
#include "engine/backend/sdl/FontCache.h"
#include "engine/backend/sdl/SceneDrawer.h"
#include "engine/backend/sdl/SdlImageCalls.h"
#include "engine/core/App.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Letters and digits are mapped by their distance from the first one, so Key must list A to Z and
// Num0 to Num9 without gaps and in order: SDLK_d is 3 after SDLK_a and gives the third key after
// Key::A. Keys not listed become Unknown.
Input::Key KeyOf(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<Input::Key>(static_cast<int>(Input::Key::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<Input::Key>(static_cast<int>(Input::Key::Num0) + (key - SDLK_0));
    }
    switch (key) {
    case SDLK_ESCAPE: return Input::Key::Escape;
    case SDLK_AC_BACK: return Input::Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Input::Key::Return;
    case SDLK_BACKSPACE: return Input::Key::Backspace;
    case SDLK_DELETE: return Input::Key::Delete;
    case SDLK_TAB: return Input::Key::Tab;
    case SDLK_SPACE: return Input::Key::Space;
    case SDLK_LEFT: return Input::Key::Left;
    case SDLK_RIGHT: return Input::Key::Right;
    case SDLK_UP: return Input::Key::Up;
    case SDLK_DOWN: return Input::Key::Down;
    case SDLK_HOME: return Input::Key::Home;
    case SDLK_END: return Input::Key::End;
    default: return Input::Key::Unknown;
    }
}

// Whether the window's display renders OpenGL on a graphics card. An X server without direct rendering
// (Xvfb, a remote display) leaves OpenGL to Mesa's software rasteriser, which maps a compiler into the
// process (about 90 MB more than SDL's own software renderer) and draws our pictures no better. libX11 is
// already loaded by SDL's X11 video driver; it is looked up at run time so that the build does not link it.
bool DirectRendering(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL reads the version to know which layout of the structure the caller was built with, so it
    // is filled in before the query.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11) {
        return true;
    }
    using QueryExtension = int (*)(void*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(x11, "XQueryExtension"));
    // Stays true when the function is not found, so that an accelerated renderer is at least
    // tried.
    bool direct = true;
    if (query) {
        int opcode = 0, event = 0, error = 0;
        void* display = static_cast<void*>(info.info.x11.display);
        // Either extension is enough; the second is asked for only when the first is absent.
        direct = query(display, "DRI3", &opcode, &event, &error) != 0 || query(display, "DRI2", &opcode, &event, &error) != 0;
    }
    // Gives back only the reference taken above; SDL's video driver keeps its own.
    SDL_UnloadObject(x11);
    return direct;
}

// Freezes the App and the sound together; the sound is switched even when no App is current.
void Pause(bool paused)
{
    if (App* app = App::Current()) {
        app->SetPaused(paused);
    }
    AudioSystem::Current().SetPaused(paused);
}

} // namespace

// The last step of both ways of making a target. It also catches a renderer that failed to be
// created, so callers pass theirs on unchecked.
bool SdlRenderBackend::InitCommon(std::string& error)
{
    if (!renderer) {
        error = std::string("no renderer: ") + SDL_GetError();
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    fonts = std::make_unique<FontCache>();
    drawer = std::make_unique<SceneDrawer>(renderer, *fonts);
    return true;
}

// Makes the target at once, so that a failure reaches the caller here rather than at the first
// drawing.
std::unique_ptr<SdlRenderBackend> SdlRenderBackend::CreateOffscreen(Vec2 size, std::string& error)
{
    std::unique_ptr<SdlRenderBackend> backend = CreateOffscreenWhenDrawn(size);
    if (!backend->MakeOffscreenTarget(error)) {
        return nullptr;
    }
    return backend;
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::CreateOffscreenWhenDrawn(Vec2 size)
{
    std::unique_ptr<SdlRenderBackend> backend(new SdlRenderBackend());
    // Bounds the surface on both ends: a size of 0 becomes 16 and 10000 becomes 8192.
    backend->offscreenWidth = std::clamp(static_cast<int>(size.x), 16, 8192);
    backend->offscreenHeight = std::clamp(static_cast<int>(size.y), 16, 8192);
    return backend;
}

bool SdlRenderBackend::MakeOffscreenTarget(std::string& error)
{
    if (renderer) {
        return true;
    }
    // Smooth scaling. Textures take the hint when they are created, so it is set before there is a
    // renderer to create them.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    surface = SDL_CreateRGBSurfaceWithFormat(0, offscreenWidth, offscreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        error = std::string("no offscreen surface: ") + SDL_GetError();
        return false;
    }
    // Draws directly into the surface's pixels, which is why SaveShown can use the surface without
    // reading anything back.
    renderer = SDL_CreateSoftwareRenderer(surface);
    return InitCommon(error);
}

bool SdlRenderBackend::HasTarget()
{
    // A backend with a window answers for the renderer it has and never falls back to an offscreen
    // one.
    if (renderer || window) {
        return renderer != nullptr;
    }
    std::string error;
    if (!MakeOffscreenTarget(error)) {
        Log::Error("Cannot make the offscreen renderer (" + error + ")");
        return false;
    }
    return true;
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::CreateWindowed(Vec2 size, const std::string& title, std::string& error)
{
    std::unique_ptr<SdlRenderBackend> backend(new SdlRenderBackend());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // Recorded at once: the early returns below destroy the backend, and its destructor shuts down
    // only what was started.
    backend->videoInit = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Touches arrive as touches; the mouse events SDL would synthesise from them are ignored below.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Shrinks the window to fit within 92% of the usable area, keeping its proportions and
        // never enlarging it. For 1920x1080 on a usable 1366x728 the factors are 0.654 and 0.620;
        // the smaller one wins and gives 1190x669.
        float k = std::min({1.0f, 0.92f * static_cast<float>(usable.w) / size.x, 0.92f * static_cast<float>(usable.h) / size.y});
        w = static_cast<int>(size.x * k);
        h = static_cast<int>(size.y * k);
    }
    backend->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(w, 320),
                                       std::max(h, 180), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!backend->window) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    if (DirectRendering(backend->window)) {
        backend->renderer = SDL_CreateRenderer(backend->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    } else {
        Log::Info("No direct rendering on this display: drawing in software");
    }
    // Reached both when direct rendering is missing and when the accelerated renderer could not be
    // created.
    if (!backend->renderer) {
        // Straight into the window's own pixels: SDL would otherwise present them through OpenGL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        backend->renderer = SDL_CreateRenderer(backend->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!backend->InitCommon(error)) {
        return nullptr;
    }
    // Typed characters arrive as SDL_TEXTINPUT events only while text input is on; the destructor
    // turns it off.
    SDL_StartTextInput();
    return backend;
}

SdlRenderBackend::SdlRenderBackend()
    : pictureFiles(std::make_unique<LazySdlImage>())
{
}

// Takes things down in reverse order of use: the drawer holds the renderer's textures and refers
// to the fonts, the renderer draws into the surface or window, and the video subsystem carries the
// window.
SdlRenderBackend::~SdlRenderBackend()
{
    drawer.reset();
    fonts.reset();
    if (renderer) {
        SDL_DestroyRenderer(renderer);
    }
    if (surface) {
        SDL_FreeSurface(surface);
    }
    if (window) {
        SDL_StopTextInput();
        SDL_DestroyWindow(window);
    }
    if (videoInit) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

// The size in pixels, which on a high-density display is larger than the window's own units.
// Without a renderer it falls back to the surface, then to the size recorded for a target not made
// yet; a window whose output cannot be measured gets a fixed 1280x720.
Vec2 SdlRenderBackend::ScreenSize() const
{
    int w = 0, h = 0;
    if (renderer && SDL_GetRendererOutputSize(renderer, &w, &h) == 0) {
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    if (surface) {
        return {static_cast<float>(surface->w), static_cast<float>(surface->h)};
    }
    if (!window) {
        return {static_cast<float>(offscreenWidth), static_cast<float>(offscreenHeight)};
    }
    return {1280, 720};
}

// Pixels per window unit, as SDL reports the mouse in window units: an 800x450 window with
// 1600x900 pixels gives 2, so a click at (100, 50) lands on pixel (200, 100). The lower bound of 1
// avoids dividing by zero.
Vec2 SdlRenderBackend::PointerScale() const
{
    if (!window) {
        return {1, 1};
    }
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    Vec2 out = ScreenSize();
    return {out.x / static_cast<float>(std::max(1, ww)), out.y / static_cast<float>(std::max(1, wh))};
}

void SdlRenderBackend::PollEvents(Input& input)
{
    if (!window) {
        return;
    }
    // Measured once for the whole batch: a resize among these events affects pointer positions
    // from the next call on.
    Vec2 k = PointerScale();
    Vec2 screen = ScreenSize();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_MOUSEMOTION:
            // A touch is fed from its finger events below; taking its mouse copy too would report
            // it twice.
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                input.FeedPointerMove({static_cast<float>(e.motion.x) * k.x, static_cast<float>(e.motion.y) * k.y});
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                Vec2 p{static_cast<float>(e.button.x) * k.x, static_cast<float>(e.button.y) * k.y};
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    input.FeedPointerDown(p);
                } else {
                    input.FeedPointerUp(p);
                }
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Finger positions run from 0 to 1 across the window, so 0.5 on a screen 1280 pixels
            // wide gives 640.
            Vec2 p{e.tfinger.x * screen.x, e.tfinger.y * screen.y};
            if (e.type == SDL_FINGERDOWN) {
                input.FeedPointerDown(p);
            } else if (e.type == SDL_FINGERUP) {
                input.FeedPointerUp(p);
            } else {
                input.FeedPointerMove(p);
            }
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                // Holding the key down gives a single back action, although its repeats still
                // reach FeedKeyDown.
                if (!e.key.repeat) {
                    input.FeedBack();
                }
            }
            input.FeedKeyDown(KeyOf(e.key.keysym.sym));
            break;
        case SDL_KEYUP:
            input.FeedKeyUp(KeyOf(e.key.keysym.sym));
            break;
        case SDL_TEXTINPUT:
            input.FeedText(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            // Only the display lost the picture, so it is presented again without being redrawn.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                presentPending = true;
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
                       e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                       e.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
                // The window's pixels may be new: the next frame is drawn whole.
                if (drawer) {
                    drawer->Invalidate();
                }
                presentPending = true;
            }
            // Separate from the chain above because a restored or shown window needs both a full
            // redraw and a resume. Testing the flag ignores repeated events, such as SHOWN for a
            // window that was never minimised.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised) {
                minimised = true;
                Pause(true);
            } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) && minimised) {
                minimised = false;
                Pause(false);
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            // Shares the flag with the window events, so going to the background while already
            // minimised does not pause a second time.
            if (!minimised) {
                minimised = true;
                Pause(true);
            }
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (minimised) {
                minimised = false;
                Pause(false);
            }
            break;
        default:
            break;
        }
    }
}

SceneDrawer& SdlRenderBackend::Drawer()
{
    HasTarget();
    return *drawer;
}

bool SdlRenderBackend::DrawNow(App& app)
{
    if (!HasTarget()) {
        return false;
    }
    // The size is read anew for each drawing, so a resized window is laid out for its current
    // pixels.
    const bool drawn = drawer->Draw(app, ScreenSize());
    drawnOnce = true;
    return drawn;
}

void SdlRenderBackend::Render(App& app)
{
    if (window) {
        if (minimised) {
            return;
        }
        // A frame that draws nothing new leaves the window as it is. With vsync the present waits for the
        // display; App::WaitForNextFrame sleeps otherwise.
        if (DrawNow(app) || presentPending) {
            SDL_RenderPresent(renderer);
            presentPending = false;
        }
        return;
    }
    // Without a window nobody sees the frames, so they are drawn only on request; Snapshot draws
    // its own.
    if (drawEveryFrame) {
        DrawNow(app);
    }
}

bool SdlRenderBackend::Snapshot(const std::filesystem::path& pngFile)
{
    App* app = App::Current();
    if (!app) {
        Log::Error("Snapshot " + pngFile.string() + " failed: no running app");
        return false;
    }
    if (!HasTarget()) {
        Log::Error("Snapshot " + pngFile.string() + " failed: no renderer");
        return false;
    }
    // Drawn again, whole, so that the picture is the current frame, also after a window's present.
    drawer->Invalidate();
    DrawNow(*app);
    // The window's pixels were drawn over: handed to it again at the next frame.
    presentPending = window != nullptr;
    return SaveShown(pngFile);
}

// Writes what the target holds now and draws nothing itself; Snapshot draws the current frame
// before calling it.
bool SdlRenderBackend::SaveShown(const std::filesystem::path& pngFile)
{
    if (!renderer) {
        Log::Error("Snapshot " + pngFile.string() + " failed: nothing drawn");
        return false;
    }
    SDL_Surface* picture = nullptr;
    bool owned = false;
    // The offscreen surface belongs to the backend and is only borrowed. A window's pixels are
    // read into a temporary surface, which owned marks for freeing on each way out.
    if (surface) {
        picture = surface;
    } else {
        Vec2 size = ScreenSize();
        picture = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.x), static_cast<int>(size.y), 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
        owned = picture != nullptr;
        if (!picture || SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture->pixels, picture->pitch) != 0) {
            Log::Error("Snapshot " + pngFile.string() + " failed: " + SDL_GetError());
            if (owned) {
                SDL_FreeSurface(picture);
            }
            return false;
        }
    }
    // A directory that cannot be created is not reported here; the save that follows fails and is
    // logged instead.
    std::error_code ec;
    if (pngFile.has_parent_path()) {
        std::filesystem::create_directories(pngFile.parent_path(), ec);
    }
    // The picture is opaque: the alpha channel of the target means nothing.
    SDL_Surface* opaque = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGB24, 0);
    const SdlImageCalls& image = pictureFiles->Get();
    // The -1 covers a failed conversion and an unavailable library alike, so SavePNG is not called
    // through an unbound pointer.
    int result = opaque && image.Ok() ? image.SavePNG(opaque, pngFile.string().c_str()) : -1;
    if (opaque) {
        SDL_FreeSurface(opaque);
    }
    if (owned) {
        SDL_FreeSurface(picture);
    }
    if (result != 0) {
        Log::Error("Snapshot " + pngFile.string() + " failed: " + IMG_GetError());
        return false;
    }
    Log::Info("Snapshot written: " + pngFile.string());
    return true;
}

} // namespace eng

namespace eng {

// Queues a move, a press and a release that PollEvents later handles like real mouse input, so the
// click takes effect at the next poll and not during this call. Only a backend with a window can
// do this.
bool SdlRenderBackend::SimulateClick(Vec2 screenPoint)
{
    if (!window) {
        return false;
    }
    Vec2 k = PointerScale();
    // Undoes the scaling that PollEvents will apply: at a scale of 2, pixel (200, 100) is sent as
    // (100, 50) and comes back as (200, 100). Fractions are cut off, so the point may shift by
    // less than one window unit.
    int x = static_cast<int>(screenPoint.x / k.x), y = static_cast<int>(screenPoint.y / k.y);
    SDL_WarpMouseInWindow(window, x, y);
    Uint32 id = SDL_GetWindowID(window);
    // Zeroed, so the which field is 0 and PollEvents does not take the event for one made from a
    // touch.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = id;
    motion.motion.x = x;
    motion.motion.y = y;
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = id;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.clicks = 1;
    press.button.x = x;
    press.button.y = y;
    // Copied so that the release has the same button and position as the press.
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    release.button.state = SDL_RELEASED;
    // SDL_PushEvent gives 1 when queued, 0 when filtered out and a negative number on error, so a
    // filtered event still counts as success. The first error stops the remaining events from
    // being sent.
    return SDL_PushEvent(&motion) >= 0 && SDL_PushEvent(&press) >= 0 && SDL_PushEvent(&release) >= 0;
}

} // namespace eng
