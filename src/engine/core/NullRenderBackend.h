#pragma once

#include "engine/core/RenderBackend.h"

namespace eng {

// The headless renderer: no window, no drawing, a fixed screen size; snapshots are refused.
class NullRenderBackend : public RenderBackend {
public:
    explicit NullRenderBackend(Vec2 screenSize = {1280, 720}) : size(screenSize) {}

    std::string Name() const override { return "headless"; }
    void PollEvents(Input&) override {}
    Vec2 ScreenSize() const override { return size; }
    void SetScreenSize(Vec2 value) { size = value; }
    void Render(App&) override { ++framesRendered; }
    bool Snapshot(const std::filesystem::path& pngFile) override;
    long FramesRendered() const { return framesRendered; }

private:
    Vec2 size;
    long framesRendered = 0;
};

} // namespace eng
