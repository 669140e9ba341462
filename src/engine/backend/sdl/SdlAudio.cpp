#include "engine/backend/sdl/SdlAudio.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace eng {

namespace {

constexpr int kLoopChannel = 0;
constexpr int kChannels = 16;

} // namespace

struct SdlAudio::Chunk {
    Mix_Chunk* chunk = nullptr;
    ~Chunk()
    {
        if (chunk) {
            Mix_FreeChunk(chunk);
        }
    }
};

struct SdlAudio::Music {
    Mix_Music* music = nullptr;
    ~Music()
    {
        if (music) {
            Mix_FreeMusic(music);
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
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // The subsystem stays up until this object goes: see the class comment.
        Log::Warning(std::string("Sound is off: ") + Mix_GetError());
        return;
    }
    Mix_AllocateChannels(kChannels);
    // Channel 0 is never handed out for one-shots.
    Mix_ReserveChannels(1);
    open = true;
}

SdlAudio::~SdlAudio()
{
    if (open) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        music.reset();
        chunks.clear();
        Mix_CloseAudio();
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
        if (Mix_Chunk* c = Mix_LoadWAV(file->string().c_str())) {
            loaded = std::make_unique<Chunk>();
            loaded->chunk = c;
        }
    }
    Chunk* result = loaded.get();
    chunks.emplace(std::string(clipPath), std::move(loaded));
    return result;
}

bool SdlAudio::PlayMusic(std::string_view clipPath)
{
    if (!open) {
        return false;
    }
    if (music && musicPath == clipPath) {
        if (!Mix_PlayingMusic()) {
            Mix_PlayMusic(music->music, -1);
        }
        return true;
    }
    auto file = Resources::FindFile(clipPath, true);
    Mix_Music* m = file ? Mix_LoadMUS(file->string().c_str()) : nullptr;
    if (!m) {
        return false;
    }
    Mix_HaltMusic();
    music = std::make_unique<Music>();
    music->music = m;
    musicPath = std::string(clipPath);
    Mix_VolumeMusic(MIX_MAX_VOLUME * 3 / 5);
    if (Mix_PlayMusic(m, -1) != 0) {
        return false;
    }
    if (paused) {
        Mix_PauseMusic();
    }
    return true;
}

void SdlAudio::StopMusic()
{
    if (open) {
        Mix_HaltMusic();
    }
}

bool SdlAudio::IsMusicPlaying() const
{
    return open && Mix_PlayingMusic() != 0;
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
    Mix_HaltChannel(kLoopChannel);
    pendingLoop = nullptr;
    loopDelay = 0;
    if (delaySeconds > 0) {
        pendingLoop = c;
        loopDelay = delaySeconds;
        return true;
    }
    Mix_PlayChannel(kLoopChannel, c->chunk, -1);
    if (paused) {
        Mix_Pause(kLoopChannel);
    }
    return true;
}

void SdlAudio::StopLoop()
{
    pendingLoop = nullptr;
    loopDelay = 0;
    if (open) {
        Mix_HaltChannel(kLoopChannel);
    }
}

bool SdlAudio::IsLoopPlaying() const
{
    return open && (pendingLoop != nullptr || Mix_Playing(kLoopChannel) != 0);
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
    return Mix_PlayChannel(-1, c->chunk, 0) >= 0;
}

void SdlAudio::StopOneShots()
{
    if (!open) {
        return;
    }
    for (int channel = kLoopChannel + 1; channel < kChannels; ++channel) {
        Mix_HaltChannel(channel);
    }
}

void SdlAudio::SetPaused(bool value)
{
    paused = value;
    if (!open) {
        return;
    }
    if (value) {
        Mix_PauseMusic();
        Mix_Pause(-1);
    } else {
        Mix_ResumeMusic();
        Mix_Resume(-1);
    }
}

void SdlAudio::Step(float deltaSeconds)
{
    if (!open || paused || !pendingLoop) {
        return;
    }
    loopDelay -= deltaSeconds;
    if (loopDelay <= 0) {
        Mix_PlayChannel(kLoopChannel, pendingLoop->chunk, -1);
        pendingLoop = nullptr;
        loopDelay = 0;
    }
}

} // namespace eng
