/*
 * Carries lobby lines through three queues: held for lines not yet written, awaited for lines
 * written and unanswered, givenBack for lines whose owner has taken the reward back. An awaited
 * entry is stamped with the serial of the connection it went out on, and Settle moves entries
 * whose stamp no longer matches back into held or over to their owner. SendWhenLive, SendAwaited,
 * Answered and Resumed run Settle first, so they work on queues that match the current connection.
 */
#include "net/LobbySession.h"

#include "core/SharedObjectSlot.h"
#include "net/LobbyServerRequest.h"
#include "net/SessionBalance.h"
#include "net/SocketManager.h"

#include "engine/core/Log.h"

#include <algorithm>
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
    // Without a '#', find gives npos and the whole line is returned; BONUS#12 gives BONUS.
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

// Awaited and given-back lines go too, without running their giveBack or heardLate, and references
// from an earlier Instance() die with the old object.
void LobbySession::Reset()
{
    SharedObjectSlot<LobbySession>() = std::make_unique<LobbySession>();
    SessionBalance::Reset();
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

void LobbySession::SendWhenLive(const std::string& line, std::string_view answer)
{
    Settle();
    if (IsLive() && Lobby()->Send(line)) {
        if (!answer.empty()) {
            Instance().awaited.push_back(Awaited{std::string(answer), line, Serial(), {}});
        }
        return;
    }
    eng::Log::Info("No live lobby session: " + std::string(Command(line)) + " waits for the next sign-in");
    // Also reached when the session is live but Send fails. The stamp stays 0 until Resumed writes
    // the line and sets the real serial.
    Instance().held.push_back(Awaited{std::string(answer), line, 0, {}});
}

std::deque<std::string> LobbySession::HeldLines()
{
    std::deque<std::string> lines;
    for (const Awaited& entry : Instance().held) {
        lines.push_back(entry.line);
    }
    return lines;
}

bool LobbySession::SendAwaited(std::string_view answer, const std::string& line, Unheard unheard)
{
    Settle();
    if (!SendNow(line)) {
        return false;
    }
    Instance().awaited.push_back(Awaited{std::string(answer), line, Serial(), std::move(unheard)});
    return true;
}

bool LobbySession::Answered(std::string_view answer)
{
    Settle();
    LobbySession& session = Instance();
    const auto matches = [answer](const Awaited& entry) { return entry.answer == answer; };
    if (auto found = std::find_if(session.awaited.begin(), session.awaited.end(), matches);
        found != session.awaited.end()) {
        session.awaited.erase(found);
        return true;
    }
    if (auto late = std::find_if(session.givenBack.begin(), session.givenBack.end(), matches);
        late != session.givenBack.end()) {
        // Moved out before the erase destroys the entry, and run only after it, so the callback
        // can send lines or call back in here without finding this entry again.
        const std::function<void()> heardLate = std::move(late->unheard.heardLate);
        session.givenBack.erase(late);
        eng::Log::Info("The lobby answered " + std::string(answer) + " for a line given back: it was heard after all");
        if (heardLate) {
            heardLate();
        }
    }
    return false;
}

std::vector<std::string> LobbySession::AwaitedLines()
{
    std::vector<std::string> lines;
    for (const Awaited& entry : Instance().awaited) {
        lines.push_back(entry.line);
    }
    return lines;
}

// With serial 5 live, awaited holding A, B and C stamped 4, and only A having a giveBack, held [D]
// becomes [B, C, D] and A's reward goes back. While no session is live the serial is 0, so entries
// stamped with a real serial count as unheard at once.
void LobbySession::Settle()
{
    LobbySession& session = Instance();
    if (session.awaited.empty()) {
        return;
    }
    const std::uint64_t live = Serial();
    std::deque<Awaited> stillAwaited;
    std::vector<Awaited> unheard;
    for (Awaited& entry : session.awaited) {
        if (entry.session == live) {
            stillAwaited.push_back(std::move(entry));
        } else {
            unheard.push_back(std::move(entry));
        }
    }
    // Stored before any giveBack runs, because such a callback may send a line and so enter Settle
    // again; it must not find the lost entries a second time.
    session.awaited = std::move(stillAwaited);
    // Sent again in the order they were first written, ahead of what already waited.
    std::deque<Awaited> again;
    for (Awaited& entry : unheard) {
        if (!entry.unheard.giveBack) {
            eng::Log::Info("The lobby never answered " + std::string(Command(entry.line)) +
                           ": it goes out again on the resumed session");
            entry.session = 0;
            again.push_back(std::move(entry));
            continue;
        }
        eng::Log::Info("The lobby never answered " + std::string(Command(entry.line)) + ": its reward is given back");
        const std::function<void()> giveBack = std::move(entry.unheard.giveBack);
        // Only a line that can still learn of a late answer is kept for it.
        if (entry.unheard.heardLate) {
            session.givenBack.push_back(std::move(entry));
        }
        giveBack();
    }
    session.held.insert(session.held.begin(), again.begin(), again.end());
}

void LobbySession::Resumed()
{
    Settle();
    LobbySession& session = Instance();
    while (!session.held.empty() && IsLive()) {
        // The entry leaves held only after a successful write, so a failed one stays in front and
        // the order holds for the next resume.
        if (!Lobby()->Send(session.held.front().line)) {
            break;
        }
        Awaited sent = std::move(session.held.front());
        session.held.pop_front();
        if (!sent.answer.empty()) {
            sent.session = Serial();
            session.awaited.push_back(std::move(sent));
        }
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
    // A second action under the same key replaces the first; Resumed runs the actions in key
    // order, not in the order they were added.
    Instance().listeners[key] = std::move(action);
}

void LobbySession::RemoveResumedListener(std::string_view key)
{
    auto& listeners = Instance().listeners;
    if (auto found = listeners.find(key); found != listeners.end()) {
        listeners.erase(found);
    }
}
