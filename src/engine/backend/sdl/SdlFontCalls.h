#pragma once

#include "engine/platform/SharedLibrary.h"

#include <SDL_ttf.h>

namespace eng {

// The SDL2_ttf functions that text and drawings are painted with, from the library opened with the font
// cache, which is made with the first drawing target: a headless run that never draws loads neither it nor
// the font engine and text shaper it needs.
struct SdlFontCalls {
    SdlFontCalls()
    {
        library.Bind(Init, "TTF_Init");
        library.Bind(Quit, "TTF_Quit");
        library.Bind(OpenFont, "TTF_OpenFont");
        library.Bind(CloseFont, "TTF_CloseFont");
        library.Bind(SetFontOutline, "TTF_SetFontOutline");
        library.Bind(RenderUTF8Blended, "TTF_RenderUTF8_Blended");
        library.Bind(SizeUTF8, "TTF_SizeUTF8");
        library.Bind(FontLineSkip, "TTF_FontLineSkip");
        library.Bind(FontAscent, "TTF_FontAscent");
    }
    SdlFontCalls(const SdlFontCalls&) = delete;
    SdlFontCalls& operator=(const SdlFontCalls&) = delete;

    SharedLibrary library{"libSDL2_ttf-2.0.so.0"};
    decltype(&TTF_Init) Init = nullptr;
    decltype(&TTF_Quit) Quit = nullptr;
    decltype(&TTF_OpenFont) OpenFont = nullptr;
    decltype(&TTF_CloseFont) CloseFont = nullptr;
    decltype(&TTF_SetFontOutline) SetFontOutline = nullptr;
    decltype(&TTF_RenderUTF8_Blended) RenderUTF8Blended = nullptr;
    decltype(&TTF_SizeUTF8) SizeUTF8 = nullptr;
    decltype(&TTF_FontLineSkip) FontLineSkip = nullptr;
    decltype(&TTF_FontAscent) FontAscent = nullptr;
};

} // namespace eng
