#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// The root of a UI tree: everything below it is laid out in canvas units and drawn and hit-tested in its
// sort order.
//
// A screen-space canvas scales its reference resolution to fit the screen (the whole reference area stays
// visible; the other axis grows) and fills the screen. A world-space canvas is a rectangle of its own
// size (its rect's size) placed in the world by its object's transform; its screen rects come from the
// world projector that the renderer gives UiSystem (without one it is laid out like a screen-space one).
// Overlay (screen-space) canvases are drawn above world-space ones; within each kind, a higher sortOrder
// is drawn later, that is on top; equal orders keep the order in which the canvases were found.
// A canvas below another canvas is part of it unless it sets overrideSorting.
class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpace, WorldSpace };
    static constexpr float ReferenceWidth = 1920;
    static constexpr float ReferenceHeight = 1080;

    RenderMode GetRenderMode() const { return renderMode; }
    void SetRenderMode(RenderMode mode)
    {
        renderMode = mode;
        MarkLayoutDirty();
    }
    int SortOrder() const { return sortOrder; }
    void SetSortOrder(int order) { sortOrder = order; }
    bool OverrideSorting() const { return overrideSorting; }
    void SetOverrideSorting(bool value)
    {
        overrideSorting = value;
        MarkLayoutDirty();
    }
    Vec2 ReferenceResolution() const { return referenceResolution; }
    void SetReferenceResolution(Vec2 value)
    {
        referenceResolution = value;
        MarkLayoutDirty();
    }

    // True when no canvas above it (or it overrides sorting): it is a drawing group of its own.
    bool IsRootCanvas() const;

    // --- filled by the layout pass ---
    // Screen pixels per canvas unit.
    float ScaleFactor() const { return scaleFactor; }
    // The canvas area in canvas units.
    Vec2 Size() const { return size; }

    void OnCreate() override;
    void ReadProperties(Properties& properties) override;

private:
    friend class UiLayout;

    RenderMode renderMode = RenderMode::ScreenSpace;
    int sortOrder = 0;
    bool overrideSorting = false;
    Vec2 referenceResolution{ReferenceWidth, ReferenceHeight};
    float scaleFactor = 1;
    Vec2 size{ReferenceWidth, ReferenceHeight};
};

} // namespace eng
