#pragma once

#include "support/ScriptedTablePeer.h"

#include <optional>
#include <string>
#include <vector>

// The table server's side of an end-to-end run at an online table played in turns (Dice Poker or In
// Between) that the lobby's "loginAck" names: the lobby's answers that lead there, and the join, seat,
// round-start and deal lines of the user "Player7" against "Bob", written once for every such run.
class TurnTableScript {
public:
    enum class Game { DicePoker, InBetween };

    static constexpr const char* User = "Player7";
    // The client's side of a drop in a script: the disconnection notice, RETRY, and the refresh read.
    static constexpr const char* DropAndRetry = "waittext \"Disconnected from server\" 60\n"
                                                "clicktext RETRY\n"
                                                "waitlog \"stream  :Refresh#\" 60\n";

    explicit TurnTableScript(Game game);

    ScriptedTablePeer& Peer() { return table; }
    // The games list, the coins limit and the "loginAck" naming this game's running table.
    std::vector<std::string> LobbyAnswers() const;
    // The seat records of the user and Bob.
    static const std::string& Seats();

    // Waits for the client's "gameInit#", then accepts it with a turn of `turnSeconds` and seats both players;
    // the client's join line, or nothing when it did not come.
    std::optional<std::string> Join(int turnSeconds);
    // With the client at the table (`atTable`): the join of a turn of `turnSeconds` and the start of round 1.
    bool JoinAndStart(bool atTable, int turnSeconds);
    // The server drops the connection and takes the client's rejoin ("ReGameInit#").
    bool DropAndTakeRejoin();
    // Round `round` starts with Bob to act (Dice Poker) or no one yet (In Between), and the antes are taken.
    void StartRound(int round = 1);
    // The turn line naming the user. Dice Poker: `offer` is the bounds and offers after the name
    // ("minBet:100,maxBet:400,show:enable"); In Between: `offer` is the two cards and the jackpot flag
    // ("h3,h9:Enable").
    void UsersTurn(const std::string& offer);
    // In Between: the turn passes to Bob, who is dealt `cards`.
    void BobsTurn(const std::string& cards = "c2,d9");
    // "Refresh#" naming `active` with `seconds` left and the pot `prize`.
    void Refresh(const std::string& active, int seconds, const std::string& prize = "20000");
    // "Refresh#" of round `round` naming `active` with `seconds` left ("rgt"); the user's and Bob's records
    // show `userCards` and `bobCards` ("usrCards") when given.
    void RefreshRound(int round, const std::string& active, int seconds, const std::string& userCards = "",
                      const std::string& bobCards = "");

    const std::string& TableId() const { return tableId; }
    const std::string& GameId() const { return gameId; }

private:
    Game game;
    std::string tableId;
    std::string gameId;
    ScriptedTablePeer table;
};
