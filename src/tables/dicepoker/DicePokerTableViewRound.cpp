// The Dice Poker table screen's reactions to the round: round states, the turn timer, table messages,
// dice and hand names, side shows, antes and the result.
#include "tables/dicepoker/DicePokerTableView.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"
#include "core/TimerPool.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/ServerResponseBase.h"
#include "tables/GameServerRequest.h"
#include "tables/dice/DiceManager.h"
#include "tables/dicepoker/DicePokerController.h"
#include "tables/dicepoker/DicePokerGameData.h"

#include <algorithm>
#include <any>
#include <utility>

namespace {

using GameState = MiniGameManager::GameState;
using GameRequests = ServerRequestBase::GameRequests;
using Status = GameTablePlayerInfo::PlayerStatus;
using R = ServerResponseBase;

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

GameData& Data()
{
    return GameModelFactory::Instance().gameData;
}

// Changes only the first occurrence and returns the text as it was when the marker is absent. A
// text with two markers therefore needs two calls, as in ShowOtherSideShowRequest.
std::string Replace(std::string text, std::string_view marker, const std::string& value)
{
    if (const std::size_t at = text.find(marker); at != std::string::npos) {
        text.replace(at, marker.size(), value);
    }
    return text;
}

} // namespace

// Walks the direct children of the seat container, so empty seats are visited too, and a seat
// without the given path is skipped. The body lives in this source file, so the calls that
// instantiate it have to stay here as well.
template <class F>
void DicePokerTableView::ForEachSeatPart(std::string_view path, F apply)
{
    if (eng::Object* parent = players.Get()) {
        for (const auto& seat : parent->Children()) {
            if (eng::Object* element = seat->Find(path)) {
                apply(*element);
            }
        }
    }
}

// -------------------------------------------------------------------------------------------------------
// Round states and the turn timer

void DicePokerTableView::OnMiniGameStateChanged(const Args& args)
{
    TableViewBase::OnMiniGameStateChanged(args);
    // The pointer form of any_cast yields null on a type mismatch instead of throwing. A notice
    // with no argument, or with one of another type, ends here after the base class has handled
    // it.
    const auto* newState = args.empty() ? nullptr : std::any_cast<GameState>(&args[0]);
    if (newState == nullptr) {
        return;
    }
    switch (*newState) {
    case GameState::WaitingToStart:
        // The round is over: a throw of it still rolling settles on no seat.
        userThrow.reset();
        CloseSideShowRequest();
        ClearSuit();
        ClearStatus();
        break;
    // Start only picks the active seat's timer picture. WaitForTurn also restarts startTimer with
    // the full gameTime before doing the same.
    case GameState::Start: ShowUserTurnTimer(); break;
    case GameState::WaitForTurn: StartTurnTimer(); break;
    case GameState::RoundEnd:
        // A throw of the round still rolling lands on its seat: only the next round's number clears it.
        CloseSideShowRequest();
        if (DicePokerGameData* model = Model()) {
            model->Clear();
        }
        ClearSuit();
        ClearStatus();
        UpdatePotAmountInUI();
        break;
    case GameState::TurnOver:
        ShowResult();
        // This state change can arrive while ResponseReceivedFromServer is still inside its base
        // call. The flag tells the winner branch further down that the result is already on
        // screen, so the payout and sound do not run twice.
        resultShownForLine = true;
        break;
    default: break;
    }
}

