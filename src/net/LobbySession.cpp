#include "net/LobbySession.h"

#include "core/SharedObjectSlot.h"
#include "net/LobbyServerRequest.h"
#include "net/SocketManager.h"

#include "engine/core/Log.h"

#include <utility>
#include <vector>

namespace {

LobbyServerRequest* Lobby()
{
    return SocketManager::Instance().lobbySocket.get();
}

// The command word of a line, for the log (the line itself may carry the user code).
std::string_view Command(std::string_view line)
{
    return line.substr(0, line.find('#'));
}

} // namespace

LobbySession& LobbySession::Instance()
{
    auto& slot = SharedObjectSlot<LobbySession>();
    if (!slot) {
        slot = std::make_unique<LobbySession>();
    }
    return *slot;
}

void LobbySession::Reset()
{
    SharedObjectSlot<LobbySession>() = std::make_unique<LobbySession>();
}

bool LobbySession::IsLive()
{
    const LobbyServerRequest* lobby = Lobby();
    return lobby != nullptr && lobby->HasSession() &&
           lobby->GetSocketState() != SocketCommunicationBase::SocketState::Disconnected;
}

std::uint64_t LobbySession::Serial()
{
    return IsLive() ? Lobby()->Generation() : 0;
}

bool LobbySession::SendNow(const std::string& line)
{
    if (IsLive() && Lobby()->Send(line)) {
        return true;
    }
    eng::Log::Info("No live lobby session: " + std::string(Command(line)) + " was not sent");
    return false;
}

void LobbySession::SendWhenLive(const std::string& line)
{
    if (IsLive() && Lobby()->Send(line)) {
        return;
    }
    eng::Log::Info("No live lobby session: " + std::string(Command(line)) + " waits for the next sign-in");
    Instance().held.push_back(line);
}

std::deque<std::string> LobbySession::HeldLines()
{
    return Instance().held;
}

void LobbySession::Resumed()
{
    LobbySession& session = Instance();
    while (!session.held.empty() && IsLive()) {
        if (!Lobby()->Send(session.held.front())) {
            break;
        }
        session.held.pop_front();
    }
    // Copies: a listener may add or remove listeners.
    std::vector<std::function<void()>> actions;
    for (const auto& [key, action] : session.listeners) {
        actions.push_back(action);
    }
    for (const auto& action : actions) {
        action();
    }
}

void LobbySession::AddResumedListener(const std::string& key, std::function<void()> action)
{
    Instance().listeners[key] = std::move(action);
}

void LobbySession::RemoveResumedListener(std::string_view key)
{
    auto& listeners = Instance().listeners;
    if (auto found = listeners.find(key); found != listeners.end()) {
        listeners.erase(found);
    }
}
