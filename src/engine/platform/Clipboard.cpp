/*
 * Replaces the held text and logs its length, counted in bytes.
 */
#include "engine/platform/Clipboard.h"

#include "engine/core/Log.h"

namespace eng {

void Clipboard::SetText(std::string_view value)
{
    text = value;
    Log::Info("Platform: clipboard holds " + std::to_string(text.size()) + " characters");
}

} // namespace eng
