/*
 * Remembers the last request and logs only when it changes, so repeating one stays silent.
 */
#include "engine/platform/ScreenAwake.h"

#include "engine/core/Log.h"

namespace eng {

void ScreenAwake::SetKeepAwake(bool keepAwake)
{
    if (keepAwake == keptAwake) {
        return;
    }
    keptAwake = keepAwake;
    Log::Info(keepAwake ? "Platform: screen kept awake" : "Platform: screen may sleep");
}

} // namespace eng
