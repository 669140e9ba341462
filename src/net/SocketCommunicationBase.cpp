#include "net/SocketCommunicationBase.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <vector>

#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/SecretMask.h"
#include "net/SocketManager.h"
#include "net/WireGrammar.h"

namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

// Decodes `bytes` as the continuation of one UTF-8 stream: valid sequences pass unchanged, each invalid
// byte or broken sequence becomes U+FFFD, and an incomplete sequence at the end waits in `pending` for
// the next read. LF never occurs inside a sequence, so cutting the result at LF is safe.
std::string DecodeUtf8(std::string& pending, const char* bytes, std::size_t count)
{
    std::string input;
    input.reserve(pending.size() + count);
    input.append(pending);
    input.append(bytes, count);
    pending.clear();

    std::string out;
    out.reserve(input.size());
    const auto* data = reinterpret_cast<const unsigned char*>(input.data());
    const std::size_t size = input.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            out.append(ReplacementCharacter);
            ++i;
            continue;
        }
        std::size_t taken = 1;
        bool broken = false;
        while (taken < length) {
            if (i + taken >= size) {
                break;
            }
            const unsigned char next = data[i + taken];
            const unsigned char min = taken == 1 ? low : 0x80;
            const unsigned char max = taken == 1 ? high : 0xBF;
            if (next < min || next > max) {
                broken = true;
                break;
            }
            ++taken;
        }
        if (broken) {
            out.append(ReplacementCharacter);
            i += taken;
            continue;
        }
        if (taken < length) {
            pending.assign(input, i, size - i);
            break;
        }
        out.append(input, i, length);
        i += length;
    }
    return out;
}

