/*
 * Moves a content object behind a viewport by changing its anchored position, from drags,
 * normalized positions or a glide to a page. Positions are judged from the rectangles of the last
 * layout, so each move is followed by RebuildLayout before the bounds are read again. OnBeginDrag,
 * OnDrag and OnEndDrag form one gesture; targetPage links its end, or GoToPage, to OnFrame, which
 * performs the glide.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EnumProperty.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace eng {

ENG_REGISTER_COMPONENT(ScrollRect);

namespace {

constexpr float kSnapSpeed = 10; // fraction of the remaining distance per second, as an exponential glide

} // namespace

Object* ScrollRect::Viewport() const
{
    Object* v = viewport.Get();
    return v ? v : &GetObject();
}

// This is in screen pixels, unlike the canvas units of Bounds, so the two must not be mixed.
Rect ScrollRect::ClipRect() const
{
    return Viewport()->Rect().screenRect;
}

// Falls back to 1 without a canvas or a positive factor, since OnDrag divides by it.
float ScrollRect::CanvasScale() const
{
    Canvas* c = GetObject().GetComponentInParent<Canvas>();
    return c && c->ScaleFactor() > 0 ? c->ScaleFactor() : 1;
}

// The outputs are written only on success; callers must not read them after false.
bool ScrollRect::Bounds(Rect& contentRect, Rect& viewRect) const
{
    UiSystem* ui = UiSystem::Current();
    Object* c = content.Get();
    if (!ui || !c) {
        return false;
    }
    auto cr = ui->Layout().CanvasRect(*c);
    auto vr = ui->Layout().CanvasRect(*Viewport());
    if (!cr || !vr) {
        return false;
    }
    contentRect = *cr;
    viewRect = *vr;
    return true;
}

// Movement on a disabled axis is dropped, and if nothing is left no event is raised.
void ScrollRect::MoveContent(Vec2 delta)
{
    Object* c = content.Get();
    if (!c) {
        return;
    }
    if (!horizontal) {
        delta.x = 0;
    }
    if (!vertical) {
        delta.y = 0;
    }
    if (delta.x == 0 && delta.y == 0) {
        return;
    }
    c->Rect().anchoredPosition = c->Rect().anchoredPosition + delta;
    if (UiSystem* ui = UiSystem::Current()) {
        ui->RebuildLayout(*c);
    }
    // The layout is rebuilt first so that Clamp sees the moved rectangle, and the event comes last
    // so that listeners get the corrected position.
    Clamp();
    onValueChanged.Invoke({HorizontalNormalizedPosition(), VerticalNormalizedPosition()});
}

void ScrollRect::Clamp()
{
    // Only Unrestricted skips the correction; the other two types are held to the bounds alike.
    if (movementType == MovementType::Unrestricted) {
        return;
    }
    Rect cr, vr;
    Object* c = content.Get();
    if (!c || !Bounds(cr, vr)) {
        return;
    }
    Vec2 fix{};
    // Along each axis: a content smaller than the view sticks to the view's start (left, top).
    if (cr.width <= vr.width) {
        fix.x = vr.x - cr.x;
    } else if (cr.x > vr.x) {
        fix.x = vr.x - cr.x;
    } else if (cr.x + cr.width < vr.x + vr.width) {
        // The content's right edge has come inside the view. With a view from 0 to 100 and content
        // 300 wide at -250, that edge is at 50, so the fix is 50.
        fix.x = (vr.x + vr.width) - (cr.x + cr.width);
    }
    // With y upwards the top edge is y plus height, and the top is where a list starts.
    float cTop = cr.y + cr.height, vTop = vr.y + vr.height;
    if (cr.height <= vr.height) {
        fix.y = vTop - cTop;
    } else if (cTop < vTop) {
        fix.y = vTop - cTop;
    } else if (cr.y > vr.y) {
        fix.y = vr.y - cr.y;
    }
    if (!horizontal) {
        fix.x = 0;
    }
    if (!vertical) {
        fix.y = 0;
    }
    if (fix.x != 0 || fix.y != 0) {
        c->Rect().anchoredPosition = c->Rect().anchoredPosition + fix;
        if (UiSystem* ui = UiSystem::Current()) {
            ui->RebuildLayout(*c);
        }
    }
}

float ScrollRect::HorizontalNormalizedPosition() const
{
    Rect cr, vr;
    if (!Bounds(cr, vr) || cr.width <= vr.width) {
        return 0;
    }
    // Content that overhangs the view by 200 and has moved 50 to the left gives 0.25. The early
    // return above also prevents a division by zero.
    return Clamp01((vr.x - cr.x) / (cr.width - vr.width));
}

// Places the content directly, without raising onValueChanged. Content no wider than the view has
// a range of 0 and is aligned left.
void ScrollRect::SetHorizontalNormalizedPosition(float value)
{
    Rect cr, vr;
    Object* c = content.Get();
    if (!c || !Bounds(cr, vr)) {
        return;
    }
    float range = std::max(0.0f, cr.width - vr.width);
    float wantedX = vr.x - Clamp01(value) * range;
    c->Rect().anchoredPosition.x += wantedX - cr.x;
    if (UiSystem* ui = UiSystem::Current()) {
        ui->RebuildLayout(*c);
    }
}

float ScrollRect::VerticalNormalizedPosition() const
{
    Rect cr, vr;
    // Content that fits counts as being at its start, which is 1 on this axis and 0 on the
    // horizontal one.
    if (!Bounds(cr, vr) || cr.height <= vr.height) {
        return 1;
    }
    float cTop = cr.y + cr.height, vTop = vr.y + vr.height;
    return Clamp01(1 - (cTop - vTop) / (cr.height - vr.height));
}

void ScrollRect::SetVerticalNormalizedPosition(float value)
{
    Rect cr, vr;
    Object* c = content.Get();
    if (!c || !Bounds(cr, vr)) {
        return;
    }
    float range = std::max(0.0f, cr.height - vr.height);
    // A value of 0.75 with a range of 200 puts the content's top 50 above the view's top.
    float wantedTop = vr.y + vr.height + (1 - Clamp01(value)) * range;
    c->Rect().anchoredPosition.y += wantedTop - (cr.y + cr.height);
    if (UiSystem* ui = UiSystem::Current()) {
        ui->RebuildLayout(*c);
    }
}

// Cancels a page glide where it stands; a drag in progress goes on.
void ScrollRect::StopMovement()
{
    targetPage = -1;
}

int ScrollRect::PageCount() const
{
    Object* c = content.Get();
    if (!c) {
        return 0;
    }
    int n = 0;
    for (const auto& child : c->Children()) {
        n += child->ActiveSelf() ? 1 : 0;
    }
    return n;
}

int ScrollRect::CurrentPage() const
{
    Rect cr, vr;
    int pages = PageCount();
    if (pages == 0 || !Bounds(cr, vr) || vr.width <= 0) {
        return 0;
    }
    // Rounds to the nearest page: a view 100 wide with content at -160 gives 1.6, so page 2,
    // counted from 0.
    int page = static_cast<int>(std::lround((vr.x - cr.x) / vr.width));
    return std::clamp(page, 0, pages - 1);
}

void ScrollRect::GoToPage(int page)
{
    int pages = PageCount();
    // A target of -1 means no glide. OnFrame does the moving.
    targetPage = pages == 0 ? -1 : std::clamp(page, 0, pages - 1);
}

void ScrollRect::OnBeginDrag(const PointerEventData& event)
{
    dragging = true;
    // Drops the old glide, so that it does not resume after the release.
    targetPage = -1;
    dragStartPointer = event.position;
    dragStartContent = content ? content->Rect().anchoredPosition : Vec2{};
}

void ScrollRect::OnDrag(const PointerEventData& event)
{
    Object* c = content.Get();
    if (!dragging || !c) {
        return;
    }
    float s = CanvasScale();
    // Screen y grows downwards, canvas y upwards.
    Vec2 moved{(event.position.x - dragStartPointer.x) / s, -(event.position.y - dragStartPointer.y) / s};
    // The target is measured from the start of the drag, not summed from steps. After pulling past
    // a limit, the pointer must come back by the same distance before the content moves again.
    Vec2 wanted = dragStartContent + moved;
    MoveContent(wanted - c->Rect().anchoredPosition);
}

void ScrollRect::OnEndDrag(const PointerEventData&)
{
    dragging = false;
    if (pageSnap && horizontal) {
        targetPage = CurrentPage();
    }
}

// Moves the content towards targetPage each frame. If the bounds are unavailable the target is
// kept, so the glide can continue later.
void ScrollRect::OnFrame()
{
    if (dragging || targetPage < 0) {
        return;
    }
    Rect cr, vr;
    Object* c = content.Get();
    if (!c || !Bounds(cr, vr)) {
        return;
    }
    float wantedX = vr.x - static_cast<float>(targetPage) * vr.width;
    float remaining = wantedX - cr.x;
    // The steps shrink with the distance, so the last half unit is covered at once to end exactly
    // on the page.
    if (std::fabs(remaining) < 0.5f) {
        c->Rect().anchoredPosition.x += remaining;
        targetPage = -1;
    } else {
        // At 1/60 s a remaining distance of 60 gives a step of 10. The cap of 1 prevents
        // overshooting on frames longer than 0.1 s.
        float step = remaining * std::min(1.0f, kSnapSpeed * Time::UnscaledDeltaTime());
        c->Rect().anchoredPosition.x += step;
    }
    if (UiSystem* ui = UiSystem::Current()) {
        ui->RebuildLayout(*c);
    }
    onValueChanged.Invoke({HorizontalNormalizedPosition(), VerticalNormalizedPosition()});
}

void ScrollRect::ReadProperties(Properties& properties)
{
    properties.Reference("content", content);
    properties.Reference("viewport", viewport);
    properties.Read("horizontal", horizontal);
    properties.Read("vertical", vertical);
    // The names follow the order of the MovementType enumerators.
    ReadEnumProperty(properties, "movementType", movementType, std::array{"Unrestricted", "Elastic", "Clamped"});
    properties.Read("pageSnap", pageSnap);
}

} // namespace eng
