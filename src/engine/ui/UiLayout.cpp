/*
 * Turns anchors, pivots and offsets into canvas and screen rectangles, redoing just the branches
 * that are marked. Run walks the scene roots down to the canvases. For such a tree Resolve first
 * goes bottom-up, settling which nodes are dirty and fitting groups to their content; LayOutBranch
 * then goes top-down, placing children in their parent's frame. Results and the inputs they came
 * from stay in the object's LayoutNode, where the next pass compares against them. RunSubtree
 * places one branch at once, using the frame its parent already has.
 */
#include "engine/ui/UiLayout.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {

namespace {

// Returns the first enabled component of the type, passing over disabled ones, or null.
template <class T>
T* EnabledOn(const Object& o)
{
    for (const auto& c : o.Components()) {
        if (auto* typed = dynamic_cast<T*>(c.get()); typed && typed->Enabled()) {
            return typed;
        }
    }
    return nullptr;
}

// A negative scale swaps the edges: origin 100, scale -1 and a local span of 0 to 50 run from 100
// to 50, giving x 50 and width 50.
Rect Normalised(Vec2 origin, Vec2 scale, const Rect& local)
{
    float x0 = origin.x + scale.x * local.x, x1 = origin.x + scale.x * (local.x + local.width);
    float y0 = origin.y + scale.y * local.y, y1 = origin.y + scale.y * (local.y + local.height);
    return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

// dirty asks for a new layout, touched for a comparison with the last one, and below says that a
// descendant is marked.
bool Marked(const LayoutNode& n)
{
    return n.dirty || n.touched || n.below;
}

bool SameRect(const RectTransform& a, const RectTransform& b)
{
    return a.anchorMin == b.anchorMin && a.anchorMax == b.anchorMax && a.pivot == b.pivot &&
           a.anchoredPosition == b.anchoredPosition && a.sizeDelta == b.sizeDelta && a.screenRect == b.screenRect;
}

// The canvas whose tree lays out this object: the lowest canvas at or above it with no enabled canvas
// above it. Null when the object is under no canvas.
Canvas* LayoutRootOf(const Object& object)
{
    Canvas* root = nullptr;
    bool enabledAbove = false;
    // From the top down; the chain is short and this runs only for an immediate rebuild.
    std::vector<const Object*> chain;
    for (const Object* o = &object; o; o = o->Parent()) {
        chain.push_back(o);
    }
    // With a disabled canvas A above an enabled B above C, root goes from A to B and stays there,
    // since B is enabled when C is reached.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (auto* c = (*it)->GetComponent<Canvas>()) {
            if (!enabledAbove) {
                root = c;
            }
            enabledAbove = enabledAbove || c->Enabled();
        }
    }
    return root;
}

} // namespace

const LayoutNode& UiLayout::KnownComponents(Object& object)
{
    LayoutNode& n = object.layoutNode;
    // Caches which components exist, not whether they are enabled; EnabledGroupOn looks that up
    // afresh on each call.
    if (!n.componentsKnown) {
        n.canvas = object.GetComponent<Canvas>();
        n.hasLayoutGroup = object.GetComponent<LayoutGroup>() != nullptr;
        n.componentsKnown = true;
    }
    return n;
}

Canvas* UiLayout::CanvasOn(Object& object)
{
    return static_cast<Canvas*>(KnownComponents(object).canvas);
}

LayoutGroup* UiLayout::EnabledGroupOn(Object& object)
{
    return KnownComponents(object).hasLayoutGroup ? EnabledOn<LayoutGroup>(object) : nullptr;
}

void UiLayout::Run(const SceneManager& scenes, Vec2 screenSize, const Projector& projector)
{
    laidOut = 0;
    // A new screen size alters canvas scales and sizes, so marks are ignored and the trees are
    // laid out whole.
    bool all = everything || !(screenSize == screen);
    everything = false;
    screen = screenSize;
    for (const Scene* scene : {&scenes.PersistentScene(), &scenes.ActiveScene()}) {
        for (const auto& root : scene->Roots()) {
            if (all || Marked(root->layoutNode)) {
                VisitOutsideCanvas(*root, all, projector);
            }
        }
    }
}

