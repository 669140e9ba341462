/*
 * Plays a TCP server that speaks in lines for tests. One thread accepts clients and one reader per
 * client cuts its bytes into lines; a line is first held against the rules, which drop or answer
 * it, and otherwise joins one queue that the test thread or a script thread takes from. Sends go
 * to the client accepted last. The queue, client list, rules and flags are guarded by `mutex`, and
 * `changed` wakes those who wait on them.
 */
#include "support/ScriptedServer.h"

#include <gtest/gtest.h>

namespace {

std::string Printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20) {
            out += "\\x" + std::to_string(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    // The limit applies to the escaped text, so a long line may be cut in the middle of an escape.
    return out.size() > 300 ? out.substr(0, 300) + "..." : out;
}

} // namespace

// Held by unique_ptr and kept until the server goes, so the raw pointers that the reader threads
// and Latest use stay valid while the list grows.
struct ScriptedServer::Client {
    std::unique_ptr<eng::TcpSocket> socket;
    std::thread reader;
    // Keeps a rule's reply, sent by the reader thread, from mixing with bytes sent by the test or
    // script thread.
    std::mutex sendMutex;
    bool closed = false; // end of stream seen, guarded by the server's mutex
    std::size_t number = 0; // 1 for the first client accepted
};

ScriptedServer::ScriptedServer(std::uint16_t port)
{
    std::string error;
    // Without a listener no accept thread starts; the test has failed already, and later waits for
    // a client run into their timeouts.
    if (!listener.Listen("127.0.0.1", port, error)) {
        ADD_FAILURE() << "ScriptedServer cannot listen: " << error;
        return;
    }
    acceptThread = std::thread([this] { AcceptLoop(); });
}

ScriptedServer::~ScriptedServer()
{
    // The script ends before `stopping` is set, because that flag cuts short the waits for lines
    // its steps may still be in.
    if (scriptThread.joinable()) {
        scriptThread.join();
    }
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    listener.Shutdown();
    // Once the accept thread is gone the client list no longer changes, so the loops below read it
    // without the mutex. Holding the mutex while joining would deadlock, since each reader locks
    // it to mark its client closed.
    if (acceptThread.joinable()) {
        acceptThread.join();
    }
    for (auto& client : clients) {
        client->socket->Shutdown();
    }
    for (auto& client : clients) {
        if (client->reader.joinable()) {
            client->reader.join();
        }
    }
    listener.Close();
    ReportFailures();
    if (!allowUnread && !lines.empty()) {
        std::string all;
        for (const auto& line : lines) {
            all += "\n  \"" + Printable(line) + "\"";
        }
        ADD_FAILURE() << "ScriptedServer: lines received but never expected:" << all;
    }
}

void ScriptedServer::AcceptLoop()
{
    for (;;) {
        std::string error;
        auto socket = listener.Accept(error);
        if (!socket) {
            return;
        }
        std::lock_guard lock(mutex);
        // A connection that comes in during shutdown is dropped before it gets a reader, so the
        // destructor finds no thread it does not know of.
        if (stopping) {
            return;
        }
        auto client = std::make_unique<Client>();
        client->socket = std::move(socket);
        client->number = clients.size() + 1;
        Client* raw = client.get();
        clients.push_back(std::move(client));
        // The mutex is still held here, so the new reader cannot queue a line before its client is
        // in the list and its thread is stored.
        raw->reader = std::thread([this, raw] { ReadLoop(raw); });
        changed.notify_all();
    }
}

void ScriptedServer::ReadLoop(Client* client)
{
    // Bytes after the last line feed wait here for the next read: "ab\ncd" hands on "ab" and keeps
    // "cd". A rest without a line feed is dropped when the connection ends.
    std::string tail;
    char buffer[4096];
    for (;;) {
        std::string error;
        long n = client->socket->Receive(buffer, sizeof(buffer), error);
        if (n <= 0) {
            break;
        }
        tail.append(buffer, static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t lf = tail.find('\n'); lf != std::string::npos; lf = tail.find('\n', start)) {
            HandleLine(client, tail.substr(start, lf - start));
            start = lf + 1;
        }
        tail.erase(0, start);
    }
    std::lock_guard lock(mutex);
    // Set after an orderly end and after a receive error alike.
    client->closed = true;
    changed.notify_all();
}

// The first rule that matches the whole line decides, in the order the rules were added. An Ignore
// rule ends the matter; a line without a rule is queued with its client's number.
void ScriptedServer::HandleLine(Client* client, std::string line)
{
    std::optional<std::string> reply;
    {
        std::lock_guard lock(mutex);
        for (const Rule& rule : rules) {
            if (std::regex_match(line, rule.pattern)) {
                if (!rule.reply) {
                    return;
                }
                reply = rule.reply;
                break;
            }
        }
        if (!reply) {
            lines.push_back(std::move(line));
            // Pushed and popped together with `lines`, so that both queues stay in step.
            lineClients.push_back(client->number);
            changed.notify_all();
            return;
        }
        // Counted before the bytes go out, so a waiting thread can see the new count slightly
        // before the client has the reply.
        ++repliesSent;
        changed.notify_all();
    }
    // The reply is sent after `mutex` is released, so a slow send does not hold up the other
    // threads. The two locks are not held together.
    std::lock_guard sendLock(client->sendMutex);
    std::string error;
    client->socket->Send(*reply + "\n", error);
}

