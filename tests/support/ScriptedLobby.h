#pragma once

#include "support/CasinoRun.h"
#include "support/ScriptedServer.h"

#include <optional>
#include <string>
#include <vector>

// A bet level of the games list: ante, the three chip values and the rest fixed.
std::string Level(int gid, long long ante, long long bet1, long long bet2, long long bet3);

// The lobby's games list in the order In Between, Dice Poker, Six Dice; every game's table server is the
// scripted one at `tablePort`. `sixDiceLevels` are the Six Dice levels.
std::string GamesData(std::uint16_t tablePort, const std::string& sixDiceLevels);

// Lets `lobby` answer a run's start-up by itself: heartbeats, the version check ("verUpgrade#NO") and the guest
// sign-in with `signInAnswers` (lines joined by line feeds). What it does not answer may stay unread.
void AnswerStartUp(ScriptedServer& lobby, const std::string& signInAnswers);

// Plays the lobby's side of `run` until it ends, `lobby` answering the heartbeats by itself: `heartbeats`
// heartbeats (3 s of the client's game time each) after the client's first line that starts with `after`,
// `line` is sent. True when it was.
bool SendHeartbeatsAfter(CasinoRun& run, ScriptedServer& lobby, const std::string& after, int heartbeats,
                         const std::string& line);

// A scripted lobby on the fixed lobby port, played from the test thread for a run of the casino binary:
// it signs the guest in; its server answers the heartbeats by itself, however busy the test thread is.
class ScriptedLobby {
public:
    explicit ScriptedLobby(CasinoRun*& runSlot);

    // The client's next line other than a heartbeat, or nullopt once the run has finished.
    std::optional<std::string> Next();
    // Answers heartbeats until `heartbeats` more have come (3 s of the client's game time each).
    void LetTimePass(int heartbeats);
    // Waits for the client's connection.
    bool Connected();
    // Start-up up to the client's acknowledgement of the sign-in: the version answer (once the bundles' share
    // of the loading bar has had its 12 s of game time), the guest sign-in with `answers`.
    bool SignInWithoutLeague(const std::vector<std::string>& answers = {});
    // Start-up to the lobby: SignInWithoutLeague, then after `heartbeats` more heartbeats the league answer.
    bool SignIn(const std::vector<std::string>& answers = {}, int heartbeats = 2);
    void Send(const std::string& line) { server.SendLine(line); }
    // Answers every later line matching `pattern` with `reply`, from the server's own thread.
    void Reply(const std::string& pattern, const std::string& reply) { server.Reply(pattern, reply); }
    // Answers heartbeats until the run ends.
    void Serve();
    // The lobby drops the client's connection.
    void Drop() { server.CloseClient(); }

private:
    CasinoRun*& run;
    ScriptedServer server{ScriptedServer::LobbyPort};
};