void UiLayout::VisitOutsideCanvas(Object& object, bool forget, const Projector& projector)
{
    if (auto* canvas = CanvasOn(object)) {
        LayOutTree(object, *canvas, forget, projector);
        return;
    }
    LayoutNode& n = object.layoutNode;
    // Moved, shown, hidden or stripped of its canvas: what is below is no longer laid out (until it is under
    // a canvas again, when it is laid out as if for the first time).
    forget = forget || n.dirty;
    // Marks are cleared before going down, after dirty has been folded into forget.
    n.dirty = n.touched = n.below = false;
    if (forget) {
        // Without seen, a later layout takes a non-zero local position as a starting position
        // instead of a move; without placed, CanvasRect reports nothing.
        n.seen = n.placed = false;
    }
    for (const auto& child : object.Children()) {
        if (forget || Marked(child->layoutNode)) {
            VisitOutsideCanvas(*child, forget, projector);
        }
    }
}

void UiLayout::LayOutTree(Object& root, Canvas& canvas, bool all, const Projector& projector)
{
    Context context{&canvas, 1, {}, screen, &projector, false};
    bool world = canvas.GetRenderMode() == Canvas::RenderMode::WorldSpace;
    if (world) {
        context.canvasSize = root.rect.sizeDelta;
        context.scaleFactor = 1;
    } else {
        Vec2 ref = canvas.ReferenceResolution();
        // The smaller ratio makes the reference area fit both ways: a 2000 x 1000 screen with
        // reference 800 x 500 gives min(2.5, 2) = 2 and a canvas of 1000 x 500.
        float s = std::min(screen.x / ref.x, screen.y / ref.y);
        // A zero or invalid size can give 0, infinity or NaN; written as !(s > 0), the test
        // catches NaN as well.
        if (!(s > 0) || !std::isfinite(s)) {
            s = 1;
        }
        context.scaleFactor = s;
        context.canvasSize = {screen.x / s, screen.y / s};
    }
    LayoutNode& n = root.layoutNode;
    // A world canvas keeps the scale it is shown at (below), not the context's.
    all = all || !n.placed || (!world && canvas.scaleFactor != context.scaleFactor) ||
          !(canvas.size == context.canvasSize) || (world && projector);
    // Has to run before placement, because fitting changes sizeDelta and may make the root itself
    // dirty, which the next line picks up.
    Resolve(root, all, canvas.Enabled());
    context.all = all || n.dirty;

    n.below = false;
    if (context.all) {
        canvas.scaleFactor = context.scaleFactor;
        canvas.size = context.canvasSize;
        n.dirty = n.touched = false;
        Vec2 pivot = root.rect.pivot;
        // The frame is centred on the pivot: a 1000 x 500 canvas with pivot 0.5, 0.5 has origin
        // (500, 250) and a local rect from (-500, -250), while canvasRect starts at 0, 0.
        n.origin = {context.canvasSize.x * pivot.x, context.canvasSize.y * pivot.y};
        n.scale = {1, 1};
        n.local = {-context.canvasSize.x * pivot.x, -context.canvasSize.y * pivot.y, context.canvasSize.x,
                   context.canvasSize.y};
        n.canvasRect = {0, 0, context.canvasSize.x, context.canvasSize.y};
        n.placed = true;
        root.rect.screenRect = ToScreen(n.canvasRect, context);
        if (world && n.canvasRect.height > 0) {
            // Texts, slices and particles of a world canvas are drawn at the size the camera shows it, which
            // follows the screen's size and shape, not at one pixel a unit.
            canvas.scaleFactor = root.rect.screenRect.height / n.canvasRect.height;
        }
        if (LayoutGroup* g = EnabledGroupOn(root)) {
            g->Arrange(context.canvasSize);
        }
        // Records the inputs used, so that a later touch which changes nothing is recognised in
        // Resolve.
        n.syncLocal = {root.localPosition.x, root.localPosition.y};
        n.laidRect = root.rect;
        n.laidScale = {root.localScale.x, root.localScale.y};
        ++laidOut;
    }
    // Visited even when the root itself is unchanged, since a mark may lie further down; unmarked
    // branches return at once.
    for (const auto& child : root.Children()) {
        LayOutBranch(*child, n, context, context.all, canvas.Enabled());
    }
    if (world && projector) {
        // Seen through a camera that may move: laid out again in the next pass.
        root.MarkLayoutDirty();
    }
}

