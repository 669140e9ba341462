#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

// A push button: a click on it while it is usable raises onClick.
class Button : public Selectable {
public:
    UiEvent<> onClick;

    // Clicks the button as the player would; false (nothing raised) when it is not usable.
    bool Press();

    void OnPointerClick(const PointerEventData& event) override;
};

} // namespace eng
