/*
 * Maps a pointer event type to its UiEvent, so that adding listeners and raising events share one
 * choice.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/assets/ComponentRegistry.h"

namespace eng {

ENG_REGISTER_COMPONENT(EventTrigger);

UiEvent<const PointerEventData&>& EventTrigger::Event(Type type)
{
    switch (type) {
    case Type::PointerDown: return onPointerDown;
    case Type::PointerUp: return onPointerUp;
    case Type::PointerEnter: return onPointerEnter;
    case Type::PointerExit: return onPointerExit;
    case Type::PointerClick: break;
    }
    // Stands outside the switch so that every path returns an event: PointerClick and any unlisted
    // value end here.
    return onPointerClick;
}

int EventTrigger::AddListener(Type type, std::function<void(const PointerEventData&)> listener)
{
    return Event(type).AddListener(std::move(listener));
}

} // namespace eng
