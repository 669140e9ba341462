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
    ScriptedTablePeer() { server.AllowUnread(); }

    std::uint16_t Port() const { return server.Port(); }
    void Send(const std::string& line) { server.SendLine(line); }
    // The client's next line; a heartbeat is answered and counted.
    std::optional<std::string> Next()
    {
        std::optional<std::string> line = server.NextLine(std::chrono::seconds(60));
        if (line && *line == "G#") {
            server.SendLine("G#");
            ++heartbeats;
        }
        return line;
    }
    // The client's next line that starts with `prefix`, other lines passed over.
    std::optional<std::string> Await(const std::string& prefix)
    {
        while (std::optional<std::string> line = Next()) {
            if (*line != "G#" && line->rfind(prefix, 0) == 0) {
                return line;
            }
        }
        return std::nullopt;
    }
    // Lets the client's game time pass: `count` more heartbeats answered.
    bool LetTimePass(int count)
    {
        const int until = heartbeats + count;
        while (heartbeats < until) {
            if (!Next()) {
                return false;
            }
        }
        return true;
    }
    bool WaitForClient() { return server.WaitForClient(std::chrono::seconds(120)); }
    // The table server drops the client's connection.
    void Drop() { server.CloseClient(); }

private:
    ScriptedServer server;
    int heartbeats = 0;
};

