#include "engine/ui/UiLayout.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

LayoutGroup* EnabledGroup(const Object& o)
{
    for (LayoutGroup* g : o.GetComponents<LayoutGroup>()) {
        if (g->Enabled()) {
            return g;
        }
    }
    return nullptr;
}

Rect Normalised(Vec2 origin, Vec2 scale, const Rect& local)
{
    float x0 = origin.x + scale.x * local.x, x1 = origin.x + scale.x * (local.x + local.width);
    float y0 = origin.y + scale.y * local.y, y1 = origin.y + scale.y * (local.y + local.height);
    return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

} // namespace

void UiLayout::Run(const std::vector<Canvas*>& canvases, Vec2 screenSize, const Projector& projector)
{
    nextSync.clear();
    canvasRects.clear();
    frames.clear();
    contexts.clear();
    for (Canvas* c : canvases) {
        // Nested canvases are laid out as part of their parent's tree (they may still sort on their own).
        bool nested = false;
        for (Object* o = c->GetObject().Parent(); o && !nested; o = o->Parent()) {
            auto* above = o->GetComponent<Canvas>();
            nested = above && above->Enabled();
        }
        if (!nested) {
            LayOutCanvas(*c, screenSize, projector);
        }
    }
    // Entries of objects that were not laid out (destroyed) are dropped.
    sync.swap(nextSync);
}

void UiLayout::LayOutCanvas(Canvas& canvas, Vec2 screenSize, const Projector& projector)
{
    Object& root = canvas.GetObject();
    Context context{&canvas, 1, {}, screenSize, &projector};
    bool world = canvas.GetRenderMode() == Canvas::RenderMode::WorldSpace;
    if (world) {
        context.canvasSize = root.Rect().sizeDelta;
        context.scaleFactor = 1;
    } else {
        Vec2 ref = canvas.ReferenceResolution();
        float s = std::min(screenSize.x / ref.x, screenSize.y / ref.y);
        if (!(s > 0) || !std::isfinite(s)) {
            s = 1;
        }
        context.scaleFactor = s;
        context.canvasSize = {screenSize.x / s, screenSize.y / s};
    }
    canvas.scaleFactor = context.scaleFactor;
    canvas.size = context.canvasSize;

    Frame frame;
    Vec2 pivot = root.Rect().pivot;
    frame.origin = {context.canvasSize.x * pivot.x, context.canvasSize.y * pivot.y};
    frame.local = {-context.canvasSize.x * pivot.x, -context.canvasSize.y * pivot.y, context.canvasSize.x,
                   context.canvasSize.y};
    Rect canvasRect{0, 0, context.canvasSize.x, context.canvasSize.y};
    canvasRects[root.Id()] = canvasRect;
    frames[root.Id()] = frame;
    contexts[root.Id()] = context;
    root.Rect().screenRect = ToScreen(canvasRect, context);
    if (world && canvasRect.height > 0) {
        // Texts, slices and particles of a world canvas are drawn at the size the camera shows it, which
        // follows the screen's size and shape, not at one pixel a unit.
        canvas.scaleFactor = root.Rect().screenRect.height / canvasRect.height;
    }
    FitContent(root);
    if (LayoutGroup* g = EnabledGroup(root)) {
        g->Arrange(context.canvasSize);
    }
    LayOutChildren(root, frame, context);
}

void UiLayout::FitContent(Object& object)
{
    for (const auto& child : object.Children()) {
        FitContent(*child);
    }
    if (LayoutGroup* g = EnabledGroup(object); g && g->FitContent()) {
        float length = g->PreferredLength();
        if (g->GetAxis() == LayoutGroup::Axis::Vertical) {
            object.Rect().sizeDelta.y = length;
        } else {
            object.Rect().sizeDelta.x = length;
        }
    }
}

void UiLayout::LayOutChildren(Object& parent, const Frame& parentFrame, const Context& context)
{
    for (const auto& child : parent.Children()) {
        LayOutChild(*child, parentFrame, context);
    }
}

