/*
 * Adds up frame time and logs a numbered line for each full interval passed.
 */
#include "engine/core/TickLogger.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

ENG_REGISTER_COMPONENT(TickLogger);

void TickLogger::ReadProperties(Properties& properties)
{
    properties.Read("text", text);
    properties.Read("interval", interval);
    // At zero the loop in OnFrame would never end.
    if (interval <= 0) {
        throw Properties::Error("property 'interval' must be above 0");
    }
}

void TickLogger::OnFrame()
{
    elapsed += Time::DeltaTime();
    // A long frame catches up: 2.5 at interval 1 logs twice and keeps 0.5. The small tolerance
    // absorbs rounding in the sum.
    while (elapsed + 1e-9 >= interval) {
        elapsed -= interval;
        Log::Info(text + " " + std::to_string(++count));
    }
}

} // namespace eng
