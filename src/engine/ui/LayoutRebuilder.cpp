/*
 * Passes an immediate layout request to the current UiSystem; without one, nothing happens.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/ui/UiSystem.h"

namespace eng {

void LayoutRebuilder::ForceRebuildLayoutImmediate(Object& object)
{
    if (UiSystem* ui = UiSystem::Current()) {
        ui->RebuildLayout(object);
    }
}

} // namespace eng
