// The asset-bundle pack reader, and a lookup of every asset a pack claims to hold.
#include "engine/assets/AssetBundle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto bundle = eng::AssetBundle::FromBytes(bytes, error)) {
        for (const std::string& name : bundle->AssetNames()) {
            if (auto asset = bundle->Find(name)) {
                bundle->Find(name, asset->type);
            }
        }
    }
    eng::AssetBundle::Checksum(bytes);
    return 0;
}
