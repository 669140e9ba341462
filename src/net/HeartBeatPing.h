#pragma once

#include <atomic>
#include <string_view>

class SocketCommunicationBase;

// The heartbeat of one connection: pings it every few seconds of game time, counts the checks that saw
// no reply, and declares the server lost when the count reaches the limit. Only its own connection's
// replies count: a lively lobby must not hide a silent table.
//
// Contract: the connection's reader thread reports each reply as it arrives (PulseResponse), before the
// line waits in the queue, so a burst of queued lines never reads as silence; everything else runs on the
// main thread.
class HeartBeatPing {
public:
    HeartBeatPing() = default;
    HeartBeatPing(const HeartBeatPing&) = delete;
    HeartBeatPing& operator=(const HeartBeatPing&) = delete;

    void Init(SocketCommunicationBase* connection);
    // The frame step with the frame's game time; does nothing unless the connection is open and Connected.
    void Update(float deltaTime);
    // A line's command word, as it arrives on the watched connection: "pulse" or "G" is a reply. Safe on
    // any thread.
    void PulseResponse(std::string_view command);

    int timeToCheckPulse = 3;
    float timer = 0.0f;
    bool isPulseResponseReceived = false;
    int pulseFailedCounter = 0;
    int maxTryCountToDisconnect = 5;
    SocketCommunicationBase* serverSocket = nullptr;

private:
    // Set by the reader, taken by the next frame step.
    std::atomic<bool> replyArrived{false};
};
