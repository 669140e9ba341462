#pragma once

#include <memory>

#include "core/CustomEventManager.h"

class SocketCommunicationBase;

// The heartbeat of one connection: pings it every few seconds of game time, counts the checks that saw
// no reply, and declares the server lost when the count reaches the limit. A reply on any connection
// counts for every connection.
//
// Contract: it listens to the lobby's and the tables' end events from Init until it is destroyed; the
// subscription checks a liveness token, so an event dispatch already under way when its connection is
// destroyed cannot reach it.
class HeartBeatPing {
public:
    HeartBeatPing() = default;
    ~HeartBeatPing();
    HeartBeatPing(const HeartBeatPing&) = delete;
    HeartBeatPing& operator=(const HeartBeatPing&) = delete;

    void Init(SocketCommunicationBase* connection);
    // The frame step with the frame's game time; does nothing unless the connection is open and Connected.
    void Update(float deltaTime);
    // Listener of ResponseReceivedFromLobby and ResponseReceivedFromGame; argument 0 is the command word.
    void PulseResponse(const CustomEventManager::Args& args);

    int timeToCheckPulse = 3;
    float timer = 0.0f;
    bool isPulseResponseReceived = false;
    int pulseFailedCounter = 0;
    int maxTryCountToDisconnect = 5;
    SocketCommunicationBase* serverSocket = nullptr;

private:
    CustomEventManager::Listener MakeListener();

    std::shared_ptr<bool> alive;
    bool subscribed = false;
};