void DicePokerTableView::StartTurnTimer()
{
    // The same timer object serves the start countdown and the turns. A run still in progress is
    // cancelled first, and the panel around the countdown label is hidden with it.
    if (startTimer.IsRunning()) {
        startTimer.CancelTimer();
        if (eng::Text* label = timeLeftToStart.Get()) {
            if (eng::Object* panel = label->GetObject().Parent()) {
                panel->SetActive(false);
            }
        }
    }
    // The timer is taken from the scene pool on first use and the handle is kept for later turns.
    if (!startTimer) {
        startTimer = TimerPool::Instance().GetTimer(TimerPool::TimerType::ScenePool);
    }
    // The callback holds a Ref rather than the bare pointer and checks it when the timer fires, so
    // an end that comes after the view has gone does nothing.
    eng::Ref<DicePokerTableView> self(this);
    startTimer.StartTimer(static_cast<float>(Data().gameTime), true, [self] {
        if (DicePokerTableView* view = self.Get()) {
            view->OnTimerEnd();
        }
    });
    ShowUserTurnTimer();
}

// Serves whichever player is active, not just the user. If that player has no seat, or the seat
// has no timer picture, turnTimerFill becomes empty and OnFrame draws nothing; it never keeps
// pointing at the previous player's picture.
void DicePokerTableView::ShowUserTurnTimer()
{
    const std::string& active = Data().activeUserName;
    eng::Object* seat = SeatOf(active);
    eng::Object* fill = seat != nullptr ? seat->Find("TimerBG/Timer") : nullptr;
    turnTimerFill = eng::Ref<eng::Image>(fill != nullptr ? fill->GetComponent<eng::Image>() : nullptr);
    EnablePlayerTimer(active, true);
}

void DicePokerTableView::OnFrame()
{
    TableViewBase::OnFrame();
    // Outside these two states the picture is left as it was, so code that ends a turn has to
    // empty it itself, as OnRaise does.
    if (state != GameState::Start && state != GameState::WaitForTurn) {
        return;
    }
    if (eng::Image* fill = turnTimerFill.Get()) {
        // The user's own turn is measured by userTurn and takes precedence; startTimer is read
        // only when that timer is not running.
        if (userTurn.TimerRuns()) {
            fill->SetFillAmount(userTurn.Remaining());
        } else {
            // The fill shows the share of time left: a progress of 0.25 gives 0.75. With no timer,
            // or a stopped one, it is 0, an empty picture.
            fill->SetFillAmount(startTimer && startTimer.IsRunning() ? 1.0f - startTimer.GetProgress(1.0f) : 0.0f);
        }
    }
}

void DicePokerTableView::OnTimerEnd()
{
    TableViewBase::OnTimerEnd();
    DicePokerController* round = Controller();
    switch (state) {
    case GameState::WaitForTurn:
        // Moving on to WaitingForResponse also means a further timer end is met by the silent case
        // below and not logged as a wrong state.
        if (round != nullptr) {
            round->SetGameState(GameState::WaitingForResponse);
        }
        break;
    // The user's own turn has its own timer, which sends the timer's drop when it is unanswered.
    case GameState::Start: break;
    // The countdown's own end leaves the state at WaitingForResponse; nothing is wrong there.
    case GameState::WaitingForResponse:
    case GameState::ReconnectPeriodEnded: break;
    default: eng::Log::Error("Timer Wrong State: " + std::string(MiniGameManager::GameStateName(state))); break;
    }
}

// -------------------------------------------------------------------------------------------------------
// Table messages

