#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/TcpListener.h"
#include "support/StdRegex.h"

// A real TCP server on 127.0.0.1 inside the test process that plays the other end of a line protocol: it
// accepts clients, cuts what they send into lines, and the test expects lines (exactly or by a regular
// expression that must match the whole line) and sends lines or raw bytes. Anything unexpected fails the
// running test: a different line, a time-out, or lines left unread when the server is destroyed (unless
// ignored or allowed).
//
// Two ways to drive it. From the test thread: the Expect and Send calls below, which return as soon as the
// line is there (they wait in real time only as a guard). Or autonomously: RunScript plays a list of steps
// on the server's own thread, for clients the test thread does not pump (the casino binary).
//
// Lines from every client go into one queue in arrival order; sends go to the most recently accepted client.
class ScriptedServer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds DefaultTimeout{5000};
    // The lobby's fixed port; only tests whose name contains "LobbyPort" may use it.
    static constexpr std::uint16_t LobbyPort = 4523;

    // Listens on 127.0.0.1; port 0 takes an ephemeral port.
    explicit ScriptedServer(std::uint16_t port = 0);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    std::uint16_t Port() const { return listener.Port(); }

    // Waits for the next client (the first, or one more than already waited for).
    bool WaitForClient(std::chrono::milliseconds timeout = DefaultTimeout);
    std::size_t ClientCount() const;

    // The next line from the latest client must equal `line` (no line feed). Returns it, or "" on failure.
    std::string ExpectLine(const std::string& line, std::chrono::milliseconds timeout = DefaultTimeout);
    // The next line must match `pattern` (ECMAScript, whole line). Returns it, or "" on failure.
    std::string ExpectMatch(const std::string& pattern, std::chrono::milliseconds timeout = DefaultTimeout);
    // The next line, whatever it is; nullopt after the time-out (not a failure).
    std::optional<std::string> NextLine(std::chrono::milliseconds timeout = DefaultTimeout);
    // The client (1 for the first accepted) that sent the line taken last. Each client is read on a thread
    // of its own, so the lines of a dying connection may be taken after the first lines of the next one.
    std::size_t LastLineClient() const;
    // Lines received and not yet taken.
    std::size_t PendingLines() const;

    // Received lines matching `pattern` are dropped instead of queued (a heartbeat the test ignores).
    void Ignore(const std::string& pattern);
    // Received lines matching `pattern` are answered with `reply` at once and not queued. The answer comes
    // from the server's reading thread, so a busy test thread never makes the client wait for it.
    void Reply(const std::string& pattern, const std::string& reply);
    // How many lines the Reply rules have answered so far (a client's heartbeats: its game time).
    std::size_t RepliesSent() const;
    // Drops every Ignore and Reply rule: the server stops answering by itself.
    void GoSilent();
    // Lines still unread at destruction do not fail the test.
    void AllowUnread() { allowUnread = true; }

    // Sends `line` and a line feed to the latest client.
    void SendLine(const std::string& line);
    // Sends bytes exactly as given.
    void SendRaw(const std::string& bytes);
    // The same, for a flood that the client is expected to cut off: false, not a failure, when it did.
    bool TrySendRaw(const std::string& bytes);
    // Answers the client's heartbeat. A heartbeat read after the test closed the client's connection has no one
    // to answer, and that is no failure: the client wrote it before it saw the close.
    void AnswerHeartbeat();
    // Sends `bytes` in pieces cut at the given offsets, calling `between` after every piece but the last.
    // The default `between` pauses briefly so that the pieces reach the peer as separate reads; a test
    // that can observe the peer's reads passes a function that waits for them instead.
    void SendSplit(const std::string& bytes, const std::vector<std::size_t>& cuts,
                   const std::function<void()>& between = {});
    // Closes the latest client's connection.
    void CloseClient();
    // Resets the latest client's connection (as a server that crashed): no end of stream, a reset. What
    // the client writes after it fails.
    void ResetClient();
    // Waits until the latest client has closed its end (end of stream seen).
    bool WaitClientClosed(std::chrono::milliseconds timeout = DefaultTimeout);

    // One step of an autonomous script.
    struct Step {
        enum class Kind { WaitClient, Expect, ExpectMatch, Send, SendRaw, Close };
        Kind kind;
        std::string text;
        std::chrono::milliseconds timeout = DefaultTimeout;
    };
    static Step WaitClientStep(std::chrono::milliseconds timeout = DefaultTimeout) { return {Step::Kind::WaitClient, "", timeout}; }
    static Step ExpectStep(std::string line) { return {Step::Kind::Expect, std::move(line)}; }
    static Step ExpectMatchStep(std::string pattern) { return {Step::Kind::ExpectMatch, std::move(pattern)}; }
    static Step SendStep(std::string line) { return {Step::Kind::Send, std::move(line)}; }
    static Step SendRawStep(std::string bytes) { return {Step::Kind::SendRaw, std::move(bytes)}; }
    static Step CloseStep() { return {Step::Kind::Close, ""}; }

    // Plays the steps on a thread of the server's own; failures are reported when WaitScript returns or
    // when the server is destroyed.
    void RunScript(std::vector<Step> steps);
    // Waits for the script to finish; false when it failed or did not finish in time.
    bool WaitScript(std::chrono::milliseconds timeout = std::chrono::milliseconds(30000));

private:
    struct Client;
    struct Rule {
        std::regex pattern;
        std::optional<std::string> reply;
    };

    void AcceptLoop();
    void ReadLoop(Client* client);
    void HandleLine(Client* client, std::string line);
    std::optional<std::string> TakeLine(std::chrono::milliseconds timeout);
    Client* Latest();
    bool SendToLatest(const std::string& bytes);
    // A failure seen on a thread of the server's own, reported to the test later.
    void RecordFailure(const std::string& what);
    void ReportFailures();
    bool RunStep(const Step& step);

    eng::TcpListener listener;
    std::thread acceptThread;
    std::thread scriptThread;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::unique_ptr<Client>> clients;
    std::size_t clientsWaitedFor = 0;
    std::deque<std::string> lines;
    std::deque<std::size_t> lineClients; // the client of each of `lines`
    std::size_t lastLineClient = 0;
    std::vector<Rule> rules;
    std::size_t repliesSent = 0;
    std::vector<std::string> failures;
    bool stopping = false;
    bool allowUnread = false;
    bool scriptDone = true;
    bool scriptFailed = false;
};
