#pragma once

#include "support/HeadlessWorld.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

class SocketCommunicationBase;

// Waits that run a headless world's frames until something has happened. Game time passes only by the frames
// run; the real-time limit only ends a hang, and fails the running test.

// Runs `frame`, each followed by a short real-time pause so that local lines can cross, until `done` holds.
bool RunFramesUntil(const std::function<void()>& frame, const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(8000));
// The same with single frames of `world`.
bool RunFramesUntil(HeadlessWorld& world, const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(8000));

// The log line a connection writes as it takes `line` from its queue to interpret it (secrets masked as the
// log masks them).
std::string InterpretedLineLog(std::string_view line);

// Runs `frame` until the client has taken in one more `line` than it had when called. Call it after sending and
// before any frame runs, since a connection takes its lines in only in frames. A read count or a queue length
// cannot stand for this wait: a heartbeat answer in flight moves them as well.
bool RunFramesUntilInterpreted(const HeadlessWorld& world, std::string_view line, const std::function<void()>& frame,
                               std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

// A frame for the waits above that runs only while `connection` holds a line to take in (else it only lets real
// time pass), so that a wait adds no game time beyond what taking the lines in needs.
std::function<void()> FrameWhileQueued(HeadlessWorld& world, const SocketCommunicationBase& connection);
