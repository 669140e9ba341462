#pragma once

#include "net/ServerClient.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/TcpListener.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {
class Text;
}

// The developer line listener: accepts local clients, echoes the heartbeat test line to all of them and
// keeps the last other line received. A developer tool that no screen opens; it listens only when the
// setting "developer.tools" is on, and only on 127.0.0.1.
//
// Threads: one background thread accepts clients and appends them to `clients`; each client reads on a
// thread of its own. The frame step takes complete lines and writes, and it announces new clients, so
// logging and writing happen on the main thread. Every access to `clients` holds `clientsLock`.
class Server : public eng::Component {
public:
    static constexpr std::string_view HeartBeatTest = "HeartBeatTest";
    static constexpr std::size_t MaxClients = 8;
    static constexpr std::size_t MaxLineLength = 4096;
    static constexpr std::string_view DeveloperSetting = "developer.tools";

    Server();
    ~Server() override;
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    void ReadProperties(eng::Properties& properties) override;
    // Starts listening (when the developer setting is on).
    void OnFirstFrame() override;
    // Announces new clients, handles their complete lines and drops the ones that went away.
    void OnFrame() override;
    void OnDestroyed() override;

    // Writes the line to every client of the list; a failing client is logged and skipped.
    void BroadCast(const std::string& line, const std::vector<std::unique_ptr<ServerClient>>& clientList);
    // Broadcasts to all clients.
    void Send(const std::string& line);
    // The kept line, which is then emptied.
    std::string GetReceivedString();

    // The bound port (the chosen one when `port` is 0); 0 when not listening.
    std::uint16_t ListeningPort() const;
    std::size_t ClientCount();

    std::string receivedMsg;
    std::vector<std::unique_ptr<ServerClient>> clients;
    std::vector<std::unique_ptr<ServerClient>> disconnectList;
    int port = 6321;
    std::unique_ptr<eng::TcpListener> server;
    bool serverStarted = false;
    eng::Ref<eng::Text> messageTxt;

private:
    void AcceptLoop();
    void HandleLine(const ServerClient& client, const std::string& line);
    void Stop();

    std::mutex clientsLock;
    std::thread acceptThread;
    // Clients accepted since the last frame, announced by the frame step.
    std::vector<std::string> pendingAnnouncements;
    std::size_t refusedClients = 0;
};
