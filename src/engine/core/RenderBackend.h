#pragma once

#include "engine/core/Math.h"

#include <filesystem>
#include <string>

namespace eng {

class App;
class Input;

// What the App needs from a window: events turned into input, the screen size, drawing a frame and
// writing it as a picture. The headless twin is NullRenderBackend.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual std::string Name() const = 0;
    // The frame's input step: feeds window events (pointer, keys, text, back) into input.
    virtual void PollEvents(Input& input) = 0;
    // True once the window was closed.
    virtual bool QuitRequested() const { return false; }
    // The drawing surface in pixels.
    virtual Vec2 ScreenSize() const = 0;
    // The frame's render step: draws the world's active canvases and cameras.
    virtual void Render(App& app) = 0;
    // Writes the last rendered frame as a PNG; false (with a logged reason) when it cannot.
    virtual bool Snapshot(const std::filesystem::path& pngFile) = 0;
};

} // namespace eng
