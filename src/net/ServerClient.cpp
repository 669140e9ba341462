/*
 * Turns a byte stream into whole lines on a reader thread and passes them to the frame through a
 * queue guarded by `mutex`. ReadLoop feeds Append until the stream ends or a line is too long,
 * then sets `ended`; queued lines stay available to TakeLines after that.
 */
#include "net/ServerClient.h"

#include <array>
#include <string_view>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

ServerClient::ServerClient(std::unique_ptr<eng::TcpSocket> socket, std::size_t maxLineLength)
    : tcp(std::move(socket)), maxLength(maxLineLength)
{
}

ServerClient::~ServerClient()
{
    Close();
}

void ServerClient::StartReading()
{
    // Assigning to a running std::thread would end the process, so a second call does nothing.
    if (tcp && !reader.joinable()) {
        reader = std::thread([this] { ReadLoop(); });
    }
}

void ServerClient::ReadLoop()
{
    std::array<char, 1024> buffer{};
    std::string error;
    while (true) {
        const long count = tcp->Receive(buffer.data(), buffer.size(), error);
        if (count <= 0 || !Append(buffer.data(), static_cast<std::size_t>(count))) {
            break;
        }
    }
    std::lock_guard lock(mutex);
    ended = true;
}

bool ServerClient::Append(const char* bytes, std::size_t count)
{
    std::lock_guard lock(mutex);
    partial.append(bytes, count);
    // Waits for three bytes, as the mark may arrive split over two receives.
    if (firstBytes && partial.size() >= ByteOrderMark.size()) {
        firstBytes = false;
        if (std::string_view(partial).substr(0, ByteOrderMark.size()) == ByteOrderMark) {
            partial.erase(0, ByteOrderMark.size());
        }
    }
    std::size_t start = 0;
    for (std::size_t end = partial.find('\n'); end != std::string::npos; end = partial.find('\n', start)) {
        std::size_t length = end - start;
        // For "ab\r\n" the feed is at 3 and the length drops from 3 to 2. The length test keeps an
        // empty line from looking before its start.
        if (length > 0 && partial[end - 1] == '\r') {
            --length;
        }
        if (length > maxLength) {
            return false;
        }
        lines.push_back(partial.substr(start, length));
        start = end + 1;
    }
    partial.erase(0, start);
    // The unfinished rest is capped too, so a peer that never sends a line feed cannot grow it
    // without end.
    return partial.size() <= maxLength;
}

std::vector<std::string> ServerClient::TakeLines()
{
    std::lock_guard lock(mutex);
    std::vector<std::string> taken(std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    lines.clear();
    return taken;
}

bool ServerClient::IsConnected()
{
    std::lock_guard lock(mutex);
    return tcp && tcp->IsOpen() && !(ended && lines.empty());
}

bool ServerClient::Send(const std::string& line, std::string& error)
{
    if (!tcp || !tcp->IsConnected()) {
        error = "the client is not connected";
        return false;
    }
    return tcp->Send(line + "\n", error);
}

void ServerClient::Close()
{
    if (!tcp) {
        return;
    }
    // Shutdown wakes the blocked Receive; closing waits until the reader, which still uses the
    // socket, has been joined.
    tcp->Shutdown();
    if (reader.joinable()) {
        reader.join();
    }
    tcp->Close();
}
