/*
 * Runs a small line server inside the frame loop. A background thread accepts sockets and queues
 * clients and their announcements. The frame step, under the same lock, broadcasts the
 * announcements, drains each client's lines and removes clients that are finished. Start-up must
 * create the listener before the thread that uses it, and Stop undoes this in a fixed order from
 * OnDestroyed or the destructor.
 */
#include "net/Server.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/ui/Text.h"

#include <chrono>

ENG_REGISTER_COMPONENT(Server);

namespace {

// A stuck developer client may hold the frame at most this long per write.
constexpr std::chrono::milliseconds ClientSendTimeout{200};

} // namespace

Server::Server() = default;

Server::~Server()
{
    // A std::thread destroyed while still joinable ends the process, so the join must have
    // happened before the members go.
    Stop();
}

void Server::ReadProperties(eng::Properties& properties)
{
    eng::Component::ReadProperties(properties);
    properties.Read("port", port);
    properties.Reference("messageTxt", messageTxt);
}

void Server::OnFirstFrame()
{
    if (!eng::Settings::GetBool(DeveloperSetting, false)) {
        return;
    }
    clients.clear();
    disconnectList.clear();
    // Checked before the narrowing cast: 65536 would become 0, which asks for a freely chosen port
    // instead of failing.
    if (port < 0 || port > 65535) {
        eng::Log::Error("Error port " + std::to_string(port) + " is not a TCP port");
        return;
    }
    server = std::make_unique<eng::TcpListener>();
    std::string error;
    // Loopback only: the listener takes protocol lines from whoever connects, so nothing off this machine
    // may reach it.
    if (!server->Listen("127.0.0.1", static_cast<std::uint16_t>(port), error)) {
        eng::Log::Error("Error " + error);
        server.reset();
        return;
    }
    // The thread dereferences `server` at once, so it may start only after Listen succeeded.
    acceptThread = std::thread([this] { AcceptLoop(); });
    serverStarted = true;
    eng::Log::Info("Server has started ");
}

void Server::AcceptLoop()
{
    while (true) {
        std::string error;
        // Waits without holding `clientsLock`, so frames go on while nobody connects. A null
        // socket, from shutdown or failure, ends the thread.
        std::unique_ptr<eng::TcpSocket> socket = server->Accept(error);
        if (!socket) {
            return;
        }
        socket->SetSendTimeout(ClientSendTimeout);
        std::lock_guard lock(clientsLock);
        // With 8 clients listed, the ninth is closed here and only counted; the frame step logs
        // the refusal.
        if (clients.size() >= MaxClients) {
            socket->Close();
            ++refusedClients;
            continue;
        }
        auto client = std::make_unique<ServerClient>(std::move(socket), MaxLineLength);
        client->StartReading();
        pendingAnnouncements.push_back(client->clientName + " has connected ");
        clients.push_back(std::move(client));
    }
}

void Server::OnFrame()
{
    if (!serverStarted) {
        return;
    }
    // Held for the whole step. The mutex is not recursive, so code called from here must use
    // BroadCast, not Send or ClientCount, which lock again.
    std::lock_guard lock(clientsLock);
    if (refusedClients > 0) {
        eng::Log::Warning("Server refused " + std::to_string(refusedClients) + " client(s): at most " +
                          std::to_string(MaxClients) + " may connect");
        refusedClients = 0;
    }
    for (const std::string& announcement : pendingAnnouncements) {
        eng::Log::Info(announcement);
        BroadCast(announcement, clients);
    }
    pendingAnnouncements.clear();
    for (std::size_t i = 0; i < clients.size();) {
        ServerClient& client = *clients[i];
        for (const std::string& line : client.TakeLines()) {
            HandleLine(client, line);
        }
        // Asked after the lines were taken, so a peer that sent a line and closed still has it
        // handled. The index stays put after an erase, because the next client moves into that
        // slot.
        if (client.IsConnected()) {
            ++i;
            continue;
        }
        // Joins the reader while `clientsLock` is held; the reader takes only its client's own
        // mutex, so the two cannot block each other.
        client.Close();
        disconnectList.push_back(std::move(clients[i]));
        clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
    }
    disconnectList.clear();
}

void Server::HandleLine(const ServerClient& client, const std::string& line)
{
    eng::Log::Info(line);
    if (line == HeartBeatTest) {
        BroadCast(std::string(HeartBeatTest), clients);
        return;
    }
    eng::Log::Info(client.clientName + "      data is  " + line);
    // Overwrites the earlier line: two lines in one frame leave just the second.
    receivedMsg = line;
}

// Takes no lock itself; a caller passing `clients` must already hold `clientsLock`.
void Server::BroadCast(const std::string& line, const std::vector<std::unique_ptr<ServerClient>>& clientList)
{
    for (const auto& client : clientList) {
        std::string error;
        if (!client->Send(line, error)) {
            eng::Log::Warning("BroadCast Error " + error);
        }
    }
}

void Server::Send(const std::string& line)
{
    std::lock_guard lock(clientsLock);
    BroadCast(line, clients);
}

std::string Server::GetReceivedString()
{
    std::string kept = std::move(receivedMsg);
    // A moved-from string has an unspecified value, so it is emptied explicitly.
    receivedMsg.clear();
    return kept;
}

std::uint16_t Server::ListeningPort() const
{
    return server ? server->Port() : 0;
}

std::size_t Server::ClientCount()
{
    std::lock_guard lock(clientsLock);
    return clients.size();
}

void Server::OnDestroyed()
{
    Stop();
}

// Shuts the listener down to release a waiting Accept, joins, and only then destroys the listener
// the thread was using. The lock comes after the join, since the accept thread may need it to
// finish. A second call finds nothing left to stop.
void Server::Stop()
{
    if (server) {
        server->Shutdown();
    }
    if (acceptThread.joinable()) {
        acceptThread.join();
    }
    if (server) {
        server->Close();
        server.reset();
    }
    std::lock_guard lock(clientsLock);
    for (auto& client : clients) {
        client->Close();
    }
    clients.clear();
    serverStarted = false;
}
