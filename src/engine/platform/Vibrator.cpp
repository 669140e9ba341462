/*
 * Raises the counter before logging, so Count includes the current request.
 */
#include "engine/platform/Vibrator.h"

#include "engine/core/Log.h"

namespace eng {

void Vibrator::Vibrate()
{
    ++count;
    Log::Info("Platform: vibrate");
}

} // namespace eng
