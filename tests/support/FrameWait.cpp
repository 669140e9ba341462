/*
 * Runs frames until a condition holds, with one private loop behind the public waits. The wait for
 * an interpreted line rests on the world's log: it counts that line's entries before running a
 * frame and ends once the count has grown, so an equal line taken in earlier does not satisfy it.
 */
#include "support/FrameWait.h"

#include "net/SocketCommunicationBase.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// `done` is asked before the clock, so a condition that already holds runs no frame, and one met
// by the last frame still succeeds after the deadline.
bool RunFrames(const std::function<void()>& frame, const std::function<bool()>& done, std::chrono::milliseconds limit,
               std::string_view failure)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << failure;
            return false;
        }
        frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace

bool RunFramesUntil(const std::function<void()>& frame, const std::function<bool()>& done,
                    std::chrono::milliseconds limit)
{
    return RunFrames(frame, done, limit, "condition not reached while running frames");
}

bool RunFramesUntil(HeadlessWorld& world, const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    return RunFramesUntil([&world] { world.Step(); }, done, limit);
}

std::string InterpretedLineLog(std::string_view line)
{
    // Must match the connection's own log text exactly, masking included, or the count never
    // moves.
    return "data received using stream  :" + SocketCommunicationBase::LogCopy(line) + "</color>";
}

bool RunFramesUntilInterpreted(const HeadlessWorld& world, std::string_view line, const std::function<void()>& frame,
                               std::chrono::milliseconds limit)
{
    const std::string log = InterpretedLineLog(line);
    const int before = world.LogCount(log);
    return RunFrames(frame, [&] { return world.LogCount(log) > before; }, limit,
                     "the client never took in " + std::string(line));
}

std::function<void()> FrameWhileQueued(HeadlessWorld& world, const SocketCommunicationBase& connection)
{
    return [&world, &connection] {
        if (connection.QueuedLineCount() > 0) {
            world.Step();
        }
    };
}
