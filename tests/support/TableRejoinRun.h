#pragma once

#include "support/CasinoRun.h"
#include "support/ScriptedLobby.h"
#include "support/ScriptedTablePeer.h"
#include "support/TempDir.h"

#include <future>
#include <optional>
#include <string>
#include <vector>

// A headless run of the casino binary that signs in at a scripted lobby whose answers (`answers`, with the
// games list and a "loginAck" naming a running table) send it to `table`: the run plays `script`, and the
// lobby answers its heartbeats in the background until the run ends.
class TableRejoinRun {
public:
    // `moreArguments` go on the run's command line after its own (a store's behaviour).
    TableRejoinRun(const TempDir& dir, const std::string& script, ScriptedTablePeer& table,
                   const std::vector<std::string>& answers, const std::string& moreArguments = "");
    TableRejoinRun(const TableRejoinRun&) = delete;
    TableRejoinRun& operator=(const TableRejoinRun&) = delete;
    ~TableRejoinRun();

    // Signed in, and the client's table connection came.
    bool AtTable() const { return atTable; }
    // At the table, its join ("gameInit#") came and was answered with `gameInitAnswer`.
    bool Joined(ScriptedTablePeer& table, const std::string& gameInitAnswer);
    // The lobby's answers that send the signed-in guest back to the running Six Dice table 77 (level 11,
    // ante 2,000) at `tablePort`.
    static std::vector<std::string> SixDiceTable77(std::uint16_t tablePort);
    // Sends a line on the lobby connection while the run plays (a level-up, a bonus).
    void SendToLobby(const std::string& line) { lobby.Send(line); }
    // The lobby answers every later line matching `pattern` with `reply` (a bonus request).
    void ReplyOnLobby(const std::string& pattern, const std::string& reply) { lobby.Reply(pattern, reply); }
    // The run's result once it has ended (asked again, the same result); the lobby stops serving with it.
    const RunResult& Finish();

private:
    CasinoRun casino;
    CasinoRun* runSlot = &casino;
    ScriptedLobby lobby{runSlot};
    std::future<void> serving;
    bool atTable = false;
    std::optional<RunResult> finished;
};
