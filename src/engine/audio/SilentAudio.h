#pragma once

#include "engine/audio/AudioSystem.h"

#include <deque>
#include <string>

namespace eng {

// The headless sound output: plays nothing and logs nothing, but keeps the channel state that a real
// output would have, and remembers the last one-shots asked for.
class SilentAudio : public AudioSystem {
public:
    std::string Name() const override { return "silent"; }

    bool PlayMusic(std::string_view clipPath) override;
    void StopMusic() override { music.clear(); }
    bool IsMusicPlaying() const override { return !music.empty(); }

    bool PlayLoop(std::string_view clipPath, double delaySeconds = 0) override;
    void StopLoop() override;
    bool IsLoopPlaying() const override { return !loop.empty(); }

    bool PlayOneShot(std::string_view clipPath) override;
    void StopOneShots() override {}

    void SetPaused(bool value) override { paused = value; }
    void Step(float deltaSeconds) override;

    // What is on each channel ("" for none).
    const std::string& Music() const { return music; }
    const std::string& Loop() const { return loop; }
    // True while the looping effect waits for its start delay.
    bool LoopPending() const { return loopDelay > 0; }
    // The most recent one-shots, oldest first (at most 64).
    const std::deque<std::string>& OneShots() const { return oneShots; }

private:
    std::string music;
    std::string loop;
    double loopDelay = 0;
    bool paused = false;
    std::deque<std::string> oneShots;
};

} // namespace eng
