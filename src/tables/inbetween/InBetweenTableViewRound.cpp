// The In Between table screen's reactions: to the table lines, to the round states, to landed chip
// flights, and the turn-over presentation (result, jackpot, push, idle warning).
#include "tables/inbetween/InBetweenTableView.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "core/PopupQueueManager.h"
#include "core/TimerPool.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "net/ServerResponseBase.h"
#include "tables/BetManager.h"
#include "tables/GameServerRequest.h"
#include "tables/inbetween/CameraController.h"
#include "tables/inbetween/InBetweenBetRange.h"
#include "tables/inbetween/InBetweenCard.h"
#include "tables/inbetween/InBetweenController.h"
#include "tables/inbetween/InBetweenGameData.h"

#include <algorithm>

namespace {

using R = ServerResponseBase;
using GameRequests = ServerRequestBase::GameRequests;
using Status = GameTablePlayerInfo::PlayerStatus;
constexpr int Left = static_cast<int>(GameTablePlayerInfo::Left);
constexpr int Middle = static_cast<int>(GameTablePlayerInfo::Middle);
constexpr int Right = static_cast<int>(GameTablePlayerInfo::Right);
constexpr float JackpotAnimationSeconds = 2.5f;

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

GameData& Data()
{
    return GameModelFactory::Instance().gameData;
}

InBetweenGameData* Model()
{
    return Data().inbetweenGameData.get();
}

std::string Replace(std::string text, std::string_view token, const std::string& value)
{
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
    }
    return text;
}

void Dialog(const std::string& title, const std::string& message, const std::string& button, std::function<void()> action)
{
    if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
        popups->SetPopup(title, message, button, std::move(action));
    }
}

} // namespace

// -------------------------------------------------------------------------------------------------------
// Lines

