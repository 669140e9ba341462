#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class Object;

// A scroll view: its content moves inside its viewport (which clips it) when the player drags, along the
// enabled axes. Clamped movement keeps the content covering the viewport; Unrestricted lets it go
// anywhere (endless strips move it themselves).
//
// The drag steps are virtual so that a derived view can rebase a drag (OnEndDrag then OnBeginDrag with the
// same event) after moving the content itself. With pageSnap, releasing a horizontal drag glides the
// content to the nearest page: a page is one viewport width, the pages are the content's active children.
class ScrollRect : public Component {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    UiEvent<Vec2> onValueChanged;

    Object* Content() const { return content.Get(); }
    void SetContent(Object* value) { content = Ref<Object>(value); }
    // The clipping rectangle's object: the viewport, or this object when none is set.
    Object* Viewport() const;
    bool Horizontal() const { return horizontal; }
    void SetHorizontal(bool value) { horizontal = value; }
    bool Vertical() const { return vertical; }
    void SetVertical(bool value) { vertical = value; }
    MovementType GetMovementType() const { return movementType; }
    void SetMovementType(MovementType value) { movementType = value; }
    bool IsDragging() const { return dragging; }

    // 0 = content's left edge at the viewport's left, 1 = right edges aligned.
    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    // 1 = content's top at the viewport's top (the start of a list), 0 = bottoms aligned.
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    void StopMovement();

    // --- page snapping ---
    bool PageSnap() const { return pageSnap; }
    void SetPageSnap(bool value) { pageSnap = value; }
    int PageCount() const;
    int CurrentPage() const;
    // Glides to a page (clamped to the pages there are).
    void GoToPage(int page);

    // The screen rectangle that clips the content (the viewport's).
    Rect ClipRect() const;

    virtual void OnBeginDrag(const PointerEventData& event);
    virtual void OnDrag(const PointerEventData& event);
    virtual void OnEndDrag(const PointerEventData& event);

    void OnFrame() override;
    void ReadProperties(Properties& properties) override;

protected:
    // Moves the content by a delta in canvas units (x right, y up), keeping it in bounds when clamped.
    void MoveContent(Vec2 canvasDelta);

private:
    float CanvasScale() const;
    // The content's and viewport's rectangles in canvas units (x right, y up), from the last layout.
    bool Bounds(Rect& contentRect, Rect& viewRect) const;
    void Clamp();

    Ref<Object> content;
    Ref<Object> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool pageSnap = false;
    bool dragging = false;
    Vec2 dragStartPointer{};
    Vec2 dragStartContent{};
    int targetPage = -1;
};

} // namespace eng