// Settles the marks of a branch, children first, so that a change deep inside climbs through the
// enclosing layout groups. It stops climbing at a parent without an enabled group, whose own size
// does not depend on its children here.
void UiLayout::Resolve(Object& object, bool all, bool canvasAbove)
{
    LayoutNode& n = object.layoutNode;
    if (!all && !Marked(n)) {
        return;
    }
    LayoutGroup* group = EnabledGroupOn(object);
    for (const auto& child : object.Children()) {
        if (!all && !Marked(child->layoutNode)) {
            continue;
        }
        auto* canvas = CanvasOn(*child);
        if (canvas && !canvasAbove) {
            continue; // the root of a tree of its own
        }
        Resolve(*child, all, canvasAbove || (canvas && canvas->Enabled()));
        // A changed child changes its group's arrangement and fitted size.
        if (group && child->layoutNode.dirty) {
            n.dirty = true;
        }
    }
    // A touched object becomes dirty only if its rect, local x and y or scale differ from those
    // last laid out. The comparison is exact, without tolerance.
    if (n.touched && !n.dirty) {
        n.dirty = !SameRect(object.rect, n.laidRect) || object.localPosition.x != n.syncLocal.x ||
                  object.localPosition.y != n.syncLocal.y || object.localScale.x != n.laidScale.x ||
                  object.localScale.y != n.laidScale.y;
    }
    n.touched = false;
    n.dirty = n.dirty || all;
    // By now the children have their fitted sizes, which this object's group measures.
    if (n.dirty) {
        FitContent(object, group);
    }
}

void UiLayout::FitContent(Object& object, LayoutGroup* group)
{
    if (group && group->FitContent()) {
        float length = group->PreferredLength();
        // Only the size along the group's axis is replaced; the other keeps its value.
        if (group->GetAxis() == LayoutGroup::Axis::Vertical) {
            object.rect.sizeDelta.y = length;
        } else {
            object.rect.sizeDelta.x = length;
        }
    }
}

void UiLayout::FitContentSubtree(Object& object)
{
    // Inner groups are fitted before the outer ones that contain them. Marks are not consulted, as
    // an immediate rebuild cannot rely on Resolve having run.
    for (const auto& child : object.Children()) {
        FitContentSubtree(*child);
    }
    FitContent(object, EnabledOn<LayoutGroup>(object));
}

// Lays out a marked object and goes down to its children; returns whether code had moved the
// object through its local position. An object that merely has marks below keeps its stored frame,
// and that frame serves as the parent frame for its children.
bool UiLayout::LayOutBranch(Object& object, const LayoutNode& parentNode, const Context& context, bool parentMoved,
                            bool canvasAbove)
{
    LayoutNode& n = object.layoutNode;
    bool now = parentMoved || context.all || n.dirty;
    if (!now && !n.below) {
        return false;
    }
    auto* canvas = CanvasOn(object);
    // With no enabled canvas above, this canvas scales and sizes itself as the root of its own
    // tree.
    if (canvas && !canvasAbove) {
        LayOutTree(object, *canvas, context.all, *context.projector);
        return false;
    }
    // Cleared before the children are visited, so a mark made during their layout remains for the
    // next pass.
    n.below = false;
    bool childrenMove = false;
    bool movedByCode = false;
    bool arranged = false;
    if (now) {
        n.dirty = n.touched = false;
        childrenMove = LayOutOne(object, parentNode, context, movedByCode, arranged);
    }
    bool displaced = false;
    canvasAbove = canvasAbove || (canvas && canvas->Enabled());
    for (const auto& child : object.Children()) {
        // The call stands left of || so that it runs for the remaining children even after one was
        // displaced.
        displaced = LayOutBranch(*child, n, context, childrenMove, canvasAbove) || displaced;
    }
    if (arranged && displaced) {
        // Code moved a child away from where the group puts it: the group puts it back in the next pass.
        object.MarkLayoutDirty();
    }
    return movedByCode;
}