void InBetweenTableView::ResponseReceivedFromServer(const Args& args)
{
    const std::string key = CustomEventManager::TextArgument(args, 0);
    // The common refresh step spends the time left on whatever timer ran before the rejoin; it belongs to
    // the turn the refresh names.
    const std::int32_t refreshTimeLeft = key == R::Refresh ? Data().refreshGameTime : 0;
    if ((key == R::Start || key == R::Refresh) && tableRound.Enter(User().roundNumber)) {
        // A pot settled in the round before locks nothing of this one, though its round end never came
        // (a drop, and a rejoin into a later round), and no hand of it stays in the discard pile.
        LiftPotSettlement();
        discardedThisRound.clear();
    }
    TableViewBase::ResponseReceivedFromServer(args);
    InBetweenController* round = Controller();
    InBetweenGameData* model = Model();
    if (round == nullptr || model == nullptr) {
        return;
    }
    const std::string active = Data().activeUserName;
    if (key == R::NextActiveUser) {
        // The user named again once his turn was answered or over: a new turn, not a repeat of the state.
        if (active == User().Name() && userTurn.GetStage() != UserTurn::Stage::Offered) {
            round->ForgetRoundState();
        }
        round->SetGameState(GameState::Start);
    } else if (key == R::Refresh) {
        OnRefresh(refreshTimeLeft);
    } else if (key == R::GameTime) {
        // A heartbeat reply with a time corrects the user's turn; one without a time corrects nothing.
        if (userTurn.TimerRuns()) {
            userTurn.CorrectTimeLeft(static_cast<double>(Data().refreshGameTime));
            Data().refreshGameTime = 0;
        }
    } else if (key == R::Start) {
        ClearCardsForAllPlayers(false);
        UpdatePotAmountInUI();
    } else if (key == R::Drop) {
        const std::string dropped = model->droppedPlayer;
        if (dropped == User().Name()) {
            userTurn.End("the user dropped");
        }
        ClearPlayerCards(dropped, true);
        // A drop of the player to act ends his turn; another player's (a leaver's) leaves the turn running.
        if (dropped == active) {
            if (CameraController* camera = Camera()) {
                camera->TranslateToPlayerPosition(0);
            }
            StopTurnTimer();
            EnablePlayerBet(active, false);
            EnablePlayerTimer(active, false);
        }
    } else if (key == R::DeckCount) {
        deckCount = std::max(deckCount, model->cardsInDeck);
        UpdateDeckCount();
    } else if (key == R::BurnCard) {
        DiscardCard();
    } else if (key == R::UserCards) {
        FinishRoundStartDeal(User().Name());
        if (const GameTablePlayerInfo* seat = model->GetTablePlayerInfo(User().Name())) {
            FlipCardOpen(seat->playerName, seat->cards[GameTablePlayerInfo::Left], Left, false);
            FlipCardOpen(seat->playerName, seat->cards[GameTablePlayerInfo::Right], Right, false);
        }
        if (userTurn.GetStage() == UserTurn::Stage::Offered) {
            // The deal belongs to the turn offered: it offers the side bet this deal's flag gives.
            OfferUserTurn();
        }
        // The side bet is a play control: only a turn the user may still answer shows it.
        ShowJackpotSlider(userTurn.IsOpen() && round->isUserJackpotEnabled);
        // The jackpot flag of this deal sets the raise minimum and the coin range: every amount is redrawn.
        UpdateBetValueInUI();
    } else if (key == R::CutForSeat) {
        SetWaitingStatusForAllPlayers();
        SetActive(startTimerPanel.Get(), false);
        for (const GameTablePlayerInfo& seat : model->gameTablePlayers) {
            if (seat.IsOccupied() && !seat.cfsCard.empty()) {
                DistributeCard(seat.playerName, Middle, true);
                FlipCardOpen(seat.playerName, seat.cfsCard, Middle, false);
            }
        }
    } else if (key == R::PotMax || key == R::NoWinner) {
        tableRound.Decide();
        userTurn.End("the pot was settled");
        OnPotMax();
    } else if (key == R::Raise) {
        OnRaiseReply();
    } else if (key == R::ServerCard) {
        DistributeCard(active, Middle, false);
        FlipCardOpen(active, model->cardsToDeal.value_or(""), Middle, false);
    } else if (key == R::HighlightPayout) {
        if (eng::Object* marker = TableFind("Table/Payouts/Slider")) {
            marker->SetActive(true);
            if (auto* slider = marker->GetComponent<eng::Slider>()) {
                slider->SetValueWithoutNotify(round->PayoutHighlightValue);
            }
        }
    } else if (key == R::ActivePlayerCards) {
        FinishRoundStartDeal(active);
        if (const GameTablePlayerInfo* seat = model->GetTablePlayerInfo(active)) {
            FlipCardOpen(seat->playerName, seat->cards[GameTablePlayerInfo::Left], Left, false);
            FlipCardOpen(seat->playerName, seat->cards[GameTablePlayerInfo::Right], Right, false);
        }
        if (active == User().Name()) {
            UpdateBetValueInUI();
        }
    } else if (key == R::ResultInbetween) {
        // The turn's result, with no raise of it on the table (a rejoin showed its Middle card): no chips
        // move for the hand to follow, so it leaves now.
        if (round->winningPlayers.empty() && round->extraBet <= 0 && round->raiseChips <= 0) {
            DiscardAfterTurn(active);
        }
    } else if (key == R::PotPrizeShare) {
        // The pot is shared out: the round is decided and no turn of it is left to play or to answer.
        tableRound.Decide();
        userTurn.End("the pot was shared");
        ShowResult();
    } else if (key == R::Push) {
        // The spread leaves nothing to play: the ante comes back and the user's turn is over.
        userTurn.End("a push gives the ante back");
        EnableUserGameButtons(false);
        After(2.0f, [this] { ShowPushPopup(); });
    } else if (key == R::FinalAmount) {
        SetWaitingStatusForAllPlayers();
        if (CameraController* camera = Camera()) {
            camera->TranslateToPlayerPosition(0);
        }
        SetActive(startTimerPanel.Get(), false);
        if (GetObject().ActiveInHierarchy()) {
            cardDealingRoutine = StartRoutine(DealRound());
        }
    }
}

eng::Routine InBetweenTableView::DealRound()
{
    ClearCardsForAllPlayers(false);
    for (const int position : {Left, Right}) {
        std::vector<std::string> playing;
        if (const InBetweenGameData* model = Model()) {
            for (const GameTablePlayerInfo& seat : model->gameTablePlayers) {
                if (seat.GetPlayerStatus() == Status::Playing) {
                    playing.push_back(seat.playerName);
                }
            }
        }
        for (const std::string& name : playing) {
            DistributeCard(name, position, false);
            co_await eng::WaitSeconds(0.25);
        }
    }
    cardDealingRoutine = 0;
}

