/*
 * Tracks pointer presses and hovering for a control and derives its drawn state on demand. Losing
 * interactability mid-press leaves pressed set but marks the click as withdrawn; that mark
 * outlasts the release and is cleared by the next pointer down.
 */
#include "engine/ui/Selectable.h"

#include "engine/assets/Properties.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"

namespace eng {

bool Selectable::IsInteractable() const
{
    return interactable && CanvasGroup::InteractableAt(GetObject());
}

Selectable::State Selectable::CurrentState() const
{
    // Order is priority: disabled hides a press, and a press hides the hover.
    if (!IsInteractable()) {
        return State::Disabled;
    }
    if (pressed) {
        return State::Pressed;
    }
    return hovered ? State::Highlighted : State::Normal;
}

void Selectable::SetInteractable(bool value)
{
    if (!value) {
        InterruptPress();
    }
    interactable = value;
}

void Selectable::InterruptPress()
{
    if (pressed) {
        pressInterrupted = true;
    }
}

void Selectable::OnPointerDown(const PointerEventData&)
{
    pressInterrupted = false;
    if (IsInteractable()) {
        pressed = true;
    }
}

void Selectable::OnPointerUp(const PointerEventData&)
{
    pressed = false;
}

void Selectable::OnPointerEnter(const PointerEventData&)
{
    hovered = true;
}

void Selectable::OnPointerExit(const PointerEventData&)
{
    hovered = false;
}

void Selectable::OnHide()
{
    // Must come before pressed is cleared, because InterruptPress does nothing without a running
    // press.
    InterruptPress();
    pressed = false;
    hovered = false;
}

void Selectable::ReadProperties(Properties& properties)
{
    properties.Read("interactable", interactable);
}

} // namespace eng
