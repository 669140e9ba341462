/*
 * Sends pointer clicks and calls from code through one usability check before onClick is raised.
 */
#include "engine/ui/Button.h"

#include "engine/assets/ComponentRegistry.h"

namespace eng {

ENG_REGISTER_COMPONENT(Button);

bool Button::Press()
{
    if (!IsUsable()) {
        return false;
    }
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(const PointerEventData&)
{
    Press();
}

} // namespace eng
