#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiEvent.h"

#include <functional>

namespace eng {

// Pointer callbacks on any UI object (a button that must react to being held): UiSystem raises them on
// the nearest object with a trigger at or above what the pointer hits. They fire whether or not a control
// on the object is interactable.
class EventTrigger : public Component {
public:
    enum class Type { PointerDown, PointerUp, PointerEnter, PointerExit, PointerClick };

    UiEvent<const PointerEventData&> onPointerDown;
    UiEvent<const PointerEventData&> onPointerUp;
    UiEvent<const PointerEventData&> onPointerEnter;
    UiEvent<const PointerEventData&> onPointerExit;
    UiEvent<const PointerEventData&> onPointerClick;

    UiEvent<const PointerEventData&>& Event(Type type);
    int AddListener(Type type, std::function<void(const PointerEventData&)> listener);
    void Raise(Type type, const PointerEventData& event) { Event(type).Invoke(event); }
};

} // namespace eng