void InBetweenTableView::FinishRoundStartDeal(const std::string& openSeat)
{
    if (cardDealingRoutine != 0) {
        StopRoutine(cardDealingRoutine);
        cardDealingRoutine = 0;
    }
    PutDealtCardsInPlace(openSeat, false);
    if (GetObject().ActiveInHierarchy()) {
        StartRoutine(SettleDealtCards(openSeat));
    }
}

eng::Routine InBetweenTableView::SettleDealtCards(std::string openSeat)
{
    std::vector<std::pair<std::string, bool>> seats;
    if (const InBetweenGameData* model = Model()) {
        for (const GameTablePlayerInfo& seat : model->gameTablePlayers) {
            seats.emplace_back(seat.playerName, seat.GetPlayerStatus() == Status::Playing);
        }
    }
    for (const auto& [name, playing] : seats) {
        if (name == openSeat) {
            continue;
        }
        for (const int position : {Left, Right}) {
            if (InBetweenCard* card = CardOf(name, position)) {
                card->GetObject().SetActive(false);
            }
        }
    }
    co_await eng::NextFrame{};
    co_await eng::NextFrame{};
    // The deal may have been cut off in flight: every card goes to its place, upright, and another
    // player's cards of this deal lie face down whatever they showed in an earlier turn.
    for (const auto& [name, playing] : seats) {
        if (playing && !DiscardedThisRound(name)) {
            PutDealtCardsInPlace(name, true);
            if (name != openSeat) {
                for (const int position : {Left, Right}) {
                    if (InBetweenCard* card = CardOf(name, position)) {
                        card->ResetFaceDown();
                    }
                }
            }
        }
    }
}

void InBetweenTableView::PutDealtCardsInPlace(const std::string& player, bool show)
{
    eng::Object* holder = CardHolderOf(player);
    if (holder == nullptr) {
        return;
    }
    const int seat = holder->GetSiblingIndex();
    for (const int position : {Left, Right}) {
        if (InBetweenCard* card = CardOf(player, position)) {
            eng::Object& object = card->GetObject();
            object.SetLocalEulerAngles({0, 0, 0});
            object.SetPosition(cardsInitialPosition[static_cast<std::size_t>(seat)][static_cast<std::size_t>(position)]);
            if (show) {
                object.SetActive(true);
            }
        }
    }
}

void InBetweenTableView::OnRefresh(std::int32_t timeLeft)
{
    const bool usersTurn = Data().activeUserName == User().Name();
    if (usersTurn) {
        // The time goes to the user's turn, never to a later heartbeat.
        Data().refreshGameTime = 0;
        CancelTimer();
    }
    ++refreshesShown;
    UpdatePotAmountInUI();
    ClearCardsForAllPlayers(true);
    InBetweenGameData* model = Model();
    if (model == nullptr) {
        return;
    }
    static constexpr const char* PositionNames[] = {"Left", "Middle", "Right"};
    std::vector<GameTablePlayerInfo> seats = model->gameTablePlayers;
    bool middleDealtToUser = false;
    for (const GameTablePlayerInfo& seat : seats) {
        if (!seat.IsOccupied()) {
            continue;
        }
        const Status status = seat.GetPlayerStatus();
        if (status == Status::Playing) {
            // The server's view of the hand replaces whatever the table took off before the rejoin.
            std::erase(discardedThisRound, seat.playerName);
        }
        if (status == Status::Waiting || status == Status::PlayingTurnOver) {
            ClearPlayerCards(seat.playerName, false);
        } else if (status == Status::Playing && seat.cards[GameTablePlayerInfo::Left] == "NA") {
            FlipCardOpen(seat.playerName, "closed_card", Left, true);
            FlipCardOpen(seat.playerName, "closed_card", Right, true);
        } else if (status == Status::Playing) {
            for (int i = 0; i < 3; ++i) {
                const std::string& code = seat.cards[static_cast<std::size_t>(i)];
                if (!code.empty()) {
                    FlipCardOpen(seat.playerName, code, i, true);
                    eng::Log::Info("card[" + std::to_string(i) + "] = " + code + " at " + PositionNames[i]);
                }
            }
            middleDealtToUser = middleDealtToUser ||
                                (seat.playerName == User().Name() && !seat.cards[GameTablePlayerInfo::Middle].empty());
        }
    }
    // The rejoin's answer names whose turn it is and what of it is done: the turn rebuilds from that.
    UserTurn::ServerView view;
    view.round = User().roundNumber;
    view.usersTurn = usersTurn;
    view.secondsLeft = static_cast<double>(std::max(0, timeLeft));
    view.answerTaken = usersTurn && middleDealtToUser;
    // The server answers the acknowledgement of a raise it took with the turn's result, and waits for it.
    view.acknowledgement = GameRequests::RaiseAck;
    view.acknowledgeAfter = ResultHoldSeconds;
    view.roundDecided = tableRound.IsDecided(view.round);
    userTurn.Rejoin(view);
    if (view.roundDecided) {
        // The pot of this round was settled before the drop: no turn of it is left to run. The refresh
        // laid the hands out again, so the round's end takes them off, even when one was read before the
        // drop.
        if (InBetweenController* round = Controller(); round != nullptr && round->GetGameState() == GameState::RoundEnd) {
            round->ForgetRoundState();
        }
        return;
    }
    if (InBetweenController* round = Controller()) {
        // The state held before the rejoin says nothing about the turn the refresh names.
        round->ForgetRoundState();
        resumingTurn = true;
        round->SetGameState(GameState::Start);
        resumingTurn = false;
    }
}