bool Contains(std::initializer_list<std::string_view> keys, std::string_view key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Masks the value of every key:value field (fields end at ',' or '*') whose key is listed.
std::string MaskKeyed(std::string_view line, std::size_t payloadStart, std::initializer_list<std::string_view> keys)
{
    std::string out(line.substr(0, payloadStart));
    std::size_t start = payloadStart;
    while (start <= line.size()) {
        std::size_t end = line.find_first_of(",*", start);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        std::string_view field = line.substr(start, end - start);
        std::size_t colon = field.find(':');
        if (colon != std::string_view::npos && Contains(keys, field.substr(0, colon))) {
            out.append(field.substr(0, colon + 1));
            out.append(SocketCommunicationBase::MaskSecret(field.substr(colon + 1)));
        } else {
            out.append(field);
        }
        if (end == line.size()) {
            break;
        }
        out.push_back(line[end]);
        start = end + 1;
    }
    return out;
}

// Masks the listed positions of the ',' fields in the second '*' section of the payload; a field with a
// key keeps its key.
std::string MaskPositional(std::string_view line, std::size_t payloadStart, std::initializer_list<std::size_t> positions)
{
    std::size_t sectionStart = line.find('*', payloadStart);
    if (sectionStart == std::string_view::npos) {
        return std::string(line);
    }
    ++sectionStart;
    std::size_t sectionEnd = line.find('*', sectionStart);
    if (sectionEnd == std::string_view::npos) {
        sectionEnd = line.size();
    }
    std::string out(line.substr(0, sectionStart));
    std::size_t start = sectionStart;
    for (std::size_t index = 0;; ++index) {
        std::size_t end = line.find(',', start);
        if (end == std::string_view::npos || end > sectionEnd) {
            end = sectionEnd;
        }
        std::string_view field = line.substr(start, end - start);
        if (std::find(positions.begin(), positions.end(), index) != positions.end()) {
            std::size_t colon = field.find(':');
            if (colon != std::string_view::npos) {
                out.append(field.substr(0, colon + 1));
                out.append(SocketCommunicationBase::MaskSecret(field.substr(colon + 1)));
            } else {
                out.append(SocketCommunicationBase::MaskSecret(field));
            }
        } else {
            out.append(field);
        }
        if (end == sectionEnd) {
            break;
        }
        out.push_back(',');
        start = end + 1;
    }
    out.append(line.substr(sectionEnd));
    return out;
}

// "iapInit#product:USERCODE_stamp:..." with the user code masked: the second ':' field up to its last '_',
// which starts the time stamp.
std::string MaskPurchaseUserCode(std::string_view line, std::size_t payloadStart)
{
    const std::size_t codeStart = line.find(':', payloadStart);
    if (codeStart == std::string_view::npos) {
        return std::string(line);
    }
    std::size_t fieldEnd = line.find(':', codeStart + 1);
    if (fieldEnd == std::string_view::npos) {
        fieldEnd = line.size();
    }
    const std::size_t stamp = line.rfind('_', fieldEnd - 1);
    const std::size_t codeEnd = stamp != std::string_view::npos && stamp > codeStart ? stamp : fieldEnd;
    return std::string(line.substr(0, codeStart + 1)) +
           SocketCommunicationBase::MaskSecret(line.substr(codeStart + 1, codeEnd - codeStart - 1)) +
           std::string(line.substr(codeEnd));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------

void SocketCommunicationBase::Callback::Set(std::string newKey, std::function<void()> newAction)
{
    key = std::move(newKey);
    action = std::move(newAction);
}

void SocketCommunicationBase::Callback::Remove(std::string_view removedKey)
{
    if (action && key == removedKey) {
        Clear();
    }
}

void SocketCommunicationBase::Callback::Clear()
{
    key.clear();
    action = nullptr;
}

void SocketCommunicationBase::Callback::Invoke() const
{
    std::function<void()> copy = action;
    if (copy) {
        copy();
    }
}

// ---------------------------------------------------------------------------------------------------------

SocketCommunicationBase::SocketCommunicationBase()
{
    heartBeatPing.Init(this);
}

SocketCommunicationBase::~SocketCommunicationBase()
{
    CloseTransport();
}

std::string_view SocketCommunicationBase::SocketStateName(SocketState state)
{
    switch (state) {
    case SocketState::Idle: return "Idle";
    case SocketState::Connecting: return "Connecting";
    case SocketState::Error: return "Error";
    case SocketState::Connected: return "Connected";
    case SocketState::Disconnected: return "Disconnected";
    case SocketState::SessionExpired: return "SessionExpired";
    }
    return "Unknown";
}

void SocketCommunicationBase::ConnectToServer(const std::string& address, int port, const std::string& name)
{
    if (socketReady) {
        return;
    }
    socketName = name;
    // An empty address connects to this machine; the log says where the connection really goes.
    const std::string host = address.empty() ? std::string(LoopbackAddress) : address;
    eng::Log::Info("<color=blue> Connecting to IP:" + host + "  port " + std::to_string(port) + "</color>");
    SetSocketState(SocketState::Connecting);
    // The reader is joined whenever the socket closes, so nothing else touches the tail now.
    currentMessage.clear();
    undecodedBytes.clear();

    if (port < 1 || port > 65535) {
        eng::Log::Info("Exception while connecting.. port out of range: " + std::to_string(port));
        SetSocketState(SocketState::Error);
        return;
    }
    socketCreated = true;
    std::string error;
    auto result = socket.Connect(host, static_cast<std::uint16_t>(port), ConnectTimeout, error);
    if (result == eng::TcpSocket::ConnectResult::TimedOut) {
        eng::Log::Info("Connection timed out.. ");
        SetSocketState(SocketState::Disconnected);
        return;
    }
    if (result == eng::TcpSocket::ConnectResult::Failed) {
        eng::Log::Info("Client SocketException while connecting.. " + error);
        SetSocketState(SocketState::Error);
        return;
    }
    try {
        std::uint64_t current;
        {
            std::lock_guard guard(lock);
            current = generation = NextGeneration();
            disconnectionPosted = false;
            streamEnded = false;
        }
        writeFailed = false;
        endReason.clear();
        socketReady = true;
        reader = std::thread([this, current] { ReadLoop(current); });
    } catch (const std::exception& e) {
        socketReady = false;
        socket.Close();
        eng::Log::Info(std::string("Exception while connecting.. ") + e.what());
        SetSocketState(SocketState::Error);
    }
}

void SocketCommunicationBase::SetSocketState(SocketState state)
{
    if (state == socketState) {
        return;
    }
    socketState = state;
    if ((state == SocketState::Error || state == SocketState::Disconnected) && EndExplained()) {
        eng::Log::Info("The server ended the connection " + socketName + " after its " + endReason);
        CloseSocketConnection();
    } else if (state == SocketState::Error || state == SocketState::Disconnected) {
        CloseSocketConnection();
        OnDisconnected.Invoke();
    } else if (state == SocketState::Connected) {
        reconnectionFailedCount = 0;
        OnConnected.Invoke();
    }
    eng::Log::Info("socket state is    " + std::string(SocketStateName(state)) + " (" + socketName + ")");
}

void SocketCommunicationBase::Update(float deltaTime)
{
    GameManager* gameManager = GameManager::Instance();
    if (gameManager != nullptr && !gameManager->isOnline) {
        return;
    }
    if (socketCreated && socketState == SocketState::Disconnected) {
        return;
    }
    if (socketName != LobbySocketName && gameManager != nullptr && gameManager->isLeavingGame) {
        return;
    }

    bool disconnect = false;
    {
        std::lock_guard guard(lock);
        // A stream that ended gives its last lines first: a "Logout" sent with the close must be read as
        // the reason of the close, not lost under it.
        disconnect = disconnectionPosted || (streamEnded && serverResponses.empty());
        if (disconnect) {
            disconnectionPosted = false;
            streamEnded = false;
        }
    }
    if (disconnect) {
        SetSocketState(SocketState::Disconnected);
        return;
    }

    if (socket.IsConnected() && socketState != SocketState::Connected) {
        SetSocketState(SocketState::Connected);
    }

    std::string line;
    bool hasLine = false;
    {
        std::lock_guard guard(lock);
        if (!serverResponses.empty()) {
            line = std::move(serverResponses.front());
            serverResponses.pop_front();
            queuedBytes -= line.size();
            hasLine = true;
        }
    }
    if (hasLine) {
        if (line.find("pulse#") == std::string::npos) {
            eng::Log::Info("<color=red>data received using stream  :" + LogCopy(line) + "</color>");
        }
        try {
            if (serverResponse) {
                serverResponse->ProcessResponse(line);
            }
        } catch (const std::exception& e) {
            eng::Log::Error("Dropped a line that could not be interpreted (" + socketName + "): " + LogCopy(line) +
                            " : " + e.what());
        } catch (...) {
            eng::Log::Error("Dropped a line that could not be interpreted (" + socketName + "): " + LogCopy(line));
        }
    }

    heartBeatPing.Update(deltaTime);
}

void SocketCommunicationBase::ExplainEnd(std::string_view reason)
{
    if (endReason.empty()) {
        endReason = reason.empty() ? std::string("last line") : std::string(reason);
    }
}

bool SocketCommunicationBase::Send(const std::string& line)
{
    if (line != "pulse#") {
        eng::Log::Info("<color=green>Request URL is    : " + LogCopy(line) + "</color>");
    }
    if (!socketReady) {
        return false;
    }
    if (!SocketManager::IsNetworkAvailable()) {
        eng::Log::Info("Network is not available.. so disconnecting socket");
        SetSocketState(SocketState::Disconnected);
        return false;
    }
    if (writeFailed) {
        return false;
    }
    std::string error;
    if (!socket.Send(line + "\n", error)) {
        eng::Log::Info("Exception on Send  :" + error);
        EndAfterFailedWrite();
        return false;
    }
    return true;
}

void SocketCommunicationBase::EndAfterFailedWrite()
{
    // The peer is gone, but what it wrote before it went is still to be read: a "Logout" behind the
    // lines this answers is the reason of the end. Shutting down wakes the reader, which takes what the
    // system still holds and then meets the end of the stream; the close follows the last queued line.
    writeFailed = true;
    socket.Shutdown();
}

void SocketCommunicationBase::CloseSocketConnection()
{
    if (!socketReady) {
        return;
    }
    eng::Log::Info("Closing socket: " + socketName);
    CloseTransport();
}

void SocketCommunicationBase::PingSocket() {}

void SocketCommunicationBase::SendRequest(ServerRequestBase::GameRequests request)
{
    (void)request;
}

std::uint64_t SocketCommunicationBase::NextGeneration()
{
    // One count for every connection object, so that a generation also tells two objects' sockets apart
    // (what was sent on which connection is kept by generation).
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void SocketCommunicationBase::CloseTransport()
{
    {
        std::lock_guard guard(lock);
        socketReady = false;
        generation = NextGeneration();
        disconnectionPosted = false;
        streamEnded = false;
    }
    socket.Shutdown();
    if (reader.joinable()) {
        reader.join();
    }
    socket.Close();
    DropQueuedLines();
}

void SocketCommunicationBase::DropQueuedLines()
{
    std::size_t dropped = 0;
    {
        std::lock_guard guard(lock);
        dropped = serverResponses.size();
        serverResponses.clear();
        queuedBytes = 0;
    }
    if (dropped > 0) {
        eng::Log::Info("Dropped " + std::to_string(dropped) + " received lines not yet interpreted (" + socketName +
                       ")");
    }
}

std::size_t SocketCommunicationBase::QueuedLineCount() const
{
    std::lock_guard guard(lock);
    return serverResponses.size();
}

// ---------------------------------------------------------------------------------------------------------
// Reader thread

void SocketCommunicationBase::ReadLoop(std::uint64_t myGeneration)
{
    for (;;) {
        std::string error;
        long count = socket.Receive(readBuffer.data(), readBuffer.size(), error);
        if (!socketReady || generation != myGeneration) {
            return;
        }
        // Posted before it is logged, so whoever reads the line can count on the main thread seeing the end.
        if (count == 0) {
            PostEndOfStream(myGeneration);
            eng::Log::Info("Disconnected");
            ++readCount;
            return;
        }
        if (count < 0) {
            PostEndOfStream(myGeneration);
            eng::Log::Info("Exception on DoRead  :" + error);
            ++readCount;
            return;
        }
        bool goOn = TakeBytes(myGeneration, readBuffer.data(), static_cast<std::size_t>(count));
        // Counted once the read's lines are queued, so a test waiting for a read sees its lines.
        ++readCount;
        if (!goOn) {
            return;
        }
    }
}

bool SocketCommunicationBase::TakeBytes(std::uint64_t myGeneration, const char* bytes, std::size_t count)
{
    std::string text = DecodeUtf8(undecodedBytes, bytes, count);
    std::vector<std::string> complete;
    bool overLimit = false;
    std::size_t start = 0;
    for (std::size_t lf = text.find('\n'); lf != std::string::npos && !overLimit; lf = text.find('\n', start)) {
        std::string_view piece(text.data() + start, lf - start);
        if (complete.empty()) {
            // The kept tail belongs to the first line only; the read's last piece replaces it below.
            overLimit = currentMessage.size() + piece.size() > MaxLineBytes;
            if (!overLimit) {
                complete.push_back(currentMessage + std::string(piece));
            }
            currentMessage.clear();
        } else {
            complete.emplace_back(piece);
        }
        start = lf + 1;
    }
    if (!overLimit) {
        std::string_view last(text.data() + start, text.size() - start);
        overLimit = currentMessage.size() + last.size() > MaxLineBytes;
        currentMessage.append(last);
    }

    bool flooded = false;
    {
        std::lock_guard guard(lock);
        if (!socketReady || generation != myGeneration) {
            return false;
        }
        for (auto& line : complete) {
            if (serverResponses.size() >= MaxQueuedLines || queuedBytes + line.size() > MaxQueuedBytes) {
                flooded = true;
                break;
            }
            // Seen now, not when its turn in the queue comes: a burst ahead of it is not silence.
            heartBeatPing.PulseResponse(WireGrammar::SplitLine(line).command);
            queuedBytes += line.size();
            serverResponses.push_back(std::move(line));
        }
        if (overLimit || flooded) {
            disconnectionPosted = true;
        }
    }
    if (overLimit || flooded) {
        currentMessage.clear();
        if (flooded) {
            eng::Log::Error("Received more than " + std::to_string(MaxQueuedLines) + " lines or " +
                            std::to_string(MaxQueuedBytes / (1024 * 1024)) + " MiB not yet interpreted from " +
                            socketName + "; disconnecting");
        } else {
            eng::Log::Error("Received a line longer than " + std::to_string(MaxLineBytes) +
                            " bytes without a line feed from " + socketName + "; disconnecting");
        }
        return false;
    }
    return true;
}

void SocketCommunicationBase::PostEndOfStream(std::uint64_t myGeneration)
{
    std::lock_guard guard(lock);
    if (socketReady && generation == myGeneration) {
        streamEnded = true;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Text helpers

std::string SocketCommunicationBase::MaskSecret(std::string_view value)
{
    return eng::MaskSecret(value);
}

std::string SocketCommunicationBase::LogCopy(std::string_view line)
{
    if (line.size() <= LoggedLineBytes) {
        return MaskedCopy(line);
    }
    // Only the shown start is masked: every mask works field by field from the start of the line, so the
    // start up to the end of the field that the cut falls in masks exactly as the whole line would.
    // The account codes that the log hides wherever they stand are masked before the cut too: one cut in
    // two would show its start.
    const std::size_t fieldEnd = line.find_first_of(",*", LoggedLineBytes);
    std::string shown = eng::Log::Masked(MaskedCopy(line.substr(0, fieldEnd)));
    std::size_t cut = std::min(shown.size(), LoggedLineBytes);
    while (cut > 0 && cut < shown.size() && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    shown.resize(cut);
    return shown + " ... (" + std::to_string(line.size()) + " bytes)";
}

std::string SocketCommunicationBase::MaskedCopy(std::string_view line)
{
    const std::size_t hash = line.find('#');
    if (hash == std::string_view::npos) {
        return std::string(line);
    }
    const std::string_view command = line.substr(0, hash);
    const std::size_t payload = hash + 1;
    if (command == "iapUpdate" || command == "pntoken" || command == "RefreshTokenAck") {
        return std::string(line.substr(0, payload));
    }
    if (command == "LRData" || command == "grabBonus" || command == "CLMB" || command == "iapCart" ||
        command == "VideoReward" || command == "AVR") {
        // The payload is the guest's user code, one of the account's two credentials.
        return std::string(line.substr(0, payload)) + MaskSecret(line.substr(payload));
    }
    if (command == "iapInit") {
        return MaskPurchaseUserCode(line, payload);
    }
    if (command == "gstSignIn") {
        return MaskKeyed(line, payload, {"sid", "osid", "uCode", "gstId"});
    }
    if (command == "socSignIn") {
        return MaskKeyed(line, payload,
                         {"sid", "osid", "FirstName", "LastName", "Email-id", "Fbid", "Location", "HomeTown",
                          "DateOfBirth", "imageUrl", "uCode"});
    }
    if (command == ServerResponseBase::FBSignIn) {
        return MaskPositional(line, payload, {1, 5});
    }
    if (command == ServerResponseBase::GuestLoginSuccess) {
        return MaskPositional(line, payload, {1, 5, 6});
    }
    return MaskKeyed(line, payload, {"sid", "osid"});
}

std::string SocketCommunicationBase::CleanText(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c == '\r' || c == '\n' || c == '\0') {
            c = ' ';
        }
    }
    return out;
}
