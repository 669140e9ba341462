/*
 * Holds SDL2_mixer's functions as pointers looked up by name at run time, so calls through them
 * need no link-time reference to the mixer. The types come from SDL_mixer.h through decltype,
 * which keeps the calls checked by the compiler. SdlAudio tests library.Ok() before its first call
 * through the table.
 */
#pragma once

#include "engine/platform/SharedLibrary.h"

#include <SDL_mixer.h>

namespace eng {

// The SDL2_mixer functions the sound output calls, from the library opened when sound starts: the mixer and
// its music decoders (MIDI synthesis, module players, Ogg, Opus, FLAC, MP3) are then loaded only by runs with
// sound.
struct SdlMixerCalls {
    // The compiler cannot compare a name string with the pointer beside it, so each pair has to be
    // matched by hand when an entry is added.
    SdlMixerCalls()
    {
        library.Bind(OpenAudio, "Mix_OpenAudio");
        library.Bind(CloseAudio, "Mix_CloseAudio");
        library.Bind(AllocateChannels, "Mix_AllocateChannels");
        library.Bind(ReserveChannels, "Mix_ReserveChannels");
        // The name must be an exported function; a mixer that offers it only as a header macro
        // does not fit this table.
        library.Bind(LoadWAV, "Mix_LoadWAV");
        library.Bind(LoadMUS, "Mix_LoadMUS");
        library.Bind(FreeChunk, "Mix_FreeChunk");
        library.Bind(FreeMusic, "Mix_FreeMusic");
        library.Bind(PlayChannel, "Mix_PlayChannel");
        library.Bind(Playing, "Mix_Playing");
        library.Bind(HaltChannel, "Mix_HaltChannel");
        library.Bind(Pause, "Mix_Pause");
        library.Bind(Resume, "Mix_Resume");
        library.Bind(PlayMusic, "Mix_PlayMusic");
        library.Bind(PlayingMusic, "Mix_PlayingMusic");
        library.Bind(HaltMusic, "Mix_HaltMusic");
        library.Bind(PauseMusic, "Mix_PauseMusic");
        library.Bind(ResumeMusic, "Mix_ResumeMusic");
        library.Bind(VolumeMusic, "Mix_VolumeMusic");
    }

    // Member initialisers run before the constructor body, so the library is opened and the
    // pointers are null by the time Bind fills them.
    SharedLibrary library{"libSDL2_mixer-2.0.so.0"};
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_ReserveChannels) ReserveChannels = nullptr;
    decltype(&Mix_LoadWAV) LoadWAV = nullptr;
    decltype(&Mix_LoadMUS) LoadMUS = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Pause) Pause = nullptr;
    decltype(&Mix_Resume) Resume = nullptr;
    decltype(&Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&Mix_PauseMusic) PauseMusic = nullptr;
    decltype(&Mix_ResumeMusic) ResumeMusic = nullptr;
    decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;
};

} // namespace eng