void InBetweenTableView::OnRaiseReply()
{
    InBetweenController* round = Controller();
    InBetweenGameData* model = Model();
    const std::string active = Data().activeUserName;
    if (!model->cardsToDeal) {
        if (!Data().serverMessage.empty()) {
            Dialog("", Data().serverMessage, "OK", nullptr);
        }
        // The turn is the user's again for the time it has left, to draw another raise or drop.
        if (round->usersRaiseRefused) {
            userTurn.GiveBack();
        }
        return;
    }
    PlaceBet(round->raiseChips, round->raiseCoins, active);
    // The third card follows the chips' landing; a side bet of coins alone has no chips to land.
    if (round->raiseChips <= 0) {
        DealMiddleCard(active);
    }
    const UserDetails& user = User();
    if (active == user.Name()) {
        SendRaiseAck();
        round->isUserJackpotEnabled = false;
        // The side bet is placed: its slider has nothing more to offer in this turn.
        if (eng::Slider* slider = coinsBetSlider.Get()) {
            slider->GetObject().SetActive(false);
        }
        if (CameraController* camera = Camera()) {
            camera->TranslateToPlayerPosition(0);
        }
    }
    StopTurnTimer();
    UpdateDeckCount();
    const GameTablePlayerInfo* seat = model->GetTablePlayerInfo(user.Name());
    if (seat != nullptr && seat->GetPlayerStatus() == Status::Playing && active == user.Name()) {
        RollUserChipNumbers(0.6f);
    }
}

void InBetweenTableView::OnPotMax()
{
    isPotMaxReached = true;
    if (auto* back = GetObject().FindChild("Back") ? GetObject().FindChild("Back")->GetComponent<eng::Button>() : nullptr) {
        back->SetInteractable(false);
    }
    ShowDealerMessage(Data().serverMessage, 3.0f);
    // The pot is settled for the whole table: the camera leaves the turn that ended with it.
    if (CameraController* camera = Camera()) {
        camera->TranslateToPlayerPosition(0);
    }
    ResetAllPlayersChipBets();
    ClearCardsForAllPlayers(false);
    // The settled pot took every hand off the table: a later turn of this deal brings none of them back.
    if (const InBetweenGameData* model = Model()) {
        for (const GameTablePlayerInfo& seat : model->gameTablePlayers) {
            if (seat.IsOccupied() && !DiscardedThisRound(seat.playerName)) {
                discardedThisRound.push_back(seat.playerName);
            }
        }
    }
    UpdatePotAmountInUI();
}

void InBetweenTableView::SendRaiseAck()
{
    userTurn.AcknowledgeLater(GameRequests::RaiseAck, ResultHoldSeconds);
}

void InBetweenTableView::ShowTurnControls(bool live, const UserTurn::Offer& offer)
{
    if (live) {
        // The turn offers what its turn line offered, also after a rejoin.
        if (InBetweenController* round = Controller()) {
            round->isUserJackpotEnabled = offer.jackpot;
        }
    }
    ShowJackpotSlider(live && offer.jackpot);
    EnableUserGameButtons(live && !isPotMaxReached);
}