void DicePokerTableView::ResponseReceivedFromServer(const Args& args)
{
    const std::string key = CustomEventManager::TextArgument(args, 0);
    // The common refresh step spends the time left on whatever timer ran before the rejoin; it belongs to
    // the turn the refresh names.
    const std::int32_t refreshTimeLeft = key == R::Refresh ? Data().refreshGameTime : 0;
    if (key == R::Start || key == R::Refresh) {
        // Both name their round: the old round's dice and offer are gone before the new seats are drawn.
        FollowRound();
    }
    TableViewBase::ResponseReceivedFromServer(args);
    DicePokerController* round = Controller();
    if (key == R::NextActiveUser) {
        if (round != nullptr) {
            round->SetGameState(GameState::Start);
        }
    } else if (key == R::Start) {
        ClearCutCards();
        UpdatePotAmountInUI();
    } else if (key == R::Refresh) {
        ClearCutCards();
        SetPlayersDiceNumbers();
        UpdatePotAmountInUI();
        // The decided check comes before the name checks because activeUserName can still name a
        // player after the winners are known. Testing the name first would reopen a turn in a
        // finished round.
        if (tableRound.IsDecided(User().roundNumber)) {
            // The winners of this round came before the drop: its turns are over, the next round's lines
            // open the next one.
            UserTurn::ServerView view;
            view.round = User().roundNumber;
            view.roundDecided = true;
            userTurn.Rejoin(view);
            CancelTimer();
            // ResumeUsersTurn clears this value too. Left in place, it could be applied by a later
            // GameTime message to a turn it does not belong to.
            Data().refreshGameTime = 0;
        } else if (Data().activeUserName == User().Name()) {
            ResumeUsersTurn(refreshTimeLeft);
        } else {
            // A view with only the round filled in tells userTurn that the round goes on but the
            // turn is not the user's. This is settled before the other player's turn is shown.
            UserTurn::ServerView view;
            view.round = User().roundNumber;
            userTurn.Rejoin(view);
            ResumeTurnOfOtherPlayer(refreshTimeLeft);
        }
    } else if (key == R::GameTime) {
        // A heartbeat reply with a time corrects the user's turn; one without a time corrects nothing.
        if (userTurn.TimerRuns() && Data().refreshGameTime > 0) {
            // The value replaces the time left: 7 received while the user's timer runs leaves 7
            // seconds, whatever the local count had reached.
            userTurn.CorrectTimeLeft(static_cast<double>(Data().refreshGameTime));
        }
        // The value is used up only while the user's timer runs; otherwise it stays in the game
        // data.
        if (userTurn.TimerRuns()) {
            Data().refreshGameTime = 0;
        }
    } else if (key == R::CutForSeat) {
        OnCutForSeats();
    } else if (key == R::UserCards || key == R::DPRandomNumber) {
        // The user's dice are rolled first and shown later, when SetPlayerSuit runs. Another
        // player's faces go straight onto the seat, with the hand name added only for
        // DPRandomNumber.
        if (Data().activeUserName == User().Name()) {
            if (const DicePokerGameData* model = Model()) {
                // Round, name and faces are stored together at the moment of the throw, because
                // activeUserName and randomNumbers may both have changed by the time the dice
                // settle.
                userThrow = UserThrow{tableRound.Number(), User().Name(), model->randomNumbers};
            }
            if (round != nullptr) {
                round->RollDices();
            }
        } else {
            ShowDiceOfActivePlayer(key == R::DPRandomNumber);
        }
    } else if (key == R::Raise) {
        OnRaise();
    } else if (key == R::SideShowRaise || key == R::ShowRaise) {
        ShowBetLine();
    } else if (key == R::SideShowRequest) {
        ShowSideShowRequest();
    } else if (key == R::OpponentSideShowReq) {
        ShowOtherSideShowRequest();
    } else if (key == R::SideShowWinner) {
        // The result shows both hands as the server holds them: a throw still rolling lands on no seat
        // over them.
        if (userThrow) {
            // Only the seat name is emptied; the throw itself stays. SetPlayerSuit then still
            // passes its round check and writes the user's hand name, which a full reset would
            // prevent.
            userThrow->seat.clear();
        }
        SetPlayersDiceNumbers();
        ShowSideShowWinner();
    } else if (key == R::PlayerStatus) {
        ShowSeenStatus();
    } else if (key == R::Drop) {
        if (Data().activeUserName == User().Name()) {
            userTurn.End("the user dropped");
        }
    } else if (key == R::DPWinner || key == R::WalkOver) {
        // The round is decided: a side-show request of it has nothing left to answer, and a rejoin into
        // it finds no turn.
        tableRound.Decide();
        CloseSideShowRequest();
        EndTurnAtRoundEnd();
        // The winners came while the round already stood at TurnOver (right after a raise), so no state
        // change showed them.
        if (!resultShownForLine) {
            ShowResult();
        }
    }
    // Cleared at the end of each message, so a result shown for this one does not stop a later
    // winner message from showing its own.
    resultShownForLine = false;
}