bool UiLayout::LayOutOne(Object& child, const LayoutNode& parentNode, const Context& context, bool& movedByCode,
                         bool& arranged)
{
    RectTransform& r = child.rect;
    LayoutNode& n = child.layoutNode;
    const Rect& pr = parentNode.local;
    // Anchors are fractions of the parent's rect, which is measured from the parent's pivot: in a
    // parent from -100 with width 200, anchor 0.75 lies at 50.
    Vec2 aMin{pr.x + pr.width * r.anchorMin.x, pr.y + pr.height * r.anchorMin.y};
    Vec2 aMax{pr.x + pr.width * r.anchorMax.x, pr.y + pr.height * r.anchorMax.y};
    // The point anchoredPosition counts from: the pivot's share of the way between the two
    // anchors.
    Vec2 base{aMin.x + (aMax.x - aMin.x) * r.pivot.x, aMin.y + (aMax.y - aMin.y) * r.pivot.y};

    // Keep the local position and the rect position in step (see the class comment).
    Vec3 local = child.localPosition;
    movedByCode = false;
    // A difference from the position last written means code moved the object. With syncLocal.x 10
    // and localPosition.x now 25, anchoredPosition.x grows by 15, so the move survives later
    // changes of the parent.
    if (n.seen) {
        Vec2 moved{local.x - n.syncLocal.x, local.y - n.syncLocal.y};
        if (moved.x != 0 || moved.y != 0) {
            r.anchoredPosition = r.anchoredPosition + moved;
            movedByCode = true;
        }
    } else if (local.x != 0 || local.y != 0) {
        // On first sight a non-zero local position wins over the anchored one: local x 30 with
        // base 10 gives anchoredPosition.x 20.
        r.anchoredPosition = {local.x - base.x, local.y - base.y};
        movedByCode = true;
    }
    Vec2 pivotPos = base + r.anchoredPosition;
    // Writes the result back for code that reads localPosition; z is not part of the layout and is
    // kept.
    if (local.x != pivotPos.x || local.y != pivotPos.y) {
        child.localPosition = {pivotPos.x, pivotPos.y, local.z};
    }
    n.seen = true;
    n.syncLocal = pivotPos;

    // sizeDelta is added to the span between the anchors: anchors 0 and 1 in a parent 200 wide
    // with sizeDelta.x -20 give 180. Where the anchors coincide, it is the whole size.
    Vec2 size{aMax.x - aMin.x + r.sizeDelta.x, aMax.y - aMin.y + r.sizeDelta.y};
    Vec3 s3 = child.localScale;
    // The pivot in canvas units, through the parent's accumulated scale. Rotation plays no part in
    // these frames.
    Vec2 origin{parentNode.origin.x + parentNode.scale.x * pivotPos.x,
                parentNode.origin.y + parentNode.scale.y * pivotPos.y};
    Vec2 scale{parentNode.scale.x * s3.x, parentNode.scale.y * s3.y};
    Rect local2{-size.x * r.pivot.x, -size.y * r.pivot.y, size.x, size.y};
    // Compared before the stored frame is overwritten. If it is the same and no group rearranged
    // the children, unmarked children can keep their layout.
    bool frameChanged = !n.placed || !(n.origin == origin) || !(n.scale == scale) || !(n.local == local2);
    n.origin = origin;
    n.scale = scale;
    n.local = local2;
    n.canvasRect = Normalised(origin, scale, local2);
    n.placed = true;
    r.screenRect = ToScreen(n.canvasRect, context);
    // A nested canvas takes the scale of the tree it is in, and its size from its own rect.
    if (auto* nested = CanvasOn(child)) {
        nested->scaleFactor = context.scaleFactor;
        nested->size = size;
    }

    arranged = false;
    // Runs once the size is known and before LayOutBranch visits the children, which then use what
    // the group set.
    if (LayoutGroup* g = EnabledGroupOn(child)) {
        g->Arrange(size);
        arranged = true;
    }
    // Copied after the writes to anchoredPosition and screenRect above, because SameRect compares
    // those fields too.
    n.laidRect = r;
    n.laidScale = {s3.x, s3.y};
    ++laidOut;
    return frameChanged || arranged;
}

