#pragma once

#include "support/CasinoRun.h"
#include "support/TableRejoinRun.h"
#include "support/TempDir.h"
#include "support/TurnTableScript.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// An end-to-end test at an online table played in turns (Dice Poker or In Between): the casino binary,
// sent there by a scripted lobby, plays a script while the test plays the table server. A step that fails
// says why with the run's output, so a test reads `ASSERT_TRUE(step)`.
class TurnTableEndToEnd : public ::testing::Test {
protected:
    using Game = TurnTableScript::Game;

    static constexpr const char* User = TurnTableScript::User;
    static const std::string DropAndRetry;
    static const std::string DicePokerPanel;
    static const std::string InBetweenFooter;
    // The user's Dice Poker turn line, as the script reads it.
    static const std::string DicePokerTurnRead;
    // The In Between turn most runs deal the user (two cards three apart, no jackpot side bet), and the
    // script's read of its cards.
    static const std::string InBetweenTurn;
    static const std::string InBetweenTurnRead;

    // Runs the binary on a script that waits for the table's connection, plays `steps` and quits, and has
    // the table server take its join with turns of `turnSeconds`; `JoinAndStart` also starts round 1.
    ::testing::AssertionResult Join(Game game, const std::string& steps, int turnSeconds);
    ::testing::AssertionResult JoinAndStart(Game game, const std::string& steps, int turnSeconds);

    TurnTableScript& Server() { return *server; }
    void Send(const std::string& line) { server->Peer().Send(line); }
    // `heartbeats` more of the client's game seconds pass.
    ::testing::AssertionResult LetTimePass(int heartbeats);
    // The server drops the connection and takes the client's rejoin.
    ::testing::AssertionResult DropAndTakeRejoin();
    // The client's next line starting with `prefix`.
    std::optional<std::string> Await(const std::string& prefix);
    // The client's next line starting with `prefix` is `line`.
    ::testing::AssertionResult Hears(const std::string& prefix, const std::string& line);

    // The run ended by its script's "quit", with status 0.
    ::testing::AssertionResult Ends();
    // What the ended run printed.
    const std::string& Output();
    bool Has(const std::string& text) { return Output().find(text) != std::string::npos; }
    // How many `command` lines the ended run wrote to its servers.
    int Sent(const std::string& command);

    // The script's step that pictures the screen into `name` in the test's folder, and whether it did.
    std::string Snapshot(const std::string& name) const { return "snapshot " + (dir / name).string() + "\n"; }
    bool Pictured(const std::string& name) const;

    TempDir dir;

private:
    ::testing::AssertionResult Launch(Game game, const std::string& steps);
    ::testing::AssertionResult Failed(const std::string& what);

    std::optional<TurnTableScript> server;
    std::optional<TableRejoinRun> casino;
};