void InBetweenTableView::OfferUserTurn()
{
    const InBetweenController* round = Controller();
    UserTurn::Offer offer;
    offer.jackpot = round != nullptr && round->isUserJackpotEnabled;
    // A refresh's time still unspent belonged to another player's turn: no heartbeat hands it to this one.
    Data().refreshGameTime = 0;
    // The turn's own timer: a refresh's time left, if one came, else the whole turn.
    userTurn.Open(offer, static_cast<double>(turnSeconds), User().roundNumber);
}

void InBetweenTableView::ShowJackpotSlider(bool offered)
{
    if (eng::Slider* slider = coinsBetSlider.Get()) {
        // Without coins to stake (offline there are none) a slider at 0 / 0 / 0 could not move.
        const bool coinsToStake = InBetweenBetRange::CoinsRange(User().Coins(), Data().coinsLimit) > 0;
        slider->GetObject().SetActive(offered && coinsToStake);
    }
}

void InBetweenTableView::SendTurnRequest(ServerRequestBase::GameRequests request)
{
    GameServerRequest::SendToCurrentGame(request);
}

void InBetweenTableView::TurnTimedOut()
{
    turnTimerRunning = false;
    if (InBetweenController* round = Controller()) {
        round->SetGameState(GameState::WaitingForResponse);
    }
}

void InBetweenTableView::TurnNearlyOver()
{
    if (GameManager* manager = GameManager::Existing()) {
        manager->VibrateDevice();
    }
}

// -------------------------------------------------------------------------------------------------------
// Round states

void InBetweenTableView::OnMiniGameStateChanged(const Args& args)
{
    TableViewBase::OnMiniGameStateChanged(args);
    if (args.empty() || std::any_cast<GameState>(&args[0]) == nullptr) {
        return;
    }
    const GameState now = *std::any_cast<GameState>(&args[0]);
    state = now;
    eng::Log::Info("MiniGameState: " + std::string(MiniGameManager::GameStateName(now)));
    switch (now) {
    case GameState::None:
        if (eng::Text* label = timeLeftToStart.Get()) {
            label->SetText("Waiting for players \n to join");
        }
        SetActive(startTimerPanel.Get(), true);
        break;
    case GameState::WaitingToStart: ClearCardsForAllPlayers(false); break;
    case GameState::Start:
    case GameState::WaitForTurn: StartTurn(now); break;
    case GameState::RoundEnd: RoundEnd(); break;
    case GameState::TurnOver:
        userTurn.End("the turn is over");
        if (GetObject().ActiveInHierarchy()) {
            StartRoutine([](InBetweenTableView* view) -> eng::Routine {
                co_await eng::NextFrame{};
                view->OnTurnOver();
            }(this));
        }
        break;
    default: break;
    }
}

void InBetweenTableView::StopTurnTimer()
{
    CancelTimer();
    turnTimerRunning = false;
    if (eng::Object* fill = turnTimerFill.Get()) {
        if (auto* image = fill->GetComponent<eng::Image>()) {
            image->SetFillAmount(0.0f);
        }
    }
}

void InBetweenTableView::StartTurn(GameState roundState)
{
    InBetweenController* round = Controller();
    const bool isUser = roundState == GameState::Start;
    if (!isUser) {
        userTurn.End("another player's turn");
    }
    // A rejoin into the user's turn keeps the raise still waiting for its reply.
    if (!resumingTurn || !userTurn.AnswerWaiting()) {
        round->ClearDataForNewTurn();
    }
    CancelTimer();
    SetActive(startTimerPanel.Get(), false);
    if (eng::Object* fill = turnTimerFill.Get()) {
        if (auto* image = fill->GetComponent<eng::Image>()) {
            image->SetFillAmount(0.0f);
        }
    }
    turnTimerRunning = false;
    const std::string name = Data().activeUserName;
    eng::Object* seat = SeatOf(name);
    activePlayer = eng::Ref<eng::Object>(seat);
    if (seat == nullptr) {
        eng::Log::Warning("The active player '" + name + "' has no seat; no turn timer");
        return;
    }
    turnTimerFill = eng::Ref<eng::Object>(seat->Find("TimerBG/Timer"));
    turnSeconds = static_cast<float>(std::max(1, Data().gameTime));
    if (!startTimer) {
        startTimer = TimerPool::Instance().GetTimer(TimerPool::TimerType::ScenePool);
    }
    eng::Ref<InBetweenTableView> self(this);
    auto onEnd = [self] {
        if (InBetweenTableView* view = self.Get()) {
            view->OnTimerEnd();
        }
    };
    if (isUser) {
        if (!resumingTurn) {
            OfferUserTurn();
        }
        if (inbetweenPlayerTurnSFXCounter <= 2) {
            Play("Audio/Inbetween/PlayerTurn");
            ++inbetweenPlayerTurnSFXCounter;
        }
        if (CameraController* camera = Camera()) {
            camera->TranslateToPlayerPosition(isPotMaxReached ? 0 : 1);
        }
        if (!isPotMaxReached && autoPlayState != 0) {
            After(2.5f, [this] { AutoPlayTurn(); });
        }
    } else {
        startTimer.StartTimer(turnSeconds, true, onEnd);
        if (CameraController* camera = Camera()) {
            camera->TranslateToPlayerPosition(0);
        }
        Play("Audio/active_player_turn");
    }
    turnTimerRunning = true;
    if (!isPotMaxReached) {
        EnablePlayerBet(name, true);
        EnablePlayerTimer(name, true);
    }
}

