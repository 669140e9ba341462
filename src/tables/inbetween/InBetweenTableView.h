#pragma once

#include "core/RollingNumberCounter.h"
#include "engine/core/Ref.h"
#include "tables/TableRound.h"
#include "tables/TableViewBase.h"
#include "tables/UserTurn.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {
class Object;
class Slider;
class Text;
} // namespace eng
class CameraController;
class InBetweenCard;
class InBetweenController;

// The In Between table screen: the 3D table seen through the table camera, with its world-space canvas
// (seats, shoe counter, pot, coin bet area, payout table, dealer), a card holder of three cards per seat,
// the discard pile; it deals, flips and discards the cards, runs the active player's turn timer, flies the
// chips of a turn, shows the result, the jackpot and the push, moves the camera, warns an idle offline
// player, and holds the raise controls (sliders, Raise, Draw, Drop, MaxBet). It presents the round model
// and never decides an outcome. It adds the round controller to its own object.
//
// Layout lookup is OnCreate (InBetweenTableView.cpp); reactions to lines and round states are in
// InBetweenTableViewRound.cpp; the raise controls in InBetweenTableViewControls.cpp. Every delayed step
// is a routine of this component, so it ends with the screen and never reaches a view that is gone.
// Set with the scene: "discardedCards" (the discard pile), "tableCanvas" (the world-space canvas).
class InBetweenTableView : public TableViewBase, public UserTurn::Table {
public:
    enum class BetRegionIndex : std::int32_t {
        ChipBetPlayer1 = 0,
        ChipBetPlayer2 = 1,
        ChipBetPlayer3 = 2,
        ChipBetPlayer4 = 3,
        ChipBetPlayer5 = 4,
        Pot = 5,
        CoinBet = 6,
    };
    static constexpr int PotRegion = static_cast<int>(BetRegionIndex::Pot);
    static constexpr int CoinRegion = static_cast<int>(BetRegionIndex::CoinBet);

    static constexpr float ResultHoldSeconds = 3.5f;
    static constexpr const char* IdleText = "You have been idle for {0} rounds. Please go to lobby & start playing again!";
    static constexpr const char* PushText = "Hard luck! Please take your Ante back.";
    static constexpr const char* UserPenaltyText = "You lost 2x bet amount as you got a similar rank card";
    static constexpr const char* PenaltyText = "{0} lost 2x bet amount as {0} got a similar rank card";

    void ReadProperties(eng::Properties& properties) override;

    // --- overrides of the table screen ---
    void OnClick(const std::string& name) override;
    void OnCreate() override;
    void OnHide() override;
    void OnPlayerLeft(const Args& args) override;
    void ClearGameData() override;
    void OnFirstFrame() override;
    void InitializeBetManager() override;
    void CollectAnte() override;
    void DisableOnStart() override;
    void OnBetTransaction(const Args& args) override;
    void OnFrame() override;
    void ResponseReceivedFromServer(const Args& args) override;
    void OnMiniGameStateChanged(const Args& args) override;
    void OnTimerEnd() override;
    void SetPlayerPosition(const std::string& key) override;
    void FillPlayerDetails(int seatIndex, const GameTablePlayerInfo& record) override;
    void SwitchOffTurnControls() override;
    void SuspendTurnForRejoin() override;

    // --- cards ---
    void DistributeCard(const std::string& player, int position, bool cutForSeat);
    void FlipCardOpen(const std::string& player, const std::string& code, int position, bool dealtOpen);
    void ClearPlayerCards(const std::string& player, bool discard);
    void ClearAllPlayerCards();
    void ClearCardsForAllPlayers(bool uiOnly);
    // A turn's chips have moved: the player's hand leaves, or every hand once the pot was settled.
    void DiscardAfterTurn(const std::string& player);
    // The Middle card the player's seat holds, dealt face up; nothing when it holds none.
    void DealMiddleCard(const std::string& player);
    void DiscardCard();
    // "Exit", with any move of the card still to come cancelled.
    void TakeOffTable(InBetweenCard& card);
    InBetweenCard* CardOf(const std::string& player, int position) const;

    // --- round presentation ---
    void OnTurnOver();
    void ShowResult();
    void ShowJackpot();
    void ShowPushPopup();
    void ShowIdlePopup();
    // The user's raise was taken: its acknowledgement follows once the result has been held, unless his
    // turn ends first.
    void SendRaiseAck();
    void PlaceBet(std::int32_t chips, std::int32_t coins, const std::string& player);
    void EnablePlayerBet(const std::string& player, bool enable);
    void ResetAllPlayersChipBets();
    void UpdatePotAmountInUI();
    eng::Vec3 GetPlayerChipPosition(const std::string& player) const;
    void UpdateDeckCount();
    void PublicCloseSocketAndReturnToMainMenu();
    // The seat region of a player: the sibling index of the seat named after them; -1 without one.
    int RegionOf(const std::string& player) const;

