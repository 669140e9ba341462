#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TablePlayerManager;

// One seat record of a table: who sits there, their balances, status, picture, level and league, and the
// fields each table game adds (Six Dice numbers, In Between cards and raise, Dice Poker dice).
//
// Records are parsed from the seat-record text: ',' items of key:value, read by key.
class GameTablePlayerInfo {
public:
    enum class PlayerStatus : std::int32_t { Unoccupied = 0, Waiting = 1, Playing = 2, PlayingTurnOver = 3 };

    // The In Between card slots (InBetweenController::CardPosition).
    static constexpr std::size_t Left = 0;
    static constexpr std::size_t Middle = 1;
    static constexpr std::size_t Right = 2;

    GameTablePlayerInfo() = default;
    // Status Unoccupied, then UpdatePlayerData with the text and the list index.
    GameTablePlayerInfo(std::string_view playerInfo, std::int32_t index, TablePlayerManager* seatList = nullptr);

    // Applies a record text to this entry; `index` is its place in the seat list. The Six Dice stakes of the
    // user's own record go to `seatList` (TablePlayerManager::SetUserStake); without one they cannot be
    // placed and the parse fails. Throws WireGrammar::Error on a malformed game part, after the fields
    // before it were applied.
    void UpdatePlayerData(std::string_view playerInfo, std::int32_t index, TablePlayerManager* seatList = nullptr);

    PlayerStatus GetPlayerStatus() const { return playerStatus; }
    // 'P'/'p' Playing, 'D'/'d' PlayingTurnOver, 'W'/'w' Waiting, 'U'/'u' Unoccupied; anything else changes
    // nothing.
    void SetPlayerStatus(char status);
    // Unoccupied also empties the name.
    void SetPlayerStatus(PlayerStatus status);
    bool IsOccupied() const { return playerStatus != PlayerStatus::Unoccupied; }

    // Replaces betNumbers by the ',' items of the text (empty items skipped); throws on a non-integer item.
    void SetBetNumbers(std::string_view numbersString);
    const std::vector<std::int32_t>& GetBetNumber() const { return betNumbers; }

    void SetLeftAndRightCard(std::string card1, std::string card2);
    void SetMiddleCard(std::string card);
    void ClearCards();

    std::int32_t position = 0;
    std::string playerName;
    std::int64_t chips = 0;
    std::int64_t coins = 0;
    // One character each (the first of the value, kept whole when it is not ASCII); read by no screen.
    std::string gender;
    std::string pt;
    std::string picID;
    std::int32_t level = 0;
    std::string league;
    std::vector<std::int32_t> betNumbers;
    // "NA" at Left: the player holds no cards.
    std::array<std::string, 3> cards{};
    std::int32_t raiseChips = 0;
    std::int32_t raiseCoins = 0;
    bool isJackpotEnable = false;
    std::string cfsCard;
    std::vector<std::int32_t> dpRandomDiceNumbers;

private:
    void ApplySixDiceCards(std::string_view value, bool isUser, TablePlayerManager* seatList);
    void ApplyDicePokerCards(std::string_view value);
    void ApplyInBetweenCards(std::string_view value);

    PlayerStatus playerStatus = PlayerStatus::Unoccupied;
};
