#include "net/HeartBeatPing.h"

#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "engine/core/Log.h"
#include "net/SocketCommunicationBase.h"

HeartBeatPing::~HeartBeatPing()
{
    if (subscribed) {
        CustomEventManager& events = CustomEventManager::Instance();
        events.RemoveListener(CustomEventManager::CustomEvents::ResponseReceivedFromGame, MakeListener());
        events.RemoveListener(CustomEventManager::CustomEvents::ResponseReceivedFromLobby, MakeListener());
    }
    alive.reset();
}

CustomEventManager::Listener HeartBeatPing::MakeListener()
{
    std::weak_ptr<bool> token = alive;
    return CustomEventManager::Listener(this, "HeartBeatPing::PulseResponse",
                                        [this, token](const CustomEventManager::Args& args) {
                                            if (!token.expired()) {
                                                PulseResponse(args);
                                            }
                                        });
}

void HeartBeatPing::Init(SocketCommunicationBase* connection)
{
    timeToCheckPulse = 3;
    const int limit = GameModelFactory::Instance().serverModel.maxTryCountToDisconnect;
    maxTryCountToDisconnect = limit > 0 ? limit : 5;
    serverSocket = connection;
    if (!alive) {
        alive = std::make_shared<bool>(true);
    }
    if (!subscribed) {
        CustomEventManager& events = CustomEventManager::Instance();
        events.AddListener(CustomEventManager::CustomEvents::ResponseReceivedFromGame, MakeListener());
        events.AddListener(CustomEventManager::CustomEvents::ResponseReceivedFromLobby, MakeListener());
        subscribed = true;
    }
}

void HeartBeatPing::Update(float deltaTime)
{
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
    if (pulseFailedCounter == maxTryCountToDisconnect) {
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

void HeartBeatPing::PulseResponse(const CustomEventManager::Args& args)
{
    if (args.empty()) {
        return;
    }
    std::string word;
    if (const auto* text = std::any_cast<std::string>(&args[0])) {
        word = *text;
    } else if (const auto* view = std::any_cast<std::string_view>(&args[0])) {
        word = std::string(*view);
    } else if (const auto* chars = std::any_cast<const char*>(&args[0])) {
        word = *chars;
    } else {
        return;
    }
    if (word == "pulse" || word == "G") {
        isPulseResponseReceived = true;
        pulseFailedCounter = 0;
    }
}
