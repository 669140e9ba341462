#pragma once

#include "engine/core/Math.h"

#include <functional>
#include <optional>

namespace eng {

class Canvas;
class LayoutGroup;
class Object;
class SceneManager;
struct LayoutNode;

// The layout pass of the UI: computes the rects under every canvas and keeps an object's local position and
// its rect position in step. A pass lays out only what changed since the previous one (see LayoutNode for
// how objects mark themselves): a frame in which nothing moved lays out nothing, and a moved object is laid
// out with what depends on it (its subtree where its frame changed, its layout group's siblings). Inactive
// objects are laid out like active ones when they change, so they are in place when shown.
//
// Frames: rect data (anchors, pivot, anchoredPosition, sizeDelta) is in canvas units inside the parent's
// rect, x right, y up. An object's local position (x, y) under a canvas is its pivot's offset from its
// parent's pivot in canvas units, so world positions of UI objects (chip flights, movers) are canvas
// units and move the rect when set. Each layout of an object: when code changed the local position since
// the object's previous layout, the rect position follows it; otherwise the local position is recomputed
// from the rect. An object laid out for the first time (or again after it was outside every canvas) keeps a
// non-zero local position (placed by code) and otherwise takes the rect's. The z of the local position is
// never touched. Rotation is not applied to rects.
//
// A canvas is laid out in full when it is new, its own rect or settings changed, the screen size changed,
// or it is a world-space canvas seen through the projector (the camera may have moved).
class UiLayout {
public:
    // World point -> screen pixels, for world-space canvases (nullopt: behind the camera).
    using Projector = std::function<std::optional<Vec2>(Vec3 world)>;

    // Lays out what changed in the trees of the running world (the persistent and the active scene) for a
    // screen of that size.
    void Run(const SceneManager& scenes, Vec2 screenSize, const Projector& projector);
    // Lays out one subtree at once, whatever changed (its canvas must have been laid out before).
    void RunSubtree(Object& object, const Projector& projector);
    // The next pass lays out every canvas in full.
    void InvalidateAll() { everything = true; }

    // The object's rectangle in its canvas's units (x right, y up from the canvas's bottom-left), from the
    // last layout; nullopt for an object not laid out under a canvas.
    std::optional<Rect> CanvasRect(const Object& object) const;
    // How many objects the last pass laid out.
    int LaidOutCount() const { return laidOut; }

private:
    struct Context {
        Canvas* canvas;
        float scaleFactor;
        Vec2 canvasSize;
        Vec2 screenSize;
        const Projector* projector;
        bool all; // lay out every object of the tree
    };

    void VisitOutsideCanvas(Object& object, bool forget, const Projector& projector);
    void LayOutTree(Object& root, Canvas& canvas, bool all, const Projector& projector);
    static void Resolve(Object& object, bool all, bool canvasAbove);
    // Lays out what changed in a subtree; true when code had moved the object itself.
    bool LayOutBranch(Object& object, const LayoutNode& parentNode, const Context& context, bool parentMoved,
                      bool canvasAbove);
    // Lays out one object in its parent's frame; true when its children must be laid out too (its frame
    // changed or its layout group arranged them).
    bool LayOutOne(Object& object, const LayoutNode& parentNode, const Context& context, bool& movedByCode,
                   bool& arranged);
    static void FitContent(Object& object, LayoutGroup* group);
    static void FitContentSubtree(Object& object);
    // The object's canvas (the first, as GetComponent finds it) and its first enabled layout group, looked
    // up again only after its components changed: a pass asks for both of every object it visits.
    static const LayoutNode& KnownComponents(Object& object);
    static Canvas* CanvasOn(Object& object);
    static LayoutGroup* EnabledGroupOn(Object& object);
    Rect ToScreen(const Rect& canvasRect, const Context& context) const;

    Vec2 screen{};
    bool everything = true;
    int laidOut = 0;
};

} // namespace eng
