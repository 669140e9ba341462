#pragma once

#include "tables/MiniGameManager.h"

#include <cstdint>
#include <string>
#include <vector>

class InBetweenTableView;

// The round controller of an In Between table: the round state (another player's turn start becomes
// WaitForTurn), the pot, and the values of the running turn (the raise, the side bet, the winners, the
// jackpot). A component the In Between table screen adds to its own object; one per table scene.
//
// `Instance()` is the controller of the current scene, and null once it is destroyed.
class InBetweenController : public MiniGameManager {
public:
    enum class CardPosition : std::int32_t { Left = 0, Middle = 1, Right = 2 };

    ~InBetweenController() override;

    static InBetweenController* Instance() { return instance; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

    // Start for a player other than the user becomes WaitForTurn and always applies; otherwise a repeated
    // state is ignored; the state is stored and OnMiniGameStateChanged raised with it.
    void SetGameState(GameState state) override;
    // Forgets the round state without acting on it, so the next state applies even when it equals the one
    // held before (a rejoin).
    void ForgetRoundState() { currentState = GameState::None; }
    // extraChips = the table chips beyond what the next turns need (online by the pot and the level's
    // ante, offline by the offline ante and minimum raise), then the base's check.
    bool HasEnoughChipsToPlay(bool showPopup) override;
    // The chips a player needs to play on: online 2 x ante for a pot of at least the ante, 2 x pot for a
    // smaller pot, 3 x ante for none; offline the offline ante plus twice the offline minimum raise.
    static std::int64_t RequiredChips(bool online, std::int64_t ante, std::int64_t pot, std::int64_t offlineAnte,
                                      std::int64_t offlineMinBet);
    // The marker position on the payout table for a payout row: 0, 0.19, 0.4, 0.59 for rows 0 to 3, else 1.
    static float PayoutPosition(std::uint8_t row);

    void ClearWinningPlayers();
    void ClearDataForNewTurn();
    // A raise of the user went to the server; a reply naming the user answers one such raise.
    void RaiseSent() { userRaisesUnanswered += 1; }
    // True, and the raise counted as answered, when a raise of the user waits for this reply.
    bool TakeRaiseReply();
    void AddWinningPlayer(const std::string& name);
    void SetPayoutValue(std::uint8_t row);

    InBetweenTableView* View() const;

    std::int32_t raiseChips = 0;
    std::int32_t raiseCoins = 0;
    std::int32_t extraBet = 0;
    std::vector<std::string> winningPlayers;
    std::string winningJackpotPlayer;
    std::int64_t chipsWon = 0;
    std::int32_t coinsWon = 0;
    std::string jackpotValue;
    bool isJackpotEnabled = false;
    // The user may place the coin side bet in the running turn: taken from the jackpot flag of each of
    // the user's turns, cleared once the user raised.
    bool isUserJackpotEnabled = false;
    // The last raise reply was a refusal of a raise the user sent, so his turn is his again.
    bool usersRaiseRefused = false;
    float PayoutHighlightValue = 0.0f;

private:
    static inline InBetweenController* instance = nullptr;
    // The wire carries no id for a raise: the user's raises of the running turn still unanswered.
    std::int32_t userRaisesUnanswered = 0;
};
