/*
 * Logs an error naming the requested file and returns false, writing no picture.
 */
#include "engine/core/NullRenderBackend.h"

#include "engine/core/Log.h"

namespace eng {

bool NullRenderBackend::Snapshot(const std::filesystem::path& pngFile)
{
    Log::Error("Snapshot " + pngFile.string() + " needs the SDL backend");
    return false;
}

} // namespace eng