void DicePokerTableView::ResumeUsersTurn(std::int32_t timeLeft)
{
    // The time goes to the user's turn, now or with the turn line that follows, never to a later heartbeat.
    Data().refreshGameTime = 0;
    CancelTimer();
    UserTurn::ServerView view;
    view.round = User().roundNumber;
    view.usersTurn = true;
    // A negative time counts as none left: -3 becomes 0.
    view.secondsLeft = static_cast<double>(std::max(0, timeLeft));
    userTurn.Rejoin(view);
    ShowUserTurnTimer();
}

void DicePokerTableView::ResumeTurnOfOtherPlayer(std::int32_t timeLeft)
{
    // The user's own turn waits for the server's next "Start" or "NxtAct", which carries its bounds.
    const std::string& active = Data().activeUserName;
    DicePokerController* round = Controller();
    // The state stays untouched unless another player, seated at this table, is to act. Without a
    // seat there would be no timer picture to run.
    if (round == nullptr || active.empty() || active == User().Name() || SeatOf(active) == nullptr) {
        return;
    }
    round->SetGameState(GameState::Start);
    if (timeLeft > 0) {
        // The caller saved this time before the common refresh step used it up. It is put back
        // because CorrectStartTimer takes no argument. With a time of 0 the timer stays as the
        // state change left it.
        Data().refreshGameTime = timeLeft;
        CorrectStartTimer();
    }
}

void DicePokerTableView::OnCutForSeats()
{
    if (eng::Object* panel = startTimerPanel.Get()) {
        panel->SetActive(false);
    }
    const DicePokerGameData* model = Model();
    eng::Object* holder = cardHolder.Get();
    if (model == nullptr || holder == nullptr) {
        return;
    }
    for (const GameTablePlayerInfo& record : model->gameTablePlayers) {
        // A card is dealt only to an occupied, named seat for which the holder has a child of the
        // same name; other records are passed over.
        if (record.IsOccupied() && !record.playerName.empty() && holder->FindChild(record.playerName) != nullptr) {
            DistributeCutCard(record.playerName, record.cfsCard);
        }
    }
}

void DicePokerTableView::OnRaise()
{
    const DicePokerGameData* model = Model();
    DicePokerController* round = Controller();
    if (model == nullptr || round == nullptr) {
        return;
    }
    // The same message key carries both an accepted bet and a refusal. The refusal has to be
    // sorted out first, or chips would fly for a bet that was not taken.
    if (model->betWasNotice) {
        OnAnswerRefused();
        return;
    }
    // The bet is the named player's, whoever's turn the screen holds.
    const std::string& bettor = model->betPlayer;
    const GameTablePlayerInfo* seat = model->GetTablePlayerInfo(bettor);
    // The amount comes from the bettor's own record, and from the controller's raiseChips only
    // when the model has no record under that name.
    PlaceBet(bettor, GetPlayerChipPos(bettor), 0, seat != nullptr ? seat->raiseChips : round->raiseChips);
    if (bettor == User().Name()) {
        // The server took the user's raise: his turn is answered, and the acknowledgement goes with it.
        userTurn.AcknowledgeLater(GameRequests::RaiseAck, 0.0);
    } else {
        PlayEffect(DealerSound);
    }
    CancelTimer();
    if (eng::Image* fill = turnTimerFill.Get()) {
        fill->SetFillAmount(0.0f);
    }
    EnablePlayerTimer(bettor, false);
}

