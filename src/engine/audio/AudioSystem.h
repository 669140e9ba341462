#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace eng {

class App;

// The sound output: one music channel (looping), one looping-effect channel (one effect at a time) and a
// pool of channels for overlapping one-shot effects. Clips are named by extension-less resource path
// ("Audio/select_sound"); a missing or unreadable clip plays nothing and the call returns false.
//
// The running application installs one output (Scope); Current() is never null: without one installed it
// is a silent output. The silent twin (SilentAudio) keeps the same channel state, so headless runs and
// tests can ask what would be playing.
class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    virtual std::string Name() const = 0;

    // Starts the clip as music, looping; a different clip replaces the playing one, the same one keeps
    // playing from where it is.
    virtual bool PlayMusic(std::string_view clipPath) = 0;
    virtual void StopMusic() = 0;
    virtual bool IsMusicPlaying() const = 0;

    // Puts the clip on the looping-effect channel, replacing what is there, starting after delaySeconds of
    // game time (counted by Step).
    virtual bool PlayLoop(std::string_view clipPath, double delaySeconds = 0) = 0;
    virtual void StopLoop() = 0;
    // True while a looping effect plays or waits for its delay.
    virtual bool IsLoopPlaying() const = 0;

    // Plays the clip once on a free one-shot channel; effects overlap.
    virtual bool PlayOneShot(std::string_view clipPath) = 0;
    virtual void StopOneShots() = 0;

    // Application pause: everything holds while paused and goes on when resumed.
    virtual void SetPaused(bool paused) = 0;

    // Advances delayed starts by this many seconds of game time. Scope calls it once a frame.
    virtual void Step(float deltaSeconds) = 0;

    // The installed output, or a shared silent one.
    static AudioSystem& Current();

    // Installs an output as the current one for its lifetime (and steps it once a frame in the app's
    // late-frame step); restores the previous one after. Destroy it before the App.
    class Scope {
    public:
        explicit Scope(AudioSystem& audio, App* app = nullptr);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        AudioSystem* previous;
        App* app;
        int hook = 0;
    };
};

} // namespace eng
