#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class Object;

// A value between a minimum and a maximum chosen by dragging a handle; with wholeNumbers the value is
// rounded to an integer. Every change of the value (from the pointer or from SetValue) raises
// onValueChanged with the new value; a value set outside the range is clamped to it.
//
// The fill rect and the handle rect (when set) get their anchors moved to the value, so the layout puts
// them where the renderer draws them.
class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UiEvent<float> onValueChanged;

    float Value() const { return value; }
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    // 0 to 1 over the range.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    float MinValue() const { return minValue; }
    void SetMinValue(float v);
    float MaxValue() const { return maxValue; }
    void SetMaxValue(float v);
    bool WholeNumbers() const { return wholeNumbers; }
    void SetWholeNumbers(bool v);
    Direction GetDirection() const { return direction; }
    void SetDirection(Direction d) { direction = d; UpdateVisuals(); }
    Object* FillRect() const { return fillRect.Get(); }
    Object* HandleRect() const { return handleRect.Get(); }

    void OnPointerDown(const PointerEventData& event) override;
    // Drag steps from UiSystem: the value follows the pointer along the slider.
    void OnDrag(const PointerEventData& event);

    void OnCreate() override;
    void ReadProperties(Properties& properties) override;

private:
    void Set(float newValue, bool notify);
    float ClampValue(float v) const;
    void SetFromPointer(Vec2 screenPosition);
    void UpdateVisuals();

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    Direction direction = Direction::LeftToRight;
    Ref<Object> fillRect;
    Ref<Object> handleRect;
};

} // namespace eng