void DicePokerTableView::OnAnswerRefused()
{
    DicePokerController* round = Controller();
    const std::string& text = Data().serverMessage;
    // A refusal counts only while an answer of the user is outstanding, and a drop is never handed
    // back. Without this check a late or stray notice could give the user a turn that has already
    // passed.
    if (round == nullptr || userTurn.GetStage() != UserTurn::Stage::Answered ||
        userTurn.LastAnswer() == UserTurn::Answer::Drop) {
        eng::Log::Warning("A refusal with no answer of the user waiting is dropped: " + text);
        return;
    }
    // An empty message shows no popup, but the turn is still given back below.
    if (PopupQueueManager* popups = PopupQueueManager::Instance(); popups != nullptr && !text.empty()) {
        popups->SetPopup("", text, "OK", nullptr);
    }
    // The turn is the user's again for the time it has left.
    round->SetRaiseAmount(true);
    userTurn.GiveBack();
}

void DicePokerTableView::ShowBetLine()
{
    const DicePokerGameData* model = Model();
    if (model == nullptr) {
        return;
    }
    if (model->betWasNotice) {
        // A show or a side show the server would not take.
        OnAnswerRefused();
        return;
    }
    // Both parts are needed: an answer must be outstanding, and it must be a show or a side show.
    // A raise still waiting is left alone here, since OnRaise acknowledges that one.
    const bool showWaiting = userTurn.AnswerWaiting() && (userTurn.LastAnswer() == UserTurn::Answer::Show ||
                                                          userTurn.LastAnswer() == UserTurn::Answer::SideShow);
    if (model->betPlayer == User().Name() && showWaiting) {
        // The server took the user's show or side show; its result decides the turn.
        userTurn.TakenByServer();
    }
    UpdatePlayerChips(model->betPlayer);
    UpdatePotAmountInUI();
}

void DicePokerTableView::SwitchOffTurnControls()
{
    // End closes the turn for good. SuspendTurnForRejoin disables the same buttons but suspends
    // the turn, which the Refresh branch then settles through Rejoin.
    userTurn.End("the round ended or the table went off");
    EnablePlayButtons(false, false, true);
}

void DicePokerTableView::SuspendTurnForRejoin()
{
    userTurn.Suspend();
    EnablePlayButtons(false, false, true);
}

// A non-empty sideShowRequestText means a request is still open. Clearing it before the answer is
// sent lets just one answer through: after Accept, a second call finds the text empty and returns
// false. CloseSideShowRequest shuts the same gate when the round ends.
bool DicePokerTableView::TakeSideShowRequest()
{
    if (sideShowRequestText.empty()) {
        eng::Log::Warning("An answer to a side-show request of an ended round is not sent");
        return false;
    }
    sideShowRequestText.clear();
    return true;
}

void DicePokerTableView::CloseSideShowRequest()
{
    if (sideShowRequestText.empty()) {
        return;
    }
    // The request was for the round that ended: its dialog goes without sending an answer.
    if (PopupQueueManager* popups = PopupQueueManager::Existing()) {
        for (PopupWindow* window : popups->Dialogs()) {
            // No handle to the dialog is kept, so it is found by its message. The text must
            // therefore be cleared only after this search.
            if (window->message == sideShowRequestText) {
                // The loop stops right after this call, so the dialog list is not walked further
                // once closing the window may have changed it.
                window->OnHideAnimationComplete();
                break;
            }
        }
    }
    sideShowRequestText.clear();
}

