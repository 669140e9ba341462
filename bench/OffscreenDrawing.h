#pragma once

// Frames drawn offscreen with the software renderer, for a benchmark that times drawn frames beside headless
// ones. Only a benchmark that draws includes it: it links the SDL backend.

#include "engine/backend/sdl/SdlRenderBackend.h"
#include "engine/core/App.h"
#include "engine/core/RenderBackend.h"

#include <memory>
#include <string>

class OffscreenDrawing {
public:
    // Not drawn, or when no renderer can be made (`problem` says why): frames are only stepped.
    OffscreenDrawing(bool drawn, eng::Vec2 size)
    {
        if (!drawn) {
            return;
        }
        made = eng::SdlRenderBackend::CreateOffscreen(size, problem);
        renderer = made.get();
        if (renderer == nullptr && problem.empty()) {
            problem = "no offscreen renderer";
        }
    }

    // The renderer, for the app that is to own it (null when not drawn); frames are drawn through `renderer`.
    std::unique_ptr<eng::RenderBackend> Renderer() { return std::move(made); }

    // One frame of `app`, drawn when there is a renderer.
    void Step(eng::App& app)
    {
        app.Step();
        if (renderer != nullptr) {
            renderer->DrawNow(app);
        }
    }

    // Owned by the app once handed over.
    eng::SdlRenderBackend* renderer = nullptr;
    std::string problem;

private:
    std::unique_ptr<eng::SdlRenderBackend> made;
};
