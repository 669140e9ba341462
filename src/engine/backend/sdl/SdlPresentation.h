#pragma once

#include "engine/core/Math.h"

#include <memory>
#include <string>

namespace eng {

class App;
class AudioSystem;
class HttpPicture;
class SdlAudio;
class SdlPictureDecoder;
class SdlRenderBackend;

// Everything a run needs to be seen and heard, set up for one App: the SDL renderer (a window, or the
// offscreen surface for headless runs, which draws only for snapshots), the sound output (SDL2_mixer in a
// window, silent headless), the picture decoder and the HTTP picture downloader, each installed as the
// current one and stepped by the App's frame. Destroy it before the App.
class SdlPresentation {
public:
    struct Options {
        bool window = true;
        // The window's size before it is fitted to the display.
        Vec2 windowSize{1920, 1080};
        std::string title = "Casino";
        bool sound = true;
    };

    SdlPresentation(App& app, Options options);
    ~SdlPresentation();
    SdlPresentation(const SdlPresentation&) = delete;
    SdlPresentation& operator=(const SdlPresentation&) = delete;

    // False with Error() when the renderer could not be made (the App keeps its headless renderer).
    bool Ok() const { return ok; }
    const std::string& Error() const { return error; }
    SdlRenderBackend* Renderer() const { return renderer; }
    AudioSystem& Audio() const { return *audio; }
    HttpPicture& Pictures() const { return *pictures; }

private:
    struct Scopes;

    App& app;
    bool ok = false;
    std::string error;
    SdlRenderBackend* renderer = nullptr;
    std::unique_ptr<AudioSystem> audio;
    // A mixer that found no audio device, kept (silent) to the end of the run so that SDL's audio shutdown
    // does not delay the first frame.
    std::unique_ptr<SdlAudio> closedMixer;
    std::unique_ptr<SdlPictureDecoder> decoder;
    std::unique_ptr<HttpPicture> pictures;
    std::unique_ptr<Scopes> scopes;
};

} // namespace eng
