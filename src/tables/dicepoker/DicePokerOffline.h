#pragma once

#include "tables/OfflineTableServer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The table server of an offline Dice Poker table with the user alone, and the client's own five-dice
// hand evaluator. The connection manager makes and files it for an offline join and then refuses that
// join, so the table never loads offline and the round loop below is never started: it is kept whole,
// building the lines a server would send and handing them to the Dice Poker interpreter.
//
// Timing: one pending step at a time (GameServerRequest::Invoke); a new step replaces the pending one.
// Every step is skipped once no Dice Poker table is loaded.
class DicePokerOffline : public OfflineTableServer {
public:
    static constexpr std::int32_t RoundAnte = 100;

    // A hand's name and what it pays on a stake.
    struct Hand {
        std::string faceCard;
        std::int32_t payout = 0;
    };

    DicePokerOffline();

    using GameServerRequest::SendRequest;
    // GameInit starts the round loop after 2 s; RollDice sends the dice at once; nothing else.
    void SendRequest(const Args& args) override;

    // --- the steps of the round loop ---
    void GameInItAck();
    void OfflineSeat();
    void StartTime();
    void StartGame();
    void FinalAmount();
    void RandomNumber();
    void DiceWinning();
    void ResultEnd();
    void ResultTime();

    // Throws five dice into randNum and names the hand; `ante` becomes the payout.
    void GenerateRandomnumber();
    // The hand of five dice (faces 1 to 6) and its payout on `ante`: each pair multiplies by the pairs so
    // far, n of a kind by n, a pair with three of a kind by 5 more and reads "Flush"; no pair and no
    // kind is "High Card" and pays nothing (a run of five too).
    static Hand Evaluate(const std::vector<std::int32_t>& dice, std::int32_t ante);

    std::vector<std::int32_t> randNum;
    std::string faceCard;
    bool isRandNumShow = false;
    std::int32_t ante = RoundAnte;

private:
    // Runs `step` after `seconds` on this object's one timer, unless the table is gone by then.
    void Next(float seconds, std::function<void()> step);
};
