#include "net/HeartBeatPing.h"

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "engine/core/Log.h"
#include "net/ServerResponseBase.h"
#include "net/SocketCommunicationBase.h"

void HeartBeatPing::Init(SocketCommunicationBase* connection)
{
    timeToCheckPulse = 3;
    const int limit = GameModelFactory::Instance().serverModel.maxTryCountToDisconnect;
    maxTryCountToDisconnect = limit > 0 ? limit : 5;
    serverSocket = connection;
}

void HeartBeatPing::Update(float deltaTime)
{
    if (replyArrived.exchange(false)) {
        isPulseResponseReceived = true;
        pulseFailedCounter = 0;
    }
    // A closed connection has nobody to ping and must not declare the server lost a second time.
    if (serverSocket == nullptr || !serverSocket->IsOpen() ||
        serverSocket->socketState != SocketCommunicationBase::SocketState::Connected) {
        return;
    }
    timer += deltaTime;
    if (timer < static_cast<float>(timeToCheckPulse)) {
        return;
    }
    timer = 0.0f;
    serverSocket->PingSocket();
    if (!isPulseResponseReceived) {
        ++pulseFailedCounter;
    }
    isPulseResponseReceived = false;
    if (pulseFailedCounter == maxTryCountToDisconnect && serverSocket->EndExplained()) {
        // Silence after the server's last word is the end that word explained, not a lost server.
        pulseFailedCounter = 0;
        serverSocket->SetSocketState(SocketCommunicationBase::SocketState::Disconnected);
    } else if (pulseFailedCounter == maxTryCountToDisconnect) {
        timer = 0.0f;
        if (GameManager* gameManager = GameManager::Instance()) {
            gameManager->SetGameState(gameManager->GetGameState() == GameManager::GameState::InGame
                                          ? GameManager::GameState::DisconnectedInGame
                                          : GameManager::GameState::Disconnected);
        }
        eng::Log::Info("Pulse response not received . Disconnecting..");
        // Closing lets "RETRY" reconnect; this run of misses is over, so a silent new connection is
        // declared lost again after another full run.
        pulseFailedCounter = 0;
        serverSocket->CloseSocketConnection();
    }
}

void HeartBeatPing::PulseResponse(std::string_view command)
{
    if (command == ServerResponseBase::Pulse || command == ServerResponseBase::GameTime) {
        replyArrived = true;
    }
}