void InBetweenTableView::OnTimerEnd()
{
    TableViewBase::OnTimerEnd();
    InBetweenController* round = Controller();
    if (round == nullptr) {
        return;
    }
    turnTimerRunning = false;
    if (state == GameState::WaitForTurn) {
        round->SetGameState(GameState::WaitingForResponse);
    }
    // The user's own turn has its own timer, which sends the timer's drop when it is unanswered.
}

void InBetweenTableView::SwitchOffTurnControls()
{
    userTurn.End("the round ended or the table went off");
    EnableUserGameButtons(false);
    turnTimerRunning = false;
}

void InBetweenTableView::SuspendTurnForRejoin()
{
    userTurn.Suspend();
    EnableUserGameButtons(false);
    turnTimerRunning = false;
}

void InBetweenTableView::LiftPotSettlement()
{
    isPotMaxReached = false;
    if (eng::Object* back = GetObject().FindChild("Back")) {
        if (auto* button = back->GetComponent<eng::Button>()) {
            button->SetInteractable(true);
        }
    }
}

void InBetweenTableView::RoundEnd()
{
    LiftPotSettlement();
    if (CameraController* camera = Camera()) {
        camera->TranslateToPlayerPosition(0);
    }
    ClearAllPlayerCards();
    UpdatePotAmountInUI();
    ResetAllPlayersChipBets();
    ResetBet(CoinRegion);
    SetActive(TableFind("Table/Payouts/Slider"), false);
    if (InBetweenController* round = Controller()) {
        round->HasEnoughChipsToPlay(true);
    }
    ResetBetSlider();
    if (!IsOnline()) {
        ShowIdlePopup();
    }
}

void InBetweenTableView::OnFrame()
{
    TableViewBase::OnFrame();
    const eng::Object* banner = startTimerPanel.Get();
    const bool bannerShown = banner != nullptr && banner->ActiveSelf();
    for (const eng::Ref<eng::Object>& heading : tableHeading) {
        if (eng::Object* object = heading.Get(); object != nullptr && object->ActiveSelf() == bannerShown) {
            object->SetActive(!bannerShown);
        }
    }
    const float dt = eng::Time::DeltaTime();
    for (RollingNumberCounter& counter : winCounters) {
        counter.Update(dt);
    }
    if ((state == GameState::Start || state == GameState::WaitForTurn) && turnTimerRunning) {
        float fill = startTimer && turnSeconds > 0.0f
                         ? std::clamp(startTimer.GetCurrentSeconds() / turnSeconds, 0.0f, 1.0f)
                         : 1.0f;
        if (state == GameState::Start) {
            fill = userTurn.Remaining();
        }
        if (eng::Object* object = turnTimerFill.Get()) {
            if (auto* image = object->GetComponent<eng::Image>()) {
                image->SetFillAmount(fill);
                image->SetColor({1.0f - fill, fill, 0.15f, 1.0f});
            }
        }
    }
    if (eng::Input::GetKeyDown(eng::Input::Key::A)) {
        CycleAutoPlay();
    }
}

// -------------------------------------------------------------------------------------------------------
// Turn over

