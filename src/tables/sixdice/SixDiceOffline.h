#pragma once

#include "tables/OfflineTableServer.h"
#include "tables/sixdice/PlayerDiceWinnings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The table server of an offline Six Dice table with the user alone: it answers the table screen's
// requests and runs the round loop on timed steps, building at each step the very line the server would
// send and handing it straight to the Six Dice interpreter (never through a connection's queue). It
// throws the dice itself and pays by GameData's offline payout table.
//
// Timing: one pending step at a time (GameServerRequest::Invoke); a new step replaces the pending one.
// Leaving the table cancels it and settles the round left on the table (a thrown round pays as its
// winnings would, stakes not yet thrown go back), and every step is skipped once the table's controller is
// gone, so no step runs against a table that is being torn down.
class SixDiceOffline : public OfflineTableServer {
public:
    static constexpr const char* GameId = "9170";
    static constexpr const char* Prize = "2000.0";
    static constexpr const char* GameTimeText = "10";
    static constexpr const char* ResultTimeKey = "17426";

    SixDiceOffline();

    using GameServerRequest::SendRequest;
    void SendRequest(const Args& args) override;

    // --- the steps of the round loop (public so the tests can run a step by itself) ---
    void GameInItAck();
    void OfflineSeat();
    void StartTime();
    void StartGame();
    void FinalAmount();
    void RandomNumber();
    void DiceWinning();
    void ResultEnd();
    void ResultTime();
    void CummulativeAck();
    void NonZeroNumber();

    // Throws six dice into offlineRandNu and appends the user's computed winnings entry to the round model.
    void GenerateRandomnumber();
    // Counts an offline round in which the user staked on nothing; a staked round sets the count to 0.
    void SetIdleGameCount();
    // The win of a stake on a number that c dice show: the stake times the payout for c (nothing below 2).
    static std::int64_t Payout(std::int64_t stake, std::int32_t count);

    // The lines a Six Dice table server sends, built from the round's state; the tutorial speaks them too.
    // counts[k] is the number of dice showing k + 1.
    static std::string DiceLine(const std::vector<std::int32_t>& counts);
    // The user's winnings for a throw by the offline payout rule on the controller's stakes; hasWon is set
    // when some staked number shows at least two dice.
    static PlayerDiceWinnings UserWinnings(const std::vector<std::int32_t>& counts, bool& hasWon);
    static std::string WinningsLine(const PlayerDiceWinnings& entry);
    static std::string CumulativeAckLine();
    static std::string NonZeroNumbersLine();

    std::int32_t ante = 2000;
    bool hasWon = false;
    float startTime = 5.0f;
    float diceWinningDelay = 7.0f;
    float resultEndDelay = 5.0f;
    bool isStopped = false;
    std::vector<std::int32_t> offlineRandNu;
    // What the thrown round pays back, from its throw until its winnings line is handed.
    std::optional<std::int64_t> thrownRoundWins;

private:
    // At a leave: a thrown round is paid as its winnings will say, and stakes not yet thrown go back; the
    // leave has already moved the table chips into the stored balance.
    void SettleLeftRound();
    // The table's controller exists; steps are skipped without it.
    static bool TableAlive();
    // Runs `step` after `seconds` on this object's one timer.
    void Next(float seconds, void (SixDiceOffline::*step)());
    static std::string Seconds(float value);
};