    // --- raise controls ---
    std::int32_t GetChipBetValueFromSlider();
    std::int32_t GetCoinBetValueFromSlider();
    void UpdateBetValueInUI(std::int32_t chips = -1, std::int32_t coins = -1);
    void RecalculateBetSliderValue();
    void ResetBetSlider();
    void EnableUserGameButtons(bool enable);
    void OnValueChanged(float value);
    void ShowRaisePanel(bool show);
    bool RaisePanelShown() const;
    void SetChipsSliderValue(float value);
    // The developer auto-play mode (0 off, 1 to 3): only with developer tools on.
    void CycleAutoPlay();
    void AutoPlayTurn();

    InBetweenController* Controller() const;
    CameraController* Camera() const;

    // --- the user's turn draws and sends through these ---
    void ShowTurnControls(bool live, const UserTurn::Offer& offer) override;
    void SendTurnRequest(ServerRequestBase::GameRequests request) override;
    // The round waits for the server's answer to the timer's drop.
    void TurnTimedOut() override;
    void TurnNearlyOver() override;

    // --- fields ---
    // The user's turn: its timer, its buttons and the acknowledgement it holds back.
    UserTurn userTurn{*this};
    // The round the table's lines belong to: a settled pot decides it, and a rejoin into it opens no turn.
    TableRound tableRound;
    std::array<std::array<eng::Vec3, 3>, SeatCount> cardsInitialPosition{};
    eng::Ref<eng::Object> cardToDiscard;
    eng::Ref<eng::Object> cardDistributionPoint;
    eng::Ref<eng::Object> discardedCards;
    eng::Ref<eng::Object> tableCanvas;
    eng::Ref<eng::Object> cardsHolder;
    eng::Ref<eng::Object> tableCamera;
    std::int32_t deckCount = 0;
    bool isPotMaxReached = false;
    float jackpotDelay = 0.0f;
    eng::Ref<eng::Object> activePlayer;
    eng::Ref<eng::Object> turnTimerFill;
    std::int32_t inbetweenPlayerTurnSFXCounter = 0;
    int cardDealingRoutine = 0;
    eng::Ref<eng::Object> youwinPopup;
    eng::Ref<eng::Object> othersWinPopup;
    eng::Ref<eng::Object> jackpotWinPopUp;
    eng::Ref<eng::Slider> chipsBetSlider;
    eng::Ref<eng::Slider> coinsBetSlider;
    eng::Ref<eng::Object> raisePanel;
    // The table's title and rule line, printed where the start banner shows: hidden while it does.
    std::array<eng::Ref<eng::Object>, 2> tableHeading;
    std::int32_t currentChipsBet = 0;
    std::int32_t currentCoinsBet = 0;
    std::int32_t autoPlayState = 0;
    std::vector<std::string> numberSprites;
    std::array<RollingNumberCounter, SeatCount> winCounters;

private:
    eng::Routine Delayed(float seconds, std::function<void()> step);
    eng::Routine DealRound();
    // Ends the round-start deal where it stands: every dealt seat's Left and Right go to their places
    // (after two frames, so flights in the air have ended), except `openSeat`'s, which are placed at once
    // to be turned open.
    void FinishRoundStartDeal(const std::string& openSeat);
    eng::Routine SettleDealtCards(std::string openSeat);
    // The player's Left and Right at their places on the table, upright (and shown, when asked).
    void PutDealtCardsInPlace(const std::string& player, bool show);
    // Runs `step` after `seconds` of game time as a routine of this screen.
    void After(float seconds, std::function<void()> step);
    void StartTurn(GameState roundState);
    void OnRefresh(std::int32_t timeLeft);
    // A turn line or deal naming the user: his turn offers the side bet the deal's jackpot flag gives.
    void OfferUserTurn();
    // The jackpot side bet's slider shows when the turn offers it and the user has coins to stake.
    void ShowJackpotSlider(bool offered);
    void OnRaiseReply();
    void OnPotMax();
    // The settled pot's hold on the table ends: play and the way back are open again.
    void LiftPotSettlement();
    void RoundEnd();
    void ShowWinCounter(eng::Object& seat, bool isUser, std::int64_t amount);
    void HideWinMarks();
    void StopTurnTimer();
    eng::Object* TableFind(std::string_view path) const;
    eng::Object* CardHolderOf(const std::string& player) const;
    eng::Object* CardObject(int seatIndex, int position) const;
    static eng::Object* SeatPart(eng::Object* seat, std::string_view path);
    static void SetActive(eng::Object* object, bool active);
    static void SetText(eng::Object* object, const std::string& text);
    static void Play(const std::string& sound);
    bool turnTimerRunning = false;
    // Set while a refresh starts the turn it names: the user's turn is already rebuilt from the refresh.
    bool resumingTurn = false;
    float turnSeconds = 0.0f;
    // The seats whose cards went to the discard pile this round: they stay off until the next deal.
    std::vector<std::string> discardedThisRound;
    // How many rejoin refreshes have laid the table out: a result shown before the latest one pays nothing
    // onto it.
    int refreshesShown = 0;
    bool DiscardedThisRound(const std::string& player) const;
    bool autoPlayKeyDown = false;
};