void InBetweenTableView::OnTurnOver()
{
    InBetweenController* round = Controller();
    if (round == nullptr) {
        return;
    }
    const std::string active = Data().activeUserName;
    if (round->winningPlayers.empty()) {
        if (round->extraBet > 0) {
            const std::string text = active == User().Name()
                                         ? std::string(UserPenaltyText)
                                         : Replace(PenaltyText, "{0}", MiscHelper::TruncateForDisplay(active));
            ShowDealerMessage(text, 3.0f);
            PlaceBet(round->extraBet, 0, active);
        } else if (round->raiseChips > 0) {
            const int region = RegionOf(active);
            if (region >= 0) {
                MoveBet(region, PotRegion, round->raiseChips, active);
            }
        }
    } else {
        ShowResult();
    }
    if (round->coinsWon > 0) {
        ShowJackpot();
    }
}

void InBetweenTableView::ShowWinCounter(eng::Object& seat, bool isUser, std::int64_t amount)
{
    // The user's own mark is the big one; both count the same way.
    (void)isUser;
    eng::Object* mark = seat.FindChild("YouWon");
    SetActive(mark, true);
    eng::Object* label = mark != nullptr ? mark->Find("WinNumber") : nullptr;
    const int index = seat.GetSiblingIndex();
    if (label != nullptr && index >= 0 && index < SeatCount) {
        winCounters[static_cast<std::size_t>(index)].StartRolling(label, 0, amount, 0.8f, 0.0f, true, numberSprites,
                                                                  nullptr);
    }
}

void InBetweenTableView::HideWinMarks()
{
    if (eng::Object* parent = players.Get()) {
        for (const auto& seat : parent->Children()) {
            SetActive(seat->FindChild("YouWon"), false);
        }
    }
    SetActive(youwinPopup.Get(), false);
    SetActive(othersWinPopup.Get(), false);
}

void InBetweenTableView::ShowResult()
{
    InBetweenController* round = Controller();
    const std::vector<std::string> winners = round->winningPlayers;
    const std::string user = User().Name();
    bool userWon = false;
    for (const std::string& name : winners) {
        if (eng::Object* seat = SeatOf(name)) {
            const bool isUser = name == user && !userWon;
            userWon = userWon || name == user;
            ShowWinCounter(*seat, isUser, round->chipsWon);
        }
    }
    SetActive(userWon ? youwinPopup.Get() : othersWinPopup.Get(), true);
    Play(userWon ? "Audio/winning_game" : "Audio/close_call_sound");
    jackpotDelay = 4.5f;
    const std::int64_t won = round->chipsWon;
    const std::int32_t raised = round->raiseChips;
    const bool single = winners.size() == 1 && !isPotMaxReached;
    After(ResultHoldSeconds, [this, winners, won, raised, single, shown = refreshesShown] {
        HideWinMarks();
        if (shown != refreshesShown) {
            // A rejoin's refresh laid the table out since: its seats and pot already hold the win, and the
            // hands it shows stay.
            UpdatePotAmountInUI();
            return;
        }
        if (single) {
            const int region = RegionOf(winners.front());
            if (region >= 0) {
                MoveBet(PotRegion, region, won - raised, winners.front());
            }
        } else {
            for (const std::string& name : winners) {
                const int region = RegionOf(name);
                if (region >= 0) {
                    CollectBet(name, GetPlayerChipPosition(name), region, won);
                }
            }
        }
        UpdatePotAmountInUI();
    });
}

void InBetweenTableView::ShowJackpot()
{
    InBetweenController* round = Controller();
    const std::string winner = round->winningJackpotPlayer;
    const std::int32_t coins = round->coinsWon;
    const std::int32_t staked = round->raiseCoins;
    const std::string hand = round->jackpotValue;
    const float delay = jackpotDelay;
    jackpotDelay = 1.0f;
    After(delay, [this, winner, coins, staked, hand] {
        eng::Object* popup = jackpotWinPopUp.Get();
        SetActive(popup, true);
        if (popup != nullptr) {
            SetText(popup->Find("YouWonAnim/Text"),
                    MiscHelper::TruncateForDisplay(winner) + " Won " + std::to_string(coins) + " Coins\n\n" + hand);
        }
        Play("Audio/winning_game");
        After(JackpotAnimationSeconds + 0.2f, [this, winner, coins, staked] {
            SetActive(jackpotWinPopUp.Get(), false);
            MoveBet(PotRegion, CoinRegion, std::max(0, coins - staked), winner);
            // The coins come from the jackpot, not from the chips in the pot, which keeps what it holds.
            UpdatePotAmountInUI();
        });
    });
}

