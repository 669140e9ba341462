/*
 * Puts together the rendering, sound and picture downloading of one App. The render backend is
 * handed over to the App and only a plain pointer to it is kept, while the audio and the
 * downloader stay owned here and are tied to the App through Scopes. When the window fails, the
 * rest is still set up and only ok and error tell.
 */
#include "engine/backend/sdl/SdlPresentation.h"

#include "engine/audio/SilentAudio.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlPictureDecoder.h"
#include "engine/backend/sdl/SdlRenderBackend.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/platform/HttpPicture.h"
#include "engine/render/SpriteCatalog.h"
#include "engine/ui/UiSystem.h"

namespace eng {

struct SdlPresentation::Scopes {
    Scopes(AudioSystem& audio, HttpPicture& pictures, App& app)
        : audioScope(audio, &app)
        , picturesScope(pictures, &app)
    {
    }
    AudioSystem::Scope audioScope;
    HttpPicture::Scope picturesScope;
};

SdlPresentation::SdlPresentation(App& owner, Options options)
    : app(owner)
{
    std::unique_ptr<SdlRenderBackend> backend;
    if (options.window) {
        backend = SdlRenderBackend::CreateWindowed(options.windowSize, options.title, error);
        if (!backend) {
            error = "cannot open a window (" + error + ")";
        }
    } else {
        // Cannot fail at this point: the surface and renderer are made when first needed.
        backend = SdlRenderBackend::CreateOffscreenWhenDrawn(app.GetOptions().screenSize);
    }
    if (backend) {
        // Taken before the move, which leaves backend empty.
        renderer = backend.get();
        app.SetRenderBackend(std::move(backend));
        ok = true;
    }
    // Sprite sizes are known headless too, so layouts that size images to their pictures agree.
    SpriteCatalog::InstallSizeResolver(UiSystem::For(app));

    if (options.sound) {
        auto mixer = std::make_unique<SdlAudio>();
        if (mixer->Ok()) {
            audio = std::move(mixer);
        } else {
            closedMixer = std::move(mixer);
        }
    }
    if (!audio) {
        audio = std::make_unique<SilentAudio>();
    }
    decoder = std::make_unique<SdlPictureDecoder>();
    pictures = std::make_unique<HttpPicture>(*decoder);
    scopes = std::make_unique<Scopes>(*audio, *pictures, app);
}

SdlPresentation::~SdlPresentation()
{
    // The scopes were built on the two objects below, so they go first; the decoder, which the
    // downloader was built on, outlives it as a member.
    scopes.reset();
    pictures.reset();
    audio.reset();
}

} // namespace eng