void UiLayout::LayOutChild(Object& child, const Frame& parentFrame, const Context& context)
{
    RectTransform& r = child.Rect();
    const Rect& pr = parentFrame.local;
    Vec2 aMin{pr.x + pr.width * r.anchorMin.x, pr.y + pr.height * r.anchorMin.y};
    Vec2 aMax{pr.x + pr.width * r.anchorMax.x, pr.y + pr.height * r.anchorMax.y};
    Vec2 base{aMin.x + (aMax.x - aMin.x) * r.pivot.x, aMin.y + (aMax.y - aMin.y) * r.pivot.y};

    // Keep the local position and the rect position in step (see the class comment).
    Vec3 local = child.LocalPosition();
    auto it = sync.find(child.Id());
    if (it != sync.end()) {
        Vec2 moved{local.x - it->second.local.x, local.y - it->second.local.y};
        if (moved.x != 0 || moved.y != 0) {
            r.anchoredPosition = r.anchoredPosition + moved;
        }
    } else if (local.x != 0 || local.y != 0) {
        r.anchoredPosition = {local.x - base.x, local.y - base.y};
    }
    Vec2 pivotPos = base + r.anchoredPosition;
    if (local.x != pivotPos.x || local.y != pivotPos.y) {
        child.SetLocalPosition({pivotPos.x, pivotPos.y, local.z});
    }
    nextSync[child.Id()] = {pivotPos, r.anchoredPosition};
    sync[child.Id()] = {pivotPos, r.anchoredPosition};

    Vec2 size{aMax.x - aMin.x + r.sizeDelta.x, aMax.y - aMin.y + r.sizeDelta.y};
    Vec3 s3 = child.LocalScale();
    Frame frame;
    frame.origin = {parentFrame.origin.x + parentFrame.scale.x * pivotPos.x,
                    parentFrame.origin.y + parentFrame.scale.y * pivotPos.y};
    frame.scale = {parentFrame.scale.x * s3.x, parentFrame.scale.y * s3.y};
    frame.local = {-size.x * r.pivot.x, -size.y * r.pivot.y, size.x, size.y};
    Rect canvasRect = Normalised(frame.origin, frame.scale, frame.local);
    canvasRects[child.Id()] = canvasRect;
    frames[child.Id()] = frame;
    contexts[child.Id()] = context;
    r.screenRect = ToScreen(canvasRect, context);
    if (auto* nested = child.GetComponent<Canvas>()) {
        nested->scaleFactor = context.scaleFactor;
        nested->size = size;
    }

    if (LayoutGroup* g = EnabledGroup(child)) {
        g->Arrange(size);
    }
    LayOutChildren(child, frame, context);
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
        for (int i = 0; i < 4; ++i) {
            float x = (i & 1) ? c.x + c.width : c.x;
            float y = (i & 2) ? c.y + c.height : c.y;
            auto p = (*context.projector)(root.TransformPoint({x - origin.x, y - origin.y, 0}));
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
    if (canvas.GetRenderMode() == Canvas::RenderMode::WorldSpace) {
        // No projector: a world canvas is shown like a screen one, fitted to the screen.
        s = std::min(context.screenSize.x / std::max(context.canvasSize.x, 1.0f),
                     context.screenSize.y / std::max(context.canvasSize.y, 1.0f));
    }
    float screenHeight = canvas.GetRenderMode() == Canvas::RenderMode::WorldSpace ? context.canvasSize.y * s
                                                                                  : context.screenSize.y;
    return {c.x * s, screenHeight - (c.y + c.height) * s, c.width * s, c.height * s};
}

void UiLayout::RunSubtree(Object& object, Vec2, const Projector&)
{
    Object* parent = object.Parent();
    if (!parent) {
        return;
    }
    auto f = frames.find(parent->Id());
    auto c = contexts.find(parent->Id());
    if (f == frames.end() || c == contexts.end()) {
        return; // not under a laid-out canvas yet; the next pass places it
    }
    Frame parentFrame = f->second;
    Context context = c->second;
    FitContent(*parent);
    if (LayoutGroup* g = EnabledGroup(*parent)) {
        g->Arrange({parentFrame.local.width, parentFrame.local.height});
    }
    LayOutChild(object, parentFrame, context);
}

std::optional<Rect> UiLayout::CanvasRect(const Object& object) const
{
    auto it = canvasRects.find(object.Id());
    if (it == canvasRects.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace eng
