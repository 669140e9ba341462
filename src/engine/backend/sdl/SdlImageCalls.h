#pragma once

#include "engine/platform/SharedLibrary.h"
#include "engine/core/Log.h"

#include <SDL_image.h>

#include <memory>
#include <mutex>

namespace eng {

// The SDL2_image functions the game calls (reading PNG sprites and downloaded pictures, writing snapshots),
// from the library opened when the first picture file is read or written: the image formats (JPEG, TIFF,
// WebP and what they need) are loaded only by runs that read or write a picture file.
struct SdlImageCalls {
    SdlImageCalls()
    {
        library.Bind(Init, "IMG_Init");
        library.Bind(Load, "IMG_Load");
        library.Bind(LoadRW, "IMG_Load_RW");
        library.Bind(SavePNG, "IMG_SavePNG");
        if (!library.Ok()) {
            Log::Warning("Picture files unavailable: " + library.Error());
            return;
        }
        const int flags = IMG_INIT_PNG;
        if ((Init(flags) & flags) != flags) {
            Log::Warning(std::string("PNG support incomplete: ") + IMG_GetError());
        }
    }
    SdlImageCalls(const SdlImageCalls&) = delete;
    SdlImageCalls& operator=(const SdlImageCalls&) = delete;

    bool Ok() const { return library.Ok(); }

    SharedLibrary library{"libSDL2_image-2.0.so.0"};
    decltype(&IMG_Init) Init = nullptr;
    decltype(&IMG_Load) Load = nullptr;
    decltype(&IMG_Load_RW) LoadRW = nullptr;
    decltype(&IMG_SavePNG) SavePNG = nullptr;
};

// The calls, opened at the first Get() from whichever thread asks first.
class LazySdlImage {
public:
    const SdlImageCalls& Get() const
    {
        std::call_once(once, [this] { calls = std::make_unique<SdlImageCalls>(); });
        return *calls;
    }

private:
    mutable std::once_flag once;
    mutable std::unique_ptr<SdlImageCalls> calls;
};

} // namespace eng