bool ScriptedServer::WaitForClient(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex);
    bool arrived = changed.wait_for(lock, timeout, [this] { return clients.size() > clientsWaitedFor; });
    if (!arrived) {
        return false;
    }
    // One successful wait uses up every client so far: if two connected before the call, the next
    // call waits for a third.
    clientsWaitedFor = clients.size();
    return true;
}

std::size_t ScriptedServer::ClientCount() const
{
    std::lock_guard lock(mutex);
    return clients.size();
}

std::optional<std::string> ScriptedServer::TakeLine(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex);
    // Lines already queued are still handed out while the server is stopping; only an empty queue
    // gives nullopt.
    if (!changed.wait_for(lock, timeout, [this] { return !lines.empty() || stopping; }) || lines.empty()) {
        return std::nullopt;
    }
    std::string line = std::move(lines.front());
    lines.pop_front();
    lastLineClient = lineClients.front();
    lineClients.pop_front();
    return line;
}

std::optional<std::string> ScriptedServer::NextLine(std::chrono::milliseconds timeout)
{
    return TakeLine(timeout);
}

std::size_t ScriptedServer::LastLineClient() const
{
    std::lock_guard lock(mutex);
    return lastLineClient;
}

std::size_t ScriptedServer::PendingLines() const
{
    std::lock_guard lock(mutex);
    return lines.size();
}

std::string ScriptedServer::ExpectLine(const std::string& line, std::chrono::milliseconds timeout)
{
    auto got = TakeLine(timeout);
    if (!got) {
        ADD_FAILURE() << "ScriptedServer: expected \"" << Printable(line) << "\", nothing arrived";
        return "";
    }
    // A line that does not match has been taken from the queue as well, so the next call looks at
    // the one after it.
    if (*got != line) {
        ADD_FAILURE() << "ScriptedServer: expected \"" << Printable(line) << "\", got \"" << Printable(*got) << "\"";
        return "";
    }
    return *got;
}

std::string ScriptedServer::ExpectMatch(const std::string& pattern, std::chrono::milliseconds timeout)
{
    auto got = TakeLine(timeout);
    if (!got) {
        ADD_FAILURE() << "ScriptedServer: expected a line matching /" << pattern << "/, nothing arrived";
        return "";
    }
    // The pattern must cover the whole line: "gst" does not match "gstSignIn#", "gst.*" does.
    if (!std::regex_match(*got, std::regex(pattern))) {
        ADD_FAILURE() << "ScriptedServer: expected a line matching /" << pattern << "/, got \"" << Printable(*got)
                      << "\"";
        return "";
    }
    return *got;
}

void ScriptedServer::Ignore(const std::string& pattern)
{
    std::lock_guard lock(mutex);
    // Rules act on lines that arrive later; those already queued stay there. An earlier rule for
    // the same line wins over this one.
    rules.push_back({std::regex(pattern), std::nullopt});
}

void ScriptedServer::Reply(const std::string& pattern, const std::string& reply)
{
    std::lock_guard lock(mutex);
    rules.push_back({std::regex(pattern), reply});
}

std::size_t ScriptedServer::RepliesSent() const
{
    std::lock_guard lock(mutex);
    return repliesSent;
}

void ScriptedServer::GoSilent()
{
    std::lock_guard lock(mutex);
    // Lines that the rules used to answer or drop, heartbeats included, are queued from now on.
    rules.clear();
}

ScriptedServer::Client* ScriptedServer::Latest()
{
    std::lock_guard lock(mutex);
    return clients.empty() ? nullptr : clients.back().get();
}

bool ScriptedServer::SendToLatest(const std::string& bytes)
{
    Client* client = Latest();
    if (client == nullptr) {
        return false;
    }
    std::lock_guard sendLock(client->sendMutex);
    std::string error;
    return client->socket->Send(bytes, error);
}

void ScriptedServer::SendLine(const std::string& line)
{
    // Fails the running test when no client has connected yet as well as when the send fails.
    if (!SendToLatest(line + "\n")) {
        ADD_FAILURE() << "ScriptedServer: cannot send \"" << Printable(line) << "\"";
    }
}

void ScriptedServer::SendRaw(const std::string& bytes)
{
    if (!SendToLatest(bytes)) {
        ADD_FAILURE() << "ScriptedServer: cannot send raw \"" << Printable(bytes) << "\"";
    }
}

bool ScriptedServer::TrySendRaw(const std::string& bytes)
{
    return SendToLatest(bytes);
}

void ScriptedServer::AnswerHeartbeat()
{
    SendToLatest("pulse#\n");
}

