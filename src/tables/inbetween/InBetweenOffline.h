#pragma once

#include "tables/OfflineTableServer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The table server of an offline In Between table with the user alone: it owns a 52-card deck, deals the
// user's three cards, settles raises, pushes, drops and the coin side bet, and paces the round with one
// delayed step at a time, handing each line the server would send straight to the In Between interpreter
// (never through a connection's queue).
//
// Timing: one pending step at a time (GameServerRequest::Invoke); a new step replaces the pending one;
// StopOffline and leaving cancel it, and every step is skipped once the table's controller is gone.
class InBetweenOffline : public OfflineTableServer {
public:
    static constexpr const char* GameId = "9170";
    static constexpr const char* ResultTimeKey = "17426";
    static constexpr const char* TurnSeconds = "12";
    static constexpr const char* RefusedRaiseText = "Please place a valid bet within your chips and coins!";
    static constexpr int DeckSize = 52;
    // A deck with this many cards or fewer is renewed before the next round.
    static constexpr int RenewDeckAt = 4;

    InBetweenOffline();

    using GameServerRequest::SendRequest;
    void SendRequest(const Args& args) override;

    // The 52 codes h1..h13, d1..d13, s1..s13, c1..c13.
    static std::vector<std::string> FreshDeck();

    // --- the steps of the round loop (public so the tests can run a step by itself) ---
    void GameInitStep();
    void CountdownStep(bool resume);
    void RoundStartStep();
    void DealStep();
    void RaiseStep();
    void ResultStep();
    void DropStep(bool byTimer);
    void RoundEndStep();
    void NextRoundStep(bool resume);

    // Draws the round's three cards and works out the spread, the outcome and the jackpot hand.
    void CardDistribution();

    std::int32_t ante = 3000;
    std::vector<std::string> deck;
    std::string card1;
    std::string card2;
    std::string card3;
    std::int32_t cardDiff = 0;
    bool isWin = false;
    bool doubleCard = false;
    std::int32_t prizePool = 0;
    std::string jackpotEnable = "Disable";
    bool isJackpotWon = false;
    std::string jackpotValue;
    std::int32_t coinsWin = 1;
    std::int32_t roundNumber = 1;
    // The raise the third card was drawn for, until its result is settled (by the table's acknowledgement,
    // or by the leave when the player goes before seeing it).
    bool raiseDrawn = false;
    std::int32_t drawnChips = 0;
    std::int32_t drawnCoins = 0;
    bool isPlayerIdle = true;
    bool isStopped = false;
    // The position of the next card drawn from a deck of that many cards (0 to count - 1); the game's
    // random source unless a test deals its own cards.
    std::function<int(int count)> drawPosition;

private:
    // What the drawn raise comes to from these table chips and coins.
    struct Settlement {
        std::int64_t raiseAmount = 0;
        std::int64_t atTable = 0;
        std::int64_t penalty = 0;
        std::int64_t coins = 0;
        std::int32_t coinsWin = 0;
        int jackpotFlag = 0;
    };
    Settlement Settle(std::int64_t tableChips, std::int64_t coins) const;
    // A raise drawn but not yet settled is settled into the stored balance.
    void SettleLeftRaise();
    // Logs a line ("Response : ") and hands it to the interpreter.
    void Hand(const std::string& line);
    static bool TableAlive();
    void Next(float seconds, std::function<void()> step);
    std::string DrawCard();
    // True (and the refusal sent) when the controller's raise cannot be played: a negative amount, more
    // chips or coins than the user holds, or nothing staked at all.
    bool RefuseRaise();
};
