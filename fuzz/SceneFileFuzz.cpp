// The scene and prefab file reader, with every component type of the game registered.
#include "engine/assets/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        eng::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    std::string error;
    eng::SceneLoader::BuildSceneText(std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz", error);
    return 0;
}