// Sends `bytes` in pieces that end at the offsets in `cuts`: "pulse#\n" with cuts 2 and 5 goes out
// as "pu", "lse" and "#\n".
void ScriptedServer::SendSplit(const std::string& bytes, const std::vector<std::size_t>& cuts,
                               const std::function<void()>& between)
{
    std::size_t start = 0;
    std::vector<std::size_t> ends = cuts;
    ends.push_back(bytes.size());
    for (std::size_t i = 0; i < ends.size(); ++i) {
        // Keeps each end between the previous one and the size, so a cut that is too large or out
        // of order gives an empty piece instead of a bad range.
        std::size_t end = std::min(std::max(ends[i], start), bytes.size());
        SendRaw(bytes.substr(start, end - start));
        start = end;
        if (i + 1 < ends.size()) {
            if (between) {
                between();
            } else {
                // The pause makes it likely that the client reads the pieces separately.
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
        }
    }
}

void ScriptedServer::CloseClient()
{
    Client* client = Latest();
    if (client != nullptr) {
        std::lock_guard sendLock(client->sendMutex);
        // Shuts the connection down without closing the socket, which the reader thread may still
        // be using.
        client->socket->Shutdown();
    }
}

void ScriptedServer::ResetClient()
{
    Client* client = Latest();
    if (client == nullptr) {
        return;
    }
    {
        // The send lock is let go before the join: the reader may be waiting for it to send a
        // reply, and would then never end.
        std::lock_guard sendLock(client->sendMutex);
        client->socket->Abort();
    }
    if (client->reader.joinable()) {
        client->reader.join();
    }
    // The socket is closed only after the reader has ended, so no Receive is using it.
    std::lock_guard sendLock(client->sendMutex);
    client->socket->Close();
}

bool ScriptedServer::WaitClientClosed(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex);
    // Looks at the latest client each time it wakes, so a new connection during the wait changes
    // which one counts.
    return changed.wait_for(lock, timeout, [this] { return !clients.empty() && clients.back()->closed; });
}

// Keeps a failure found on the script thread until WaitScript or the destructor reports it.
void ScriptedServer::RecordFailure(const std::string& what)
{
    std::lock_guard lock(mutex);
    failures.push_back(what);
}

void ScriptedServer::ReportFailures()
{
    std::vector<std::string> taken;
    {
        std::lock_guard lock(mutex);
        // Taking the list out under the lock reports each failure once and leaves the mutex free
        // while it is reported.
        taken.swap(failures);
    }
    for (const auto& failure : taken) {
        ADD_FAILURE() << "ScriptedServer script: " << failure;
    }
}

bool ScriptedServer::RunStep(const Step& step)
{
    switch (step.kind) {
    case Step::Kind::WaitClient:
        if (!WaitForClient(step.timeout)) {
            RecordFailure("no client connected");
            return false;
        }
        return true;
    case Step::Kind::Expect:
    case Step::Kind::ExpectMatch: {
        // Script steps and the test's own NextLine or Expect calls take from the same queue, so a
        // line goes to whichever comes first.
        auto got = TakeLine(step.timeout);
        if (!got) {
            RecordFailure("expected \"" + Printable(step.text) + "\", nothing arrived");
            return false;
        }
        bool ok = step.kind == Step::Kind::Expect ? *got == step.text : std::regex_match(*got, std::regex(step.text));
        if (!ok) {
            RecordFailure("expected \"" + Printable(step.text) + "\", got \"" + Printable(*got) + "\"");
        }
        return ok;
    }
    case Step::Kind::Send:
    case Step::Kind::SendRaw: {
        std::string bytes = step.kind == Step::Kind::Send ? step.text + "\n" : step.text;
        if (!SendToLatest(bytes)) {
            RecordFailure("cannot send \"" + Printable(step.text) + "\"");
            return false;
        }
        return true;
    }
    case Step::Kind::Close:
        CloseClient();
        return true;
    }
    return false;
}

void ScriptedServer::RunScript(std::vector<Step> steps)
{
    if (scriptThread.joinable()) {
        // Waits for an earlier script to end, which can take as long as its remaining steps do.
        scriptThread.join();
    }
    {
        std::lock_guard lock(mutex);
        // Reset before the thread starts, or WaitScript could return the previous script's result.
        scriptDone = false;
        scriptFailed = false;
    }
    scriptThread = std::thread([this, steps = std::move(steps)] {
        bool ok = true;
        for (const Step& step : steps) {
            if (!RunStep(step)) {
                ok = false;
                // The steps build on each other, so the first failure ends the script.
                break;
            }
        }
        std::lock_guard lock(mutex);
        scriptFailed = !ok;
        scriptDone = true;
        changed.notify_all();
    });
}

bool ScriptedServer::WaitScript(std::chrono::milliseconds timeout)
{
    bool finished;
    bool ok;
    {
        std::unique_lock lock(mutex);
        // On a timeout the script keeps running; failures it records later come out at the next
        // WaitScript or in the destructor.
        finished = changed.wait_for(lock, timeout, [this] { return scriptDone; });
        ok = finished && !scriptFailed;
    }
    if (!finished) {
        ADD_FAILURE() << "ScriptedServer: script did not finish in time";
    }
    ReportFailures();
    return ok;
}
