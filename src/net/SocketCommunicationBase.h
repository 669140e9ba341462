#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/platform/TcpSocket.h"
#include "net/HeartBeatPing.h"
#include "net/ServerRequestBase.h"
#include "net/ServerResponseBase.h"

// One line connection to a server (the lobby or a table server): it opens a TCP connection, cuts the
// received byte stream into lines on a reader thread, hands one line per frame to its interpreter on the
// main thread, writes request lines, and reports its state changes through two callbacks.
//
// Threading contract: the reader thread only decodes, cuts and queues lines, and posts a disconnection
// under the connection's lock; every state change, close and callback happens on the main thread in
// Update, ConnectToServer, Send or CloseSocketConnection. Closing joins the reader, and every socket gets
// a new generation number, unique in the process, so a reused connection object never sees bytes or
// errors of its previous socket. When the peer closes or resets, or a write meets a peer that is gone, the
// lines received before are interpreted first, one a frame, and the end is acted on after the last of them. Lines still queued when the socket
// is closed from this side (or the object is destroyed) are dropped, never handed to the interpreter of a
// later connection.
class SocketCommunicationBase {
public:
    enum class SocketState : std::int32_t {
        Idle = 0,
        Connecting = 1,
        Error = 2,
        Connected = 3,
        Disconnected = 4,
        SessionExpired = 5,
    };

    // A callback slot that holds at most one action under a key, so that an owner can remove exactly
    // the action it set ("remove itself") without clearing one that somebody else set since. The action
    // is copied before it runs, so it may clear or replace the slot while running.
    class Callback {
    public:
        void Set(std::string key, std::function<void()> action);
        // Clears the slot only when it holds the action set under `key`.
        void Remove(std::string_view key);
        void Clear();
        bool IsSet() const { return static_cast<bool>(action); }
        const std::string& Key() const { return key; }
        void Invoke() const;

    private:
        std::string key;
        std::function<void()> action;
    };

    static constexpr std::size_t READ_BUFFER_SIZE = 1024;
    // A line longer than this without a line feed ends the connection instead of filling memory.
    static constexpr std::size_t MaxLineBytes = 1024 * 1024;
    // A server that gets this far ahead of the one-line-per-frame hand-over is flooding: the connection
    // ends instead of filling memory.
    static constexpr std::size_t MaxQueuedLines = 100000;
    static constexpr std::size_t MaxQueuedBytes = 16 * 1024 * 1024;
    static constexpr std::chrono::milliseconds ConnectTimeout{3000};
    static constexpr std::string_view LoopbackAddress = "127.0.0.1";
    static constexpr int TryCount = 5;
    static constexpr std::string_view LobbySocketName = "Lobby";

    SocketCommunicationBase();
    virtual ~SocketCommunicationBase();
    SocketCommunicationBase(const SocketCommunicationBase&) = delete;
    SocketCommunicationBase& operator=(const SocketCommunicationBase&) = delete;

    // Opens the connection, blocking for at most ConnectTimeout; an empty address means 127.0.0.1.
    // Nothing happens while the connection is open.
    void ConnectToServer(const std::string& address, int port, const std::string& name);
    // The frame step with the frame's game time: posted disconnection, Connected, one line, heartbeat.
    void Update(float deltaTime);
    // Writes one line; the line feed is added here. True when the line was written into the open socket;
    // false when it was dropped (after its log line) because the socket is not open or a write failed. A
    // failed write ends the connection as the peer's close does: the lines received before it are still
    // interpreted, in order, and the connection becomes Disconnected after the last of them; nothing more
    // is written meanwhile.
    bool Send(const std::string& line);
    void SetSocketState(SocketState state);
    // The server said why this connection ends (a logout, a table's refusal, a required update): that line
    // is the reason of the end, and the dialog it raised is the way on. The end that follows, whatever it
    // is (a close, a reset, a failed write, the heartbeat's silence, or none at all), closes the connection
    // without OnDisconnected and changes no game state, so no NETWORK dialog comes over the reason and no
    // retry asks the server again what it refused. Cleared when the connection is opened again.
    void ExplainEnd(std::string_view reason);
    bool EndExplained() const { return !endReason.empty(); }
    virtual void CloseSocketConnection();
    // The heartbeat request; nothing here.
    virtual void PingSocket();
    // A table screen's request; a connection that carries no table requests ignores it. Table request
    // objects override it, so the connection manager can hand them the leave code by this base type.
    virtual void SendRequest(ServerRequestBase::GameRequests request);

    SocketState GetSocketState() const { return socketState; }
    const std::string& SocketName() const { return socketName; }
    bool IsOpen() const { return socketReady.load(); }
    // Changes whenever the socket is opened or closed: a value taken while open names that one socket.
    std::uint64_t Generation() const { return generation.load(); }
    static std::uint64_t NextGeneration();
    // Lines received and not yet interpreted (benches and tests).
    std::size_t QueuedLineCount() const;
    // Reads completed by the reader since construction (tests that must see separate reads).
    std::uint64_t ReadCount() const { return readCount.load(); }

    static std::string_view SocketStateName(SocketState state);

    // The copy of a line that goes to the log: session ids, guest credentials, the purchase token, the
    // push token and the personal data of the Facebook sign-in are masked; the wire line is unchanged.
    // A line longer than LoggedLineBytes is shown by its start, cut at a character, and its size in bytes.
    static std::string LogCopy(std::string_view line);
    static constexpr std::size_t LoggedLineBytes = 1000;
    // "***" and the last 4 characters of a secret long enough to keep them; "NA" and "" stay as they are.
    static std::string MaskSecret(std::string_view value);
    // A text from the player or the device made safe to insert into a request line: CR, LF and NUL
    // become blanks, everything else stays.
    static std::string CleanText(std::string_view text);

    std::unique_ptr<ServerResponseBase> serverResponse;
    Callback OnConnected;
    Callback OnDisconnected;
    std::atomic<bool> socketReady{false};
    std::string socketName;
    SocketState socketState = SocketState::Idle;
    HeartBeatPing heartBeatPing;
    int reconnectionFailedCount = 0;

private:
    // The whole line with its secrets masked.
    static std::string MaskedCopy(std::string_view line);
    void ReadLoop(std::uint64_t generation);
    // Decodes one read, cuts it at line feeds and queues the complete lines. False when the line cap was
    // passed (the disconnection is already posted).
    bool TakeBytes(std::uint64_t generation, const char* bytes, std::size_t count);
    // The peer closed or the read failed: acted on once every line received before it is interpreted.
    void PostEndOfStream(std::uint64_t generation);
    // A write met a closed or reset peer: no more writes, and the end is acted on as an end of stream.
    void EndAfterFailedWrite();
    // Ends the socket and joins the reader; shared by the virtual close and the destructor.
    void CloseTransport();
    void DropQueuedLines();

    eng::TcpSocket socket;
    bool socketCreated = false;
    std::thread reader;
    std::array<char, READ_BUFFER_SIZE> readBuffer{};

    mutable std::mutex lock;
    std::deque<std::string> serverResponses;
    std::size_t queuedBytes = 0;
    // A disconnection to act on at the next frame step (a refused line or flood).
    bool disconnectionPosted = false;
    bool streamEnded = false;
    std::atomic<std::uint64_t> generation{0};
    std::atomic<std::uint64_t> readCount{0};
    // Main thread only: a write of this socket failed.
    bool writeFailed = false;
    // Main thread only: the line that explained the end ("" while none did).
    std::string endReason;

    // Reader thread only (reset by ConnectToServer before the reader starts).
    std::string currentMessage;
    std::string undecodedBytes;
};
