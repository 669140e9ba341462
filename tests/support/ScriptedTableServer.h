#pragma once

#include "support/HeadlessWorld.h"
#include "support/ScriptedServer.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// A table-game server for protocol tests, on top of ScriptedServer: it writes the table lines (seat
// records, the join answer, countdowns, round starts and refreshes, kicks) in the form the client reads,
// and can answer the table heartbeat by itself.
class ScriptedTableServer {
public:
    // One seat record: "pos:P,plN:NAME,ch:CHIPS,co:COINS,ps:STATUS,gd:m,picId:PIC,lv:LEVEL,lg:gold"
    // followed by `extra` items (",usrCards:...").
    struct Seat {
        std::string name;
        std::int64_t chips = 10000;
        char status = 'P';
        std::string picId = "1";
        std::int32_t level = 1;
        std::int64_t coins = 0;
        std::string extra;
    };

    ScriptedTableServer() = default;

    ScriptedServer& Server() { return server; }
    std::uint16_t Port() const { return server.Port(); }

    static std::string Record(const Seat& seat, int position = 0);
    static std::string Records(const std::vector<Seat>& seats);

    // Answers every "G#" heartbeat with "G#" at once (not queued).
    void AnswerHeartbeats() { server.Reply("G#", "G#"); }

    // One line of the conversation, in the order the test met it: sent by this server, or taken from the
    // client by ExpectMatch or ExpectLine.
    struct WireLine {
        bool fromClient;
        std::string text;
    };

    void SendLine(const std::string& line)
    {
        lastSent = line;
        transcript.push_back({false, line});
        server.SendLine(line);
    }
    // The line sent last, by SendLine or any of the table lines below.
    const std::string& LastSent() const { return lastSent; }
    // Every line of the conversation so far, in order (heartbeats and their answers aside).
    const std::vector<WireLine>& Transcript() const { return transcript; }
    // Sends a line, runs `world`'s frames until its client has interpreted it, then one frame more for what the
    // client does in answer.
    void Deliver(HeadlessWorld& world, const std::string& line,
                 std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
    // Runs `world`'s frames until its client has sent a line, which must match `pattern` (the whole line).
    std::string ExpectMatch(HeadlessWorld& world, const std::string& pattern);
    // The same for a line that must equal `line`.
    std::string ExpectLine(HeadlessWorld& world, const std::string& line);
    // "gameInitA#tbid:T,gid:G,gTime:S"
    void AcceptJoin(const std::string& tableId, const std::string& gameId, int gameTime = 30);
    void SendSeats(const std::vector<Seat>& seats, const std::string& command = "Seats");
    // "Stime#tbID:T,leftTime:S": the countdown to the next round.
    void StartCountdown(const std::string& tableId, int seconds);
    // "Start#gid:GID-rdNum:ROUND~RECORDS~actUsr:A,prize:P"
    void StartRound(const std::string& gameId, int round, const std::vector<Seat>& seats,
                    const std::string& activeUser = "NA", const std::string& prize = "0.0");
    // "Refresh#gid:GID-rdNum:ROUND~RECORDS~actUsr:A,time:T,prize:P" (the time is section 2's second field).
    void Refresh(const std::string& gameId, int round, const std::vector<Seat>& seats, int refreshTime,
                 const std::string& activeUser = "NA", const std::string& prize = "0.0");
    // "SeatCancel#NAME"
    void Kick(const std::string& name);

private:
    ScriptedServer server;
    std::string lastSent;
    std::vector<WireLine> transcript;
};
