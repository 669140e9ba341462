#pragma once

#include <cstdint>

namespace eng {

// The frame clock of the running App. Game code reads time only here, never from the wall clock, so tests
// can advance it. Without a running App every value is 0 (time scale 1).
class Time {
public:
    // Game time: scaled by the time scale.
    static float DeltaTime();
    static double TimeSinceStart();
    // Game time without the per-frame clamp: a frame that came late (a stall, a stopped process) counts
    // in full. Countdowns run on it.
    static double CountdownTimeSinceStart();
    // The real clock: unscaled, runs through pauses and time scale 0. Paced, it is the steady clock, which
    // also runs while no frames do; with a fixed step it advances by the step each frame, so fixed-step runs
    // stay deterministic. UnscaledDeltaTime is the frame's step, clamped like game time.
    static float UnscaledDeltaTime();
    static double RealtimeSinceStartup();
    static float TimeScale();
    static void SetTimeScale(float scale);
    // Frames started so far; the first frame is 1.
    static std::int64_t FrameCount();
};

} // namespace eng
