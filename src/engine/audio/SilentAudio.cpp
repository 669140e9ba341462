/*
 * Tracks channel state by clip name alone: each Play method first asks Resources whether the clip
 * exists, and a missing one returns false and leaves the channel as it was.
 */
#include "engine/audio/SilentAudio.h"

#include "engine/assets/Resources.h"

#include <algorithm>

namespace eng {

namespace {

constexpr std::size_t kRememberedShots = 64;

} // namespace

bool SilentAudio::PlayMusic(std::string_view clipPath)
{
    if (!Resources::Exists(clipPath)) {
        return false;
    }
    music = std::string(clipPath);
    return true;
}

bool SilentAudio::PlayLoop(std::string_view clipPath, double delaySeconds)
{
    if (!Resources::Exists(clipPath)) {
        return false;
    }
    loop = std::string(clipPath);
    loopDelay = delaySeconds > 0 ? delaySeconds : 0;
    return true;
}

void SilentAudio::StopLoop()
{
    loop.clear();
    loopDelay = 0;
}

bool SilentAudio::PlayOneShot(std::string_view clipPath)
{
    if (!Resources::Exists(clipPath)) {
        return false;
    }
    oneShots.emplace_back(clipPath);
    while (oneShots.size() > kRememberedShots) {
        oneShots.pop_front();
    }
    return true;
}

void SilentAudio::Step(float deltaSeconds)
{
    if (!paused && loopDelay > 0) {
        // Stops at zero, where LoopPending turns false: a delay of 0.5 with steps of 0.3 goes to
        // 0.2 and then to 0.
        loopDelay = std::max(0.0, loopDelay - static_cast<double>(deltaSeconds));
    }
}

} // namespace eng