void DicePokerTableView::ShowSideShowRequest()
{
    const DicePokerGameData* model = Model();
    PopupQueueManager* popups = PopupQueueManager::Instance();
    if (model == nullptr || popups == nullptr) {
        return;
    }
    const std::string user = User().Name();
    // The player who asked gets a notice, the one who was asked gets the dialog, and anyone else
    // gets nothing from this method.
    if (model->sideShowRequestedPlayerName == user) {
        popups->SetPopup("", "Side show request has been sent", "OK", nullptr);
        // The popup is identified by its message, so this text has to stay identical to the one
        // passed to SetPopup just above.
        popups->SetOwner("Side show request has been sent", PopupWindow::Owner::Round);
    } else if (model->sideShowOpponentPlayerName == user) {
        eng::Ref<DicePokerTableView> self(this);
        // Stored before the dialog opens because it is both the displayed message and the mark of
        // an open request. A requester named P2 gives "P2 requesting a side show".
        sideShowRequestText = Replace("{0} requesting a side show", "{0}", model->sideShowRequestedPlayerName);
        popups->SetPopup(
            "", "Side Show", sideShowRequestText, "Accept",
            "Reject",
            [self] {
                if (DicePokerTableView* view = self.Get(); view != nullptr && view->TakeSideShowRequest()) {
                    view->SendSideShowAccept();
                }
            },
            [self] {
                if (DicePokerTableView* view = self.Get(); view != nullptr && view->TakeSideShowRequest()) {
                    view->SendSideShowReject();
                }
            },
            SideShowAnswerSeconds, true);
    }
}

void DicePokerTableView::ShowOtherSideShowRequest()
{
    const DicePokerGameData* model = Model();
    if (PopupQueueManager* popups = PopupQueueManager::Instance(); popups != nullptr && model != nullptr) {
        std::string text = Replace("{0} is requesting a side show to {1}", "{0}", model->sideShowRequestedPlayerName);
        popups->SetPopup(SideShowNoticeSeconds, Replace(text, "{1}", model->sideShowOpponentPlayerName), "Side Show");
    }
}

void DicePokerTableView::ShowSideShowWinner()
{
    const DicePokerGameData* model = Model();
    if (model == nullptr) {
        return;
    }
    for (const GameTablePlayerInfo& record : model->gameTablePlayers) {
        // The test for an empty name keeps an unoccupied record from matching when no side-show
        // winner is set.
        if (record.playerName.empty() || record.playerName != model->sideShowWinner) {
            continue;
        }
        eng::Object* seat = SeatOf(record.playerName);
        eng::Object* mark = seat != nullptr ? seat->FindChild("SideShowWinner") : nullptr;
        if (mark == nullptr) {
            return;
        }
        mark->SetActive(true);
        eng::Ref<eng::Object> markRef(mark);
        if (delayCallbackTimer) {
            delayCallbackTimer.StartTimer(SideShowMarkSeconds, true, [markRef] {
                if (eng::Object* object = markRef.Get()) {
                    object->SetActive(false);
                }
            });
        }
        return;
    }
}

void DicePokerTableView::ShowSeenStatus()
{
    const DicePokerGameData* model = Model();
    eng::Object* seat = model != nullptr ? SeatOf(model->seenPlayerName) : nullptr;
    if (seat != nullptr) {
        SetLabel(seat->Find("SeenBG/Seen"), model->seenStatus);
    }
}

// -------------------------------------------------------------------------------------------------------
// Dice and hand names

void DicePokerTableView::ShowDice(eng::Object& seat, const std::vector<std::int32_t>& faces)
{
    eng::Object* row = seat.FindChild("DiceBG");
    if (row == nullptr) {
        return;
    }
    // Stops at whichever is smaller, the number of faces or DicePerSeat, so surplus numbers are
    // ignored.
    for (std::size_t i = 0; i < faces.size() && i < static_cast<std::size_t>(DicePerSeat); ++i) {
        const std::int32_t face = faces[i];
        // An unusable face skips its own picture only. The later dice keep their positions, and
        // the skipped picture keeps its former sprite.
        if (static_cast<int>(i) >= row->ChildCount() || face < 1 || static_cast<std::size_t>(face) > diceSprite.size()) {
            continue;
        }
        if (auto* image = row->GetChild(static_cast<int>(i))->GetComponent<eng::Image>()) {
            // Faces count from 1 and sprites from 0: face 1 uses entry 0 and face 6 uses entry 5.
            image->SetSprite(diceSprite[static_cast<std::size_t>(face - 1)]);
        }
    }
    // Switched on after the sprites are set, so a row hidden since the last round does not appear
    // with that round's faces.
    row->SetActive(true);
}

