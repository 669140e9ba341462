#pragma once

#include "support/ScriptedServer.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// A table server for end-to-end runs of the casino binary: the table's side of a round, played from the test
// thread against the client's lines; heartbeats are answered and counted as the client's game time.
class ScriptedTablePeer {
public:
    ScriptedTablePeer()
    {
        server.AllowUnread();
        // Answered by the server's own thread, so a busy test thread never lets the client's heartbeat lapse.
        server.Reply("G#", "G#");
    }

    std::uint16_t Port() const { return server.Port(); }
    void Send(const std::string& line) { server.SendLine(line); }
    // The client's next line other than a heartbeat.
    std::optional<std::string> Next() { return server.NextLine(std::chrono::seconds(60)); }
    // The client's next line that starts with `prefix`, other lines passed over.
    std::optional<std::string> Await(const std::string& prefix)
    {
        while (std::optional<std::string> line = Next()) {
            if (line->rfind(prefix, 0) == 0) {
                return line;
            }
        }
        return std::nullopt;
    }
    // Lets the client's game time pass: `count` more heartbeats answered (other lines passed over); false
    // when the client stops sending for a minute.
    bool LetTimePass(int count)
    {
        const std::size_t until = server.RepliesSent() + static_cast<std::size_t>(count);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (server.RepliesSent() < until) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            server.NextLine(std::chrono::milliseconds(5));
        }
        return true;
    }
    bool WaitForClient() { return server.WaitForClient(std::chrono::seconds(120)); }
    // The table server drops the client's connection.
    void Drop() { server.CloseClient(); }

private:
    ScriptedServer server;
};