Rect UiLayout::ToScreen(const Rect& c, const Context& context) const
{
    const Canvas& canvas = *context.canvas;
    if (canvas.GetRenderMode() == Canvas::RenderMode::WorldSpace && context.projector && *context.projector) {
        // Canvas units around the canvas object's pivot, placed in the world by its transform.
        const Object& root = canvas.GetObject();
        Vec2 pivot = root.Rect().pivot;
        Vec2 origin{context.canvasSize.x * pivot.x, context.canvasSize.y * pivot.y};
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool any = false;
        // The two low bits of i pick the corner: 0 to 3 give left or right by bit 0, and y or y +
        // height by bit 1. The result is the box around the four projected points.
        for (int i = 0; i < 4; ++i) {
            float x = (i & 1) ? c.x + c.width : c.x;
            float y = (i & 2) ? c.y + c.height : c.y;
            auto p = (*context.projector)(root.TransformPoint({x - origin.x, y - origin.y, 0}));
            // One corner that cannot be projected makes the whole rect empty.
            if (!p) {
                return {};
            }
            if (!any) {
                minX = maxX = p->x;
                minY = maxY = p->y;
                any = true;
            } else {
                minX = std::min(minX, p->x);
                maxX = std::max(maxX, p->x);
                minY = std::min(minY, p->y);
                maxY = std::max(maxY, p->y);
            }
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
    float s = context.scaleFactor;
    // The lower bound of 1 keeps an empty canvas from causing a division by zero.
    if (canvas.GetRenderMode() == Canvas::RenderMode::WorldSpace) {
        // No projector: a world canvas is shown like a screen one, fitted to the screen.
        s = std::min(context.screenSize.x / std::max(context.canvasSize.x, 1.0f),
                     context.screenSize.y / std::max(context.canvasSize.y, 1.0f));
    }
    // A 400 x 100 world canvas on an 800 x 600 screen gets s = 2 and is 200 high, so it is
    // measured from 200 and sits at the top.
    float screenHeight = canvas.GetRenderMode() == Canvas::RenderMode::WorldSpace ? context.canvasSize.y * s
                                                                                  : context.screenSize.y;
    // Canvas y grows upwards and screen y downwards: at scale 2 on a screen 1000 high, a rect with
    // y 0 and height 50 has its top at 900.
    return {c.x * s, screenHeight - (c.y + c.height) * s, c.width * s, c.height * s};
}

void UiLayout::RunSubtree(Object& object, const Projector& projector)
{
    Object* parent = object.Parent();
    if (!parent || !parent->layoutNode.placed) {
        return; // not under a laid-out canvas yet; the next pass places it
    }
    Canvas* canvas = LayoutRootOf(*parent);
    if (!canvas) {
        return;
    }
    // Reuses the scale and size from the canvas's last layout; the final true forces the branch to
    // be redone whatever its marks say.
    Context context{canvas, canvas->scaleFactor, canvas->size, screen, &projector, true};
    // Starts at the parent, because the sizes of siblings decide where its group puts this object.
    FitContentSubtree(*parent);
    const LayoutNode& parentNode = parent->layoutNode;
    if (LayoutGroup* g = EnabledOn<LayoutGroup>(*parent)) {
        g->Arrange({parentNode.local.width, parentNode.local.height});
    }
    LayOutBranch(object, parentNode, context, true, true);
}

std::optional<Rect> UiLayout::CanvasRect(const Object& object) const
{
    // Reports nothing until a pass has placed the object, or after it has left its canvas and a
    // pass has noticed.
    if (!object.layoutNode.placed) {
        return std::nullopt;
    }
    return object.layoutNode.canvasRect;
}

} // namespace eng