void DicePokerTableView::ShowDiceOfActivePlayer(bool withSuit)
{
    const DicePokerGameData* model = Model();
    const std::string& active = Data().activeUserName;
    eng::Object* seat = SeatOf(active);
    if (model == nullptr || seat == nullptr) {
        return;
    }
    ShowDice(*seat, model->randomNumbers);
    if (withSuit) {
        SetLabel(seat->FindChild("Suit"), model->suit);
        eng::Log::Info("GameModelFactory.Instance.gameData.activeUserName : " + active);
    }
}

// Finishes the user's throw once the dice have settled. The stored throw is taken out as it is
// used, so a second call for the same throw finds nothing and shows nothing.
void DicePokerTableView::SetPlayerSuit()
{
    const DicePokerGameData* model = Model();
    // A throw that outlived its round shows nothing on the next one's table.
    if (model == nullptr || !userThrow || userThrow->round != tableRound.Number()) {
        eng::Log::Info("The throw of an ended round settles without a hand");
        userThrow.reset();
        return;
    }
    // The dice land on the seat they were thrown for, whoever is to act now.
    const UserThrow thrown = *std::exchange(userThrow, std::nullopt);
    eng::Log::Info("The user's throw settled on the seat of " + thrown.seat);
    if (eng::Object* seat = SeatOf(thrown.seat)) {
        ShowDice(*seat, thrown.faces);
    }
    // The hand name goes to seat 0 and comes from playerSuit, independently of the seat that
    // received the dice. It is written even when that seat can no longer be found.
    if (eng::Object* userSeat = SeatAt(0)) {
        SetLabel(userSeat->FindChild("Suit"), model->playerSuit);
    }
}

void DicePokerTableView::FollowRound()
{
    // Enter reports whether the number opens a new round. A refresh within the same round
    // therefore keeps its dice, hand names and open side-show request.
    if (tableRound.Enter(User().roundNumber)) {
        EndOldRound();
    }
}

// Dropping the stored throw matters most here: dice still rolling then settle through
// SetPlayerSuit without a result. The remaining steps clear what the old round left in the
// controller, the model and on the seats.
void DicePokerTableView::EndOldRound()
{
    userThrow.reset();
    if (DicePokerController* round = Controller()) {
        round->diceSeen = false;
        if (round->diceManager != nullptr) {
            round->diceManager->SetDiceCameraEnabled(false);
        }
    }
    if (DicePokerGameData* model = Model()) {
        model->randomNumbers.clear();
    }
    ForEachSeatPart("DiceBG", [](eng::Object& row) { row.SetActive(false); });
    CloseSideShowRequest();
    ClearSuit();
    ClearStatus();
}

void DicePokerTableView::SetPlayersDiceNumbers()
{
    const DicePokerGameData* model = Model();
    if (model == nullptr) {
        return;
    }
    for (const GameTablePlayerInfo& record : model->gameTablePlayers) {
        // Records without dice are skipped because ShowDice switches the row on even for an empty
        // list, which would reveal old pictures.
        if (!record.IsOccupied() || record.dpRandomDiceNumbers.empty()) {
            continue;
        }
        if (eng::Object* seat = SeatOf(record.playerName)) {
            ShowDice(*seat, record.dpRandomDiceNumbers);
        }
    }
}

void DicePokerTableView::ClearSuit()
{
    ForEachSeatPart("Suit", [](eng::Object& label) { SetLabel(&label, ""); });
}

void DicePokerTableView::ClearStatus()
{
    // Unlike the hand name, this label does not go blank: "Blind" is the starting text until
    // ShowSeenStatus replaces it.
    ForEachSeatPart("SeenBG/Seen", [](eng::Object& label) { SetLabel(&label, "Blind"); });
}

// -------------------------------------------------------------------------------------------------------
// Antes and the result

