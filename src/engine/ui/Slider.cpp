/*
 * Keeps a number inside a range and mirrors it in the anchors of a fill and a handle. Pointer
 * positions become a 0 to 1 fraction of the slider's screen rect, then a value, and end in Set, as
 * the public setters for value, range and rounding do. Set clamps, stores, redraws and, if asked,
 * raises the event. Loading bypasses Set, so OnCreate clamps the stored value itself.
 */
#include "engine/ui/Slider.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Object.h"
#include "engine/ui/EnumProperty.h"

#include <algorithm>
#include <cmath>

namespace eng {

ENG_REGISTER_COMPONENT(Slider);

float Slider::ClampValue(float v) const
{
    // NaN would pass through std::clamp unchanged, so non-finite input falls back to minValue.
    if (!std::isfinite(v)) {
        v = minValue;
    }
    // The ends may be given in reverse, while std::clamp needs lo <= hi.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) {
        // With a range of 0 to 2.5, 2.5 rounds to 3, which is past the end, and becomes 2.
        v = std::round(v);
        // Rounding may step past a fractional end of the range.
        if (v > hi) v = std::floor(hi);
        if (v < lo) v = std::ceil(lo);
    }
    return v;
}

void Slider::Set(float newValue, bool notify)
{
    float v = ClampValue(newValue);
    // An unchanged value raises no event, but the range may have changed: value 1 moves from the
    // end to the middle when maxValue goes from 1 to 2.
    if (v == value) {
        UpdateVisuals();
        return;
    }
    value = v;
    UpdateVisuals();
    if (notify) {
        onValueChanged.Invoke(value);
    }
}

void Slider::SetValue(float newValue)
{
    Set(newValue, true);
}

void Slider::SetValueWithoutNotify(float newValue)
{
    Set(newValue, false);
}

float Slider::NormalizedValue() const
{
    if (maxValue == minValue) {
        return 0;
    }
    // Also holds for a reversed range: from 10 to 0, value 7.5 gives -2.5 / -10 = 0.25.
    return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t)
{
    SetValue(minValue + (maxValue - minValue) * Clamp01(t));
}

void Slider::SetMinValue(float v)
{
    minValue = v;
    Set(value, true);
}

void Slider::SetMaxValue(float v)
{
    maxValue = v;
    Set(value, true);
}

void Slider::SetWholeNumbers(bool v)
{
    wholeNumbers = v;
    Set(value, true);
}

void Slider::SetFromPointer(Vec2 p)
{
    const Rect& r = GetObject().Rect().screenRect;
    float t = 0;
    switch (direction) {
    case Direction::LeftToRight: t = r.width > 0 ? (p.x - r.x) / r.width : 0; break;
    case Direction::RightToLeft: t = r.width > 0 ? 1 - (p.x - r.x) / r.width : 0; break;
    // Screen y grows downwards, hence the inversion: in a rect at y 100 with height 200, a pointer
    // at 150 gives 0.75.
    case Direction::BottomToTop: t = r.height > 0 ? 1 - (p.y - r.y) / r.height : 0; break;
    case Direction::TopToBottom: t = r.height > 0 ? (p.y - r.y) / r.height : 0; break;
    }
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& event)
{
    Selectable::OnPointerDown(event);
    if (IsInteractable()) {
        SetFromPointer(event.position);
    }
}

void Slider::OnDrag(const PointerEventData& event)
{
    if (IsUsable()) {
        SetFromPointer(event.position);
    }
}

void Slider::UpdateVisuals()
{
    float t = NormalizedValue();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = horizontal ? 0 : 1;
    auto setAxis = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (Object* fill = fillRect.Get()) {
        RectTransform& r = fill->Rect();
        // The fill grows from the end where the value is minValue: reversed at t 0.25 it spans
        // 0.75 to 1. The other axis keeps its anchors.
        setAxis(r.anchorMin, reversed ? 1 - t : 0);
        setAxis(r.anchorMax, reversed ? 1 : t);
    }
    if (Object* handle = handleRect.Get()) {
        RectTransform& r = handle->Rect();
        float at = reversed ? 1 - t : t;
        setAxis(r.anchorMin, at);
        setAxis(r.anchorMax, at);
    }
}

void Slider::OnCreate()
{
    // Silent: no listener hears of this correction.
    value = ClampValue(value);
    UpdateVisuals();
}

void Slider::ReadProperties(Properties& properties)
{
    Selectable::ReadProperties(properties);
    properties.Read("minValue", minValue);
    properties.Read("maxValue", maxValue);
    properties.Read("wholeNumbers", wholeNumbers);
    properties.Read("value", value);
    ReadEnumProperty(properties, "direction", direction,
                     std::array{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
    properties.Reference("fillRect", fillRect);
    properties.Reference("handleRect", handleRect);
}

} // namespace eng
