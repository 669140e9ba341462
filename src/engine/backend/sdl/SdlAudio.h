#pragma once

#include "engine/audio/AudioSystem.h"

#include <map>
#include <memory>
#include <string>

namespace eng {

struct SdlMixerCalls;

// The sound output on SDL2_mixer: music on the mixer's music stream, channel 0 reserved for the looping
// effect, the other channels for one-shots. When no audio device can be opened it stays silent and says
// so once in the log (Ok() is then false), and keeps SDL's audio subsystem up until it is destroyed: shutting
// the subsystem down waits for SDL's device-watching thread to wake (up to a tenth of a second), which a
// run should pay at its end, not before its first frame.
class SdlAudio : public AudioSystem {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool Ok() const { return open; }
    std::string Name() const override { return "sdl_mixer"; }

    bool PlayMusic(std::string_view clipPath) override;
    void StopMusic() override;
    bool IsMusicPlaying() const override;

    bool PlayLoop(std::string_view clipPath, double delaySeconds = 0) override;
    void StopLoop() override;
    bool IsLoopPlaying() const override;

    bool PlayOneShot(std::string_view clipPath) override;
    void StopOneShots() override;

    void SetPaused(bool paused) override;
    void Step(float deltaSeconds) override;

private:
    struct Chunk;
    struct Music;

    // Loaded once per path and kept (clips are small); null when missing or unreadable.
    Chunk* LoadChunk(std::string_view clipPath);

    bool subsystem = false;
    // Opened with the audio device; null when SDL's audio could not start.
    std::unique_ptr<SdlMixerCalls> mix;
    bool open = false;
    bool paused = false;
    std::map<std::string, std::unique_ptr<Chunk>, std::less<>> chunks;
    std::unique_ptr<Music> music;
    std::string musicPath;
    Chunk* pendingLoop = nullptr;
    double loopDelay = 0;
};

} // namespace eng
