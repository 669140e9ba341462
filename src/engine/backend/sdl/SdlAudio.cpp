/*
 * Plays music, one looping effect and short one-shots through a table of SDL2_mixer functions. The
 * constructor brings up SDL's audio subsystem, then the library, then the device, and sets open
 * only when all three succeeded; the playback calls check open before they touch the mixer. Loaded
 * clips stay in a map that owns them until destruction, so the raw pointers given to channels and
 * to pendingLoop remain valid. A delayed loop is only remembered by PlayLoop; Step counts it down
 * and starts it.
 */
#include "engine/backend/sdl/SdlAudio.h"

#include "engine/assets/Resources.h"
#include "engine/backend/sdl/SdlMixerCalls.h"
#include "engine/core/Log.h"

#include <SDL.h>

namespace eng {

namespace {

constexpr int kLoopChannel = 0;
constexpr int kChannels = 16;

} // namespace

// Frees its sound through the function table it refers to, so it has to go before that table and
// the device.
struct SdlAudio::Chunk {
    const SdlMixerCalls& mix;
    Mix_Chunk* chunk = nullptr;
    ~Chunk()
    {
        if (chunk) {
            mix.FreeChunk(chunk);
        }
    }
};

struct SdlAudio::Music {
    const SdlMixerCalls& mix;
    Mix_Music* music = nullptr;
    ~Music()
    {
        if (music) {
            mix.FreeMusic(music);
        }
    }
};

SdlAudio::SdlAudio()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Sound is off: ") + SDL_GetError());
        return;
    }
    subsystem = true;
    mix = std::make_unique<SdlMixerCalls>();
    if (!mix->library.Ok()) {
        Log::Warning("Sound is off: " + mix->library.Error());
        return;
    }
    if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // The subsystem stays up until this object goes: see the class comment.
        Log::Warning(std::string("Sound is off: ") + SDL_GetError());
        return;
    }
    mix->AllocateChannels(kChannels);
    // Channel 0 is never handed out for one-shots.
    mix->ReserveChannels(1);
    open = true;
}

SdlAudio::~SdlAudio()
{
    if (open) {
        mix->HaltMusic();
        mix->HaltChannel(-1);
        // Freed only after all channels have stopped reading them and before the device closes.
        music.reset();
        chunks.clear();
        mix->CloseAudio();
    }
    if (subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

SdlAudio::Chunk* SdlAudio::LoadChunk(std::string_view clipPath)
{
    if (auto it = chunks.find(clipPath); it != chunks.end()) {
        return it->second.get();
    }
    std::unique_ptr<Chunk> loaded;
    if (auto file = Resources::FindFile(clipPath, true)) {
        if (Mix_Chunk* c = mix->LoadWAV(file->string().c_str())) {
            // The temporary is copied into the heap object and then destroyed, so the pointer is
            // filled in afterwards; set earlier, the temporary's destructor would free the sound.
            loaded = std::make_unique<Chunk>(Chunk{*mix});
            loaded->chunk = c;
        }
    }
    Chunk* result = loaded.get();
    // A failed load is stored as null, so a missing clip is looked up on disk only once.
    chunks.emplace(std::string(clipPath), std::move(loaded));
    return result;
}

bool SdlAudio::PlayMusic(std::string_view clipPath)
{
    if (!open) {
        return false;
    }
    // Asking for the music already playing lets it run on instead of restarting it.
    if (music && musicPath == clipPath) {
        if (!mix->PlayingMusic()) {
            mix->PlayMusic(music->music, -1);
        }
        return true;
    }
    // The new file is loaded before the old music is touched: when it is missing or unreadable,
    // the old music plays on.
    auto file = Resources::FindFile(clipPath, true);
    Mix_Music* m = file ? mix->LoadMUS(file->string().c_str()) : nullptr;
    if (!m) {
        return false;
    }
    mix->HaltMusic();
    music = std::make_unique<Music>(Music{*mix});
    music->music = m;
    musicPath = std::string(clipPath);
    // Integer arithmetic: 128 * 3 / 5 gives 76.
    mix->VolumeMusic(MIX_MAX_VOLUME * 3 / 5);
    if (mix->PlayMusic(m, -1) != 0) {
        return false;
    }
    if (paused) {
        mix->PauseMusic();
    }
    return true;
}

void SdlAudio::StopMusic()
{
    if (open) {
        mix->HaltMusic();
    }
}

bool SdlAudio::IsMusicPlaying() const
{
    return open && mix->PlayingMusic() != 0;
}

bool SdlAudio::PlayLoop(std::string_view clipPath, double delaySeconds)
{
    if (!open) {
        return false;
    }
    Chunk* c = LoadChunk(clipPath);
    if (!c) {
        return false;
    }
    // The previous loop stops at once, even when the new one starts after a delay.
    mix->HaltChannel(kLoopChannel);
    pendingLoop = nullptr;
    loopDelay = 0;
    if (delaySeconds > 0) {
        pendingLoop = c;
        loopDelay = delaySeconds;
        return true;
    }
    mix->PlayChannel(kLoopChannel, c->chunk, -1);
    if (paused) {
        mix->Pause(kLoopChannel);
    }
    return true;
}

void SdlAudio::StopLoop()
{
    pendingLoop = nullptr;
    loopDelay = 0;
    if (open) {
        mix->HaltChannel(kLoopChannel);
    }
}

bool SdlAudio::IsLoopPlaying() const
{
    // A loop still waiting for its delay counts as playing.
    return open && (pendingLoop != nullptr || mix->Playing(kLoopChannel) != 0);
}

bool SdlAudio::PlayOneShot(std::string_view clipPath)
{
    if (!open) {
        return false;
    }
    Chunk* c = LoadChunk(clipPath);
    if (!c) {
        return false;
    }
    // -1 picks a free unreserved channel; when all are busy the effect is dropped rather than cutting one.
    return mix->PlayChannel(-1, c->chunk, 0) >= 0;
}

void SdlAudio::StopOneShots()
{
    if (!open) {
        return;
    }
    // Channels 1 to 15 one by one, since halting -1 would silence the loop as well.
    for (int channel = kLoopChannel + 1; channel < kChannels; ++channel) {
        mix->HaltChannel(channel);
    }
}

void SdlAudio::SetPaused(bool value)
{
    paused = value;
    if (!open) {
        return;
    }
    if (value) {
        mix->PauseMusic();
        mix->Pause(-1);
    } else {
        mix->ResumeMusic();
        mix->Resume(-1);
    }
}

void SdlAudio::Step(float deltaSeconds)
{
    if (!open || paused || !pendingLoop) {
        return;
    }
    // With a delay of 0.05 and steps of 0.016 the loop starts on the fourth step, at about -0.014.
    loopDelay -= deltaSeconds;
    if (loopDelay <= 0) {
        mix->PlayChannel(kLoopChannel, pendingLoop->chunk, -1);
        pendingLoop = nullptr;
        loopDelay = 0;
    }
}

} // namespace eng