void InBetweenTableView::ShowPushPopup()
{
    if (CameraController* camera = Camera()) {
        camera->TranslateToPlayerPosition(0);
    }
    ShowDealerMessage(PushText, 3.0f);
    After(2.5f, [this] {
        const InBetweenController* round = Controller();
        const std::string user = User().Name();
        if (round != nullptr) {
            CollectBet(user, GetPlayerChipPosition(user), PotRegion, round->chipsWon);
        }
        GameServerRequest::SendToCurrentGame(GameRequests::Push);
    });
}

void InBetweenTableView::ShowIdlePopup()
{
    const InBetweenGameData* model = Model();
    if (model == nullptr || model->idleGameCount < InBetweenGameData::MaxIdleCountOffline) {
        return;
    }
    eng::Ref<InBetweenTableView> self(this);
    const std::string text = Replace(IdleText, "{0}", std::to_string(InBetweenGameData::MaxIdleCountOffline));
    Dialog("INACTIVE", text, "OK", [self] {
        if (InBetweenTableView* view = self.Get()) {
            view->CloseSocketAndReturnToMainMenu();
        }
    });
    // The table does nothing more until the player leaves it.
    if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
        popups->PressFirstButtonOnBack(text);
    }
}

// -------------------------------------------------------------------------------------------------------
// Landed flights

void InBetweenTableView::OnBetTransaction(const Args& args)
{
    TableViewBase::OnBetTransaction(args);
    const auto* record = args.empty() ? nullptr : std::any_cast<BetManager::BetReachedTargetCallbackData>(&args[0]);
    InBetweenController* round = Controller();
    if (record == nullptr || round == nullptr) {
        return;
    }
    const std::string player = record->playerName;
    const int b = RegionOf(player);
    const int from = record->fromBetRegionIndex;
    const int to = record->toBetRegionIndex;
    InBetweenCard* middle = CardOf(player, Middle);
    const bool middleShown = middle != nullptr && middle->GetObject().ActiveInHierarchy();
    if (b >= 0 && to == b && from == BetManager::PlayerPosition && !middleShown) {
        // The raise landed: the third card comes.
        DealMiddleCard(player);
    } else if (b >= 0 && from == PotRegion && to == b) {
        const std::int64_t won = round->chipsWon;
        After(0.6f, [this, player, b, won] { CollectBet(player, GetPlayerChipPosition(player), b, won); });
    } else if (from == PotRegion && to == CoinRegion) {
        const std::int32_t coins = round->coinsWon;
        After(0.6f, [this, player, coins] {
            CollectBet(player, GetPlayerChipPosition(player), CoinRegion, coins);
        });
    } else if (b >= 0 && to == b && middleShown && from != b && from != PotRegion && round->extraBet > 0) {
        // The similar-rank penalty landed: the raise and the penalty go to the pot together.
        const std::int64_t amount = static_cast<std::int64_t>(round->raiseChips) + round->extraBet;
        After(0.5f, [this, player, b, amount] {
            MoveBet(b, PotRegion, amount, player);
            ClearPlayerCards(player, true);
        });
    } else if ((b >= 0 && from == b && to == PotRegion) ||
               (to == BetManager::PlayerPosition && from >= 0 && from != PotRegion)) {
        DiscardAfterTurn(player);
    }
}

void InBetweenTableView::DiscardAfterTurn(const std::string& player)
{
    if (isPotMaxReached) {
        ClearAllPlayerCards();
    } else {
        ClearPlayerCards(player, true);
    }
}

void InBetweenTableView::DealMiddleCard(const std::string& player)
{
    // The seat's own record says what it holds: a hand taken off, a settled pot, a refresh or a new round
    // since the raise leave it no Middle card to deal.
    const InBetweenGameData* model = Model();
    const GameTablePlayerInfo* seat = model != nullptr ? model->GetTablePlayerInfo(player) : nullptr;
    if (seat == nullptr || seat->cards[GameTablePlayerInfo::Middle].empty()) {
        return;
    }
    const std::string code = seat->cards[GameTablePlayerInfo::Middle];
    DistributeCard(player, Middle, false);
    FlipCardOpen(player, code, Middle, true);
}
