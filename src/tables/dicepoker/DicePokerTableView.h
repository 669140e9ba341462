#pragma once

#include "core/TimerRef.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "tables/TableRound.h"
#include "tables/TableViewBase.h"
#include "tables/UserTurn.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Image;
class Object;
class Text;
} // namespace eng
class DicePokerController;
class DicePokerGameData;

// The Dice Poker table screen: the play buttons of the user's turn (Roll to see the dice, Bet, Fold,
// Show or Side Show) with the raise amount between the turn's bounds, the pot, the turn timer on the
// seat to act, the cut cards, every player's five dice and hand name, the seen or blind label of each
// seat, the side-show dialogs and marks, the winner marks and the payout from the pot. The scene places
// the round controller on its object; the user's own throw is shown by the scene's dice view.
//
// Layout lookup (OnCreate) reads the scene's objects by hierarchy path; the round reactions follow
// OnMiniGameStateChanged and ResponseReceivedFromGame while the screen is shown. Set with the scene:
// "diceSprite" (six dice pictures, faces 1 to 6) and the reference "youwinPopup".
class DicePokerTableView : public TableViewBase, public UserTurn::Table {
public:
    static constexpr const char* DealerSound = "Audio/dealer_sound";
    static constexpr const char* CardSound = "Audio/card_picking_sound";
    static constexpr const char* WinSound = "Audio/winning_game";
    static constexpr const char* LoseSound = "Audio/close_call_sound";
    static constexpr const char* WaitingText = "Waiting for other players";
    static constexpr float SideShowAnswerSeconds = 5.0f;
    static constexpr float SideShowNoticeSeconds = 2.0f;
    static constexpr float SideShowMarkSeconds = 1.5f;
    static constexpr int DicePerSeat = 5;

    void ReadProperties(eng::Properties& properties) override;

    void OnClick(const std::string& name) override;
    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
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

    // --- called by the controller ---
    // A turn line naming the user: his turn takes the controller's bounds and offers.
    void OfferUserTurn();
    void UpdateBetAmountInHUD(bool isMinBet);
    void EnablePlayButtons(bool isEnabled, bool isDiceSeen, bool isShowEnabled);
    void SetShowButtonText(bool isShow);
    // The user's throw has settled: the active seat's dice pictures and the user's hand name.
    void SetPlayerSuit();

    // --- the table's own steps ---
    void UpdatePotAmountInUI();
    void SetPlayersDiceNumbers();
    void DistributeCutCard(const std::string& playerName, const std::string& card);
    void ClearCutCards();
    void ClearSuit();
    void ClearStatus();
    void ShowResult();
    void SendSideShowAccept();
    void SendSideShowReject();
    // The side-show request still stands (its round has not ended): true once, and it is answered.
    bool TakeSideShowRequest();
    eng::Vec3 GetPlayerChipPos(std::string_view playerName) const;

    DicePokerController* Controller() const;

    // The seat's five dice pictures show these faces (at most five; a face outside 1 to 6 leaves its
    // picture as it was) and the dice row is shown.
    void ShowDice(eng::Object& seat, const std::vector<std::int32_t>& faces);

    // --- the user's turn draws and sends through these ---
    void ShowTurnControls(bool live, const UserTurn::Offer& offer) override;
    void SendTurnRequest(ServerRequestBase::GameRequests request) override;
    // The round waits for the server's answer to the timer's drop.
    void TurnTimedOut() override;

    // --- fields ---
    // The user's turn: its timer, its play buttons and what it sends later.
    UserTurn userTurn{*this};
    // The round the table's lines belong to: what it held ends with it.
    TableRound tableRound;
    eng::Ref<eng::Object> cardHolder;
    eng::Vec3 deckPos{};
    eng::Ref<eng::Object> youwinPopup;
    eng::Ref<eng::Object> userChipsDisplayIcon;
    eng::Ref<eng::Image> turnTimerFill;
    std::vector<std::string> diceSprite;
    eng::Ref<eng::Text> potAmount;
    eng::Ref<eng::Object> changeDealer;
    DicePokerGameData* gameData = nullptr;
    TimerRef delayCallbackTimer;

private:
    // Another player's turn: his timer bar runs on the table's turn timer.
    void StartTurnTimer();
    // The user's turn: his seat's timer bar follows his turn's own timer.
    void ShowUserTurnTimer();
    void ShowDiceOfActivePlayer(bool withSuit);
    void ShowSideShowRequest();
    void ShowOtherSideShowRequest();
    void ShowSideShowWinner();
    void OnRaise();
    void ShowSeenStatus();
    void OnCutForSeats();
    // After a refresh (a rejoin) that names another player as the one to act: his turn timer runs, for
    // the time the refresh says is left.
    void ResumeTurnOfOtherPlayer(std::int32_t timeLeft);
    // A refresh naming the user: his turn runs for the time the refresh says is left.
    void ResumeUsersTurn(std::int32_t timeLeft);
    // A one-item bet line: the server refused the user's raise, show or side show; its text is shown and
    // the turn given back.
    void OnAnswerRefused();
    // "ssraise" and "showraise": the seat and the pot the bet names.
    void ShowBetLine();
    void SetInteractable(std::string_view path, bool interactable);
    eng::Object* Element(std::string_view path) const;
    // Every seat's element at `path` (under the seat) runs `apply`.
    template <class F>
    void ForEachSeatPart(std::string_view path, F apply);
    static DicePokerGameData* Model();

    // The text of another player's side-show request to the user, while its dialog may stand.
    std::string sideShowRequestText;
    void CloseSideShowRequest();
    // Set while a line's state change already showed its winners, so the line's own reaction does not
    // show them again.
    bool resultShownForLine = false;
    // The user's throw: the round and the seat it was thrown for and the faces it lands on, whoever acts
    // and whatever dice the table shows when it settles.
    struct UserThrow {
        std::int32_t round = -1;
        std::string seat;
        std::vector<std::int32_t> faces;
    };
    std::optional<UserThrow> userThrow;
    // The lines name the round the user's details hold: a new one ends what the old one held.
    void FollowRound();
    // Everything the round that ended held leaves the table: dice seen and thrown, the seats' dice, hand
    // names and seen labels, a side-show request.
    void EndOldRound();
};
