// A long countdown of the timer pool keeps its pace at any frame rate: its error does not grow with its
// length, so a day-long bonus or a 49-hour leaderboard reads true after a minute of frames.
#include "core/Timer.h"
#include "core/TimerPool.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LongCountdownTest, AMinuteOfFramesTakesAMinuteOffAtFiftyAndSixtyFrames)
{
    struct Case {
        double seconds;
        int framesPerSecond;
    };
    for (const Case c : {Case{86400, 50}, Case{86400, 60}, Case{302400, 50}, Case{302400, 60}, Case{49 * 3600, 60},
                         Case{7 * 86400, 60}}) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s at " + std::to_string(c.framesPerSecond) + " fps");
        TimerPool pool;
        const TimerRef timer = pool.GetTimer(TimerPool::TimerType::Pool).StartTimer(c.seconds, true, nullptr);
        double clock = 0;
        for (int frame = 0; frame < 60 * c.framesPerSecond; ++frame) {
            clock += 1.0 / c.framesPerSecond;
            pool.Update(clock);
        }
        EXPECT_NEAR(timer.Get()->currentSeconds, c.seconds - 60, 0.01);
        EXPECT_NEAR(timer.GetCurrentSeconds(), c.seconds - 60, 0.05) << "the display clock too";
    }
}

} // namespace