void DicePokerTableView::CollectAnte()
{
    const std::int32_t ante = Data().ante;
    const DicePokerGameData* model = Model();
    // With no ante, or a negative one, no chips move and the user's chip count is not rolled.
    if (ante <= 0 || model == nullptr) {
        return;
    }
    RollUserChipNumbers(0.6f);
    const std::string user = User().Name();
    for (const GameTablePlayerInfo& record : model->gameTablePlayers) {
        // Each playing seat pays the full ante: 50 with three players gives three separate bets of
        // 50.
        if (record.GetPlayerStatus() != Status::Playing) {
            continue;
        }
        eng::Vec3 start{};
        if (record.playerName == user) {
            // The user's chips start from the icon beside the chip display, or from the table's
            // own position when the icon is missing. Another player's start from the seat, and a
            // player without one places no bet on screen.
            const eng::Object* icon = userChipsDisplayIcon.Get();
            start = icon != nullptr ? icon->Position() : GetObject().Position();
        } else if (const eng::Object* seat = SeatOf(record.playerName)) {
            start = seat->Position();
        } else {
            continue;
        }
        PlaceBet(record.playerName, start, 0, ante);
    }
}

void DicePokerTableView::ShowResult()
{
    const DicePokerGameData* model = Model();
    // With no winner named there is no mark, no payout and no sound, so a call made before the
    // winners are known is harmless.
    if (model == nullptr || model->wonUserName.empty()) {
        return;
    }
    float markSeconds = 0.0f;
    if (eng::Object* popup = youwinPopup.Get(); popup != nullptr && popup->ChildCount() > 0) {
        if (const auto* animator = popup->GetChild(0)->GetComponent<eng::Animator>()) {
            const auto clips = animator->Clips();
            // The marks stay for the length of the popup's first clip plus 0.2 seconds: a 1.5
            // second clip gives 1.7, and no clip gives 0.2.
            markSeconds = clips.empty() ? 0.0f : clips.front().second;
        }
    }
    const std::string user = User().Name();
    bool userWon = false;
    std::vector<eng::Ref<eng::Object>> marks;
    eng::Ref<DicePokerTableView> self(this);
    for (std::size_t i = 0; i < model->wonUserName.size(); ++i) {
        const std::string& winner = model->wonUserName[i];
        // Noted before the seat lookup, so the right sound plays even when a winner has no seat on
        // screen. One win among several winners is enough.
        userWon = userWon || winner == user;
        eng::Object* seat = SeatOf(winner);
        if (seat == nullptr) {
            continue;
        }
        if (eng::Object* mark = seat->FindChild("WinnerImage")) {
            mark->SetActive(true);
            marks.emplace_back(mark);
        }
        // Names and amounts are matched by index. The amount is read now, and the name is copied
        // into the callback, because the model may be cleared before the next frame.
        const std::int32_t amount = model->WonChipsAt(i);
        // On the next frame, so the pot's last bet has started its flight before the payout leaves it.
        Invoke(0.0, [self, winner, amount] {
            DicePokerTableView* view = self.Get();
            if (view == nullptr) {
                return;
            }
            // The seat is looked up again since a frame has passed; if it is gone, the chips fly
            // to the table's own position.
            eng::Object* target = view->SeatOf(winner);
            view->CollectBet(winner, target != nullptr ? target->Position() : view->GetObject().Position(), 0, amount);
            if (view->controller != nullptr) {
                view->controller->potAmount = 0;
            }
            view->UpdatePotAmountInUI();
        });
    }
    PlayEffect(userWon ? WinSound : LoseSound);
    // This callback captures only the marks and not the view, and each mark is checked before it
    // is hidden.
    TimerPool::Instance().Invoke(markSeconds + 0.2f, [marks] {
        for (const auto& mark : marks) {
            if (eng::Object* object = mark.Get()) {
                object->SetActive(false);
            }
        }
    });
}
