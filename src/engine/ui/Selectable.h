#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

// The base of the controls the player can use (buttons, toggles, sliders, input fields): interactable,
// and the pointer state the renderer shows (normal, highlighted, pressed, disabled).
//
// UiSystem calls the pointer steps on the control found by hit testing: OnPointerDown/OnPointerUp on the
// control the pointer went down on, OnPointerClick when it is released over the same control, and
// OnPointerEnter/OnPointerExit as the pointer moves over and off it.
class Selectable : public Component {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool Interactable() const { return interactable; }
    // Turning it off during a press also withdraws that press's click.
    void SetInteractable(bool value);
    // Interactable itself, and no canvas group above forbids it.
    bool IsInteractable() const;
    // Active, enabled and interactable: what a click needs.
    bool IsUsable() const { return IsActiveAndEnabled() && IsInteractable(); }
    State CurrentState() const;
    bool IsPressed() const { return pressed; }
    // The running (or just released) press was interrupted: the control was hidden or made
    // non-interactable while held, so its release must not click, even when it is usable again by then.
    bool PressInterrupted() const { return pressInterrupted; }
    // Withdraws the click of the running press (UiSystem, when it sees the control unusable mid-press).
    void InterruptPress();

    virtual void OnPointerDown(const PointerEventData& event);
    virtual void OnPointerUp(const PointerEventData& event);
    virtual void OnPointerEnter(const PointerEventData& event);
    virtual void OnPointerExit(const PointerEventData& event);
    virtual void OnPointerClick(const PointerEventData& event) { (void)event; }

    void OnHide() override;
    void ReadProperties(Properties& properties) override;

private:
    bool interactable = true;
    bool pressed = false;
    bool pressInterrupted = false;
    bool hovered = false;
};

} // namespace eng
