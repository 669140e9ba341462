#include "slots/SlotsGameController.h"

#include "core/AudioManager.h"
#include "core/FirebaseManager.h"
#include "core/FtueManager.h"
#include "core/GameAnalytics.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/LobbyModel.h"
#include "core/PlayerPrefData.h"
#include "core/PopupQueueManager.h"
#include "core/SaturatingMath.h"
#include "core/ScreenManager.h"
#include "core/TimerPool.h"
#include "core/UserDetails.h"
#include "lobby/LevelUpUI.h"
#include "net/LobbySession.h"
#include "net/ServerResponseBase.h"
#include "net/SocketManager.h"
#include "slots/SlotsLobbyReader.h"
#include "slots/SlotsMachineView.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <any>

ENG_REGISTER_COMPONENT(SlotsGameController);

namespace {

using Events = CustomEventManager::CustomEvents;
using Suit = SlotsGameData::Suit;

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

GameData& Data()
{
    return GameModelFactory::Instance().gameData;
}

bool IsOnline()
{
    const GameManager* manager = GameManager::Existing();
    return manager == nullptr || manager->isOnline;
}

void StopLoopingSound()
{
    if (AudioManager* audio = AudioManager::Existing()) {
        audio->StopLoopSFX();
    }
}

void SetGameWinInfo(std::string_view value)
{
    PlayerPrefData::SetStringValue(PlayerPrefData::GameWinInfo, value);
}

} // namespace

SlotsGameController::SlotsGameController()
    : drawIndex([](int count) { return eng::Random::Range(0, count); })
{
}

SlotsGameController::~SlotsGameController()
{
    if (instance == this) {
        instance = nullptr;
    }
}

std::string_view SlotsGameController::StateName(State state)
{
    switch (state) {
    case State::Enter: return "Enter";
    case State::StartSpin: return "StartSpin";
    case State::Spinning: return "Spinning";
    case State::Result: return "Result";
    case State::PostResult: return "PostResult";
    case State::EndSpin: return "EndSpin";
    case State::Exit: return "Exit";
    case State::Reconnected: return "Reconnected";
    }
    return "Unknown";
}

void SlotsGameController::OnCreate()
{
    instance = this;
    Data().InitSlotsGameData();
}

void SlotsGameController::OnFirstFrame()
{
    slotLineResults.clear();
    if (View() == nullptr) {
        eng::Log::Warning("Slots: no slot screen on " + GetObject().Name() + "; the spins are not shown");
    }
    SetGameState(State::Enter);
}

void SlotsGameController::OnShow()
{
    CustomEventManager& events = CustomEventManager::Instance();
    events.AddListener(Events::ResponseReceivedFromLobby,
                       CustomEventManager::Listener::Of(this, &SlotsGameController::ResponseReceivedFromServer));
    events.AddListener(Events::OnGameStateChanged,
                       CustomEventManager::Listener::Of(this, &SlotsGameController::OnGameStateChanged));
    events.AddListener(Events::OnLevelUpClosed,
                       CustomEventManager::Listener::Of(this, &SlotsGameController::OnLevelUpClosed));
    events.AddListener(Events::OnScreenChanged,
                       CustomEventManager::Listener::Of(this, &SlotsGameController::OnScreenChanged));
    spinTimeOutTimer = TimerPool::Instance().GetTimer(TimerPool::TimerType::Pool);
}

void SlotsGameController::OnHide()
{
    CustomEventManager& events = CustomEventManager::Instance();
    events.RemoveListener(Events::ResponseReceivedFromLobby,
                          CustomEventManager::Listener::Of(this, &SlotsGameController::ResponseReceivedFromServer));
    events.RemoveListener(Events::OnGameStateChanged,
                          CustomEventManager::Listener::Of(this, &SlotsGameController::OnGameStateChanged));
    events.RemoveListener(Events::OnLevelUpClosed,
                          CustomEventManager::Listener::Of(this, &SlotsGameController::OnLevelUpClosed));
    events.RemoveListener(Events::OnScreenChanged,
                          CustomEventManager::Listener::Of(this, &SlotsGameController::OnScreenChanged));
    if (spinTimeOutTimer) {
        spinTimeOutTimer.CancelTimer();
        TimerPool::Instance().ReleaseTimer(spinTimeOutTimer);
    }
    spinTimeOutTimer.Reset();
    StopLoopingSound();
    // The machine goes away under a waiting spin (however it is left): its answer is still owed.
    GiveUpTheWait();
}

void SlotsGameController::OnDestroyed()
{
    if (instance == this) {
        instance = nullptr;
    }
}

SlotsGameData& SlotsGameController::Model()
{
    return SlotsLobbyReader::Model();
}

SlotsMachineView* SlotsGameController::View() const
{
    for (const auto& component : GetObject().Components()) {
        if (auto* view = dynamic_cast<SlotsMachineView*>(component.get())) {
            return view;
        }
    }
    return nullptr;
}

// --- states ----------------------------------------------------------------------------------------------

void SlotsGameController::SetGameState(State state)
{
    eng::Log::Info("Slots State: " + std::string(StateName(gameState)) + " --> " + std::string(StateName(state)));
    gameState = state;
    OnEnterState(state);
}

void SlotsGameController::OnEnterState(State state)
{
    SlotsMachineView* view = View();
    switch (state) {
    case State::Enter:
        // The session's figure: what a spin given up before a leave still owes stays charged.
        userChips = IsOnline() ? SessionFigure() : User().Chips();
        InitBetLimits();
        SetWinAmount(0);
        if (view != nullptr) {
            view->UpdateChips();
        }
        break;
    case State::StartSpin:
        if (!HasEnoughChips()) {
            SetGameState(State::EndSpin);
        } else {
            StartSpinNow();
        }
        break;
    case State::Spinning: {
        eng::Ref<SlotsGameController> self(this);
        spinTimeOutTimer.StartTimer(ResultTimeOutSeconds, true, [self] {
            if (SlotsGameController* controller = self.Get()) {
                controller->OnResultTimedOut();
            }
        });
        break;
    }
    case State::Result:
        slotLineResults.assign(Model().slotLineResults.begin(), Model().slotLineResults.end());
        if (slotLineResults.empty()) {
            SetGameWinInfo("NA");
            ShowRedLines();
        } else {
            SetGameWinInfo("win");
            if (view != nullptr) {
                view->SetLineMarkerColour(SlotsMachineView::LineMarkerColour::White);
            }
        }
        ShowResult();
        break;
    case State::PostResult:
        if (IsOnline()) {
            SetWinAmount(Model().winAmount);
            // Paid on the screen: the lobby's next figure counts it with the charge.
            SessionBalance::SpinWon(runningSpin, winAmount);
            winPaid = true;
        }
        offlineWinUnpaid = false;
        IncrementChips(winAmount, true);
        if (view != nullptr) {
            view->OnPostResult();
        }
        break;
    case State::EndSpin:
        resultReceived = false;
        Model().answers.SpinEnded();
        Model().ClearDataForNewSpin();
        SetMinMaxBools();
        if (showLevelUp) {
            levelUpHoldsCycle = true;
            ShowLevelUp();
        } else if (view != nullptr) {
            view->DoSpinOrAutoSpin();
        }
        break;
    case State::Exit:
        GiveUpTheWait();
        if (!IsOnline()) {
            KeepOfflineChips();
        }
        StopLoopingSound();
        if (GameManager* manager = GameManager::Existing()) {
            manager->EnableLoadingPanel(true);
            Data().ClearSlotsGameData();
            manager->SetGameState(GameManager::GameState::MainMenu);
        } else {
            Data().ClearSlotsGameData();
        }
        break;
    case State::Reconnected:
        MatchChipsToBackendValue();
        SetGameState(State::EndSpin);
        break;
    }
}

void SlotsGameController::StartSpinNow()
{
    SlotsMachineView* view = View();
    const bool freeSpin = Model().freeSpin;
    const std::int64_t stake = freeSpin ? Model().previousBetAmount : betAmount;
    chargedChips = userChips;
    runningCharge = 0;
    if (stake <= 0) {
        // No stake of 0 or less ever goes out: the server would take it as a spin or a payout.
        eng::Log::Warning("Slots: a spin with the stake " + std::to_string(stake) + " is not sent");
        Model().freeSpin = false;
        SetGameState(State::EndSpin);
        return;
    }
    // A spin starts from a clean model: nothing of a timed-out or cancelled spin may leak into it.
    Model().ClearForSpinStart();
    Model().playedStake = stake;
    Model().answers.SpinRequested(freeSpin);
    resultReceived = false;
    awaitingResult = true;
    if (view != nullptr) {
        view->StartSpin();
    }
    SetWinAmount(0);
    const bool online = IsOnline();
    const std::int64_t charge = freeSpin ? 0 : SaturatingMath::Multiply<std::int64_t>(betAmount, SlotsGameData::Lines);
    // Online the charge is the session's from now on: the header, the shop and a return to the machine show it.
    winPaid = false;
    runningSpin = online ? SessionBalance::SpinCharged(charge) : 0;
    if (!freeSpin) {
        runningCharge = charge;
        IncrementChips(-runningCharge, false);
        chargedChips = userChips;
        // Offline the charge is written at once, so leaving while the reels turn does not make it free.
        if (!online) {
            MatchChipsToBackendValue();
        }
        if (view != nullptr && view->isAutoSpin && view->autoSpinCounter < Data().autoSpinCounter) {
            ++view->autoSpinCounter;
        }
    }
    const std::int32_t autoSpinCount = view != nullptr ? view->autoSpinCounter : 0;
    if (online) {
        const std::string line = "slotBetting#" + std::to_string(stake) + "," + std::to_string(autoSpinCount) + "," +
                                 SocketCommunicationBase::CleanText(User().UserCode()) + (freeSpin ? ",freeSpin" : "");
        Model().freeSpin = false;
        if (!LobbySession::SendNow(line)) {
            eng::Log::Warning("Slots: no lobby connection for " + line);
        }
    } else {
        SlotsCards();
        offlineWinUnpaid = true;
    }
    if (eng::Object* counter = GetObject().Find(AutoSpinCountPath)) {
        if (auto* text = counter->GetComponent<eng::Text>()) {
            text->SetText(std::to_string(autoSpinCount) + "/" + std::to_string(Data().autoSpinCounter));
        }
    }
    SetGameState(State::Spinning);
}

// --- entry points ----------------------------------------------------------------------------------------

void SlotsGameController::OnClickSpin()
{
    const bool abandonedSpin = gameState == State::Spinning && !awaitingResult && !resultReceived;
    if (gameState != State::Enter && gameState != State::EndSpin && !abandonedSpin) {
        eng::Log::Warning("Slots: a spin asked for in state " + std::string(StateName(gameState)) + " is ignored");
        return;
    }
    if (IsOnline() && !CanSendSpinRequest()) {
        // Nothing is charged and nothing pending is spent: a due free spin or auto spin starts once the
        // session is back.
        eng::Log::Warning("Slots: the lobby connection is down; the spin waits for the session to resume");
        spinWaitsForSession = NextSpinDue();
        return;
    }
    spinWaitsForSession = false;
    SetGameState(State::StartSpin);
}

bool SlotsGameController::CanSendSpinRequest() const
{
    // The machine's own flag as well: a resumed session's games list starts what is owed afresh, so no spin
    // goes out between the sign-in and that list.
    return !sessionLost && LobbySession::IsLive() && !SocketManager::NetworkDialogWaiting();
}

bool SlotsGameController::AtRest() const
{
    return gameState == State::Enter || gameState == State::EndSpin ||
           (gameState == State::Spinning && !awaitingResult && !resultReceived);
}

void SlotsGameController::OnClickLeave()
{
    GameAnalytics::Log(FirebaseManager::EventName::Slots_leavegame_popup_leave);
    GameAnalytics::SendFtue(FtueManager::EventName::Slots_Leave_btn_click);
    SetGameState(State::Exit);
}

void SlotsGameController::OnSlotsStopped()
{
    if (gameState != State::Spinning || !resultReceived) {
        eng::Log::Warning("Slots: reels stopped without a result to show");
        return;
    }
    SetGameState(State::Result);
}

void SlotsGameController::OnResultLineDrawComplete()
{
    eng::Ref<SlotsGameController> self(this);
    Invoke(LinePauseSeconds, [self] {
        if (SlotsGameController* controller = self.Get()) {
            if (SlotsMachineView* view = controller->View()) {
                view->HideResult();
            }
            controller->ShowResult();
        }
    });
}

void SlotsGameController::OnResultGratificationsComplete()
{
    SetGameState(State::PostResult);
}

void SlotsGameController::OnPostResultEnd()
{
    SetGameState(State::EndSpin);
}

void SlotsGameController::OnSpinCancelled()
{
    // The cancel ends the spin: the screen shows the player's chips as the lobby last stated them (its
    // "update" refunds a spin it never played), less the charge of a spin given up while the lobby plays it.
    MatchChipsToBackendValue();
    SetMinMaxBools();
    if (SlotsMachineView* view = View()) {
        view->UpdateChips();
    }
    // The machine is at rest now: a level-up that came during the given-up spin shows as any at rest.
    if (showLevelUp && !levelUpShown && !NextSpinDue()) {
        ShowLevelUp();
    }
}

void SlotsGameController::OnResultTimedOut()
{
    if (!awaitingResult) {
        return;
    }
    eng::Log::Warning("Slots: no result within " + std::to_string(static_cast<int>(ResultTimeOutSeconds)) +
                      " s; the spin is cancelled");
    GiveUpTheWait();
    if (SlotsMachineView* view = View()) {
        view->EnableCancelSpin();
    }
}

void SlotsGameController::GiveUpTheWait()
{
    if (!awaitingResult) {
        return;
    }
    awaitingResult = false;
    if (IsOnline()) {
        Model().answers.SpinGivenUp();
        // The lobby plays the spin whatever the machine does: its charge stays in the session's balance,
        // on every screen, until a balance line of the lobby counts it.
        SessionBalance::SpinGivenUp(runningSpin);
    } else {
        // The simulator's result goes with the machine: nothing more comes for this spin.
        Model().answers.SpinEnded();
    }
}

// --- result ----------------------------------------------------------------------------------------------

void SlotsGameController::ShowRedLines()
{
    GameManager* manager = GameManager::Existing();
    if (manager == nullptr || !manager->isSlotsRedLineEnable || !Model().slotCards ||
        PlayerPrefData::GetIntValue(PlayerPrefData::IsInvalidSlotsSwitchEnabled, 0) > 0) {
        return;
    }
    Model().slotLineResults.clear();
    if (SlotsMachineView* view = View()) {
        view->SetLineMarkerColour(SlotsMachineView::LineMarkerColour::Red);
    }
    const std::vector<std::string_view> nothing(RedLineCards.begin(), RedLineCards.end());
    for (std::int32_t line = 1; line <= SlotsGameData::Lines; ++line) {
        Model().AddSlotLineResult(line, "ONE_PAIR", 0, nothing);
    }
    slotLineResults.assign(Model().slotLineResults.begin(), Model().slotLineResults.end());
    PlayerPrefData::SetIntValue(PlayerPrefData::IsInvalidSlotsSwitchEnabled, manager->slotInvalidRedLineCnt + 1);
}

void SlotsGameController::ShowResult()
{
    SlotsMachineView* view = View();
    const bool online = IsOnline();
    if (!slotLineResults.empty()) {
        const SlotsGameData::SlotLineResult line = slotLineResults.front();
        slotLineResults.pop_front();
        winAmount += online ? line.winAmount : GetWinAmount(line.result);
        if (view != nullptr) {
            view->ShowResult(&line);
        }
        return;
    }
    if (online) {
        winAmount = Model().winAmount;
    }
    if (winAmount <= 0) {
        SetGameWinInfo("NA");
        SetGameState(State::PostResult);
        return;
    }
    if (view != nullptr) {
        view->ShowWinEffect(Model().winType);
        view->ShowResult(nullptr);
    }
}

// --- balance and stake -----------------------------------------------------------------------------------

void SlotsGameController::SetBetAmount(std::int64_t amount)
{
    betAmount = amount;
    SetMinMaxBools();
    if (SlotsMachineView* view = View()) {
        view->UpdateBetAmount();
    }
}

void SlotsGameController::SetWinAmount(std::int64_t amount)
{
    winAmount = amount;
    if (SlotsMachineView* view = View()) {
        view->UpdateWinAmount();
    }
}

void SlotsGameController::IncrementChips(std::int64_t amount, bool matchChips)
{
    const std::int64_t from = userChips;
    userChips = SaturatingMath::Add(userChips, amount);
    SlotsMachineView* view = View();
    eng::Ref<SlotsGameController> self(this);
    auto counted = [self, matchChips] {
        SlotsGameController* controller = self.Get();
        if (controller != nullptr && matchChips) {
            controller->MatchChipsToBackendValue();
        }
    };
    if (view != nullptr) {
        view->UpdateChips(from, userChips, counted);
    } else {
        counted();
    }
}

void SlotsGameController::MatchChipsToBackendValue()
{
    if (IsOnline()) {
        userChips = SessionFigure();
    } else {
        User().Chips(userChips);
    }
    if (gameState != State::StartSpin && gameState != State::Spinning) {
        // The stake buttons follow the matched balance, not the count's target.
        SetMinMaxBools();
        if (SlotsMachineView* view = View()) {
            view->UpdateChips();
            view->UpdateBetAmount();
        }
    }
}

void SlotsGameController::KeepOfflineChips()
{
    if (offlineWinUnpaid) {
        offlineWinUnpaid = false;
        userChips += DealtWin();
    }
    UserDetails& user = User();
    user.Chips(userChips);
    user.StoreChips();
}

void SlotsGameController::AddUserChips(std::int64_t value)
{
    // The session's balance has counted the purchase once already, whichever of its lines came first.
    eng::Log::Info("Slots: a purchase of " + std::to_string(value) + " chips answered");
    TakeBalance(IsOnline() ? SessionFigure() : SaturatingMath::Add(userChips, value));
}

void SlotsGameController::FollowLobbyBalance()
{
    TakeBalance(IsOnline() ? SessionFigure() : User().Chips());
}

std::int64_t SlotsGameController::SessionFigure() const
{
    std::int64_t figure = SessionBalance::Figure();
    // A balance line that counted the running spin holds its win, which the screen pays only at its end.
    if (runningSpin != 0 && resultReceived && !winPaid && SessionBalance::Settled(runningSpin)) {
        figure = SaturatingMath::Subtract(figure, std::max<std::int64_t>(0, Model().winAmount));
    }
    return std::max<std::int64_t>(0, figure);
}

void SlotsGameController::TakeBalance(std::int64_t chips)
{
    userChips = chips;
    SetMinMaxBools();
    SlotsMachineView* view = View();
    if (view != nullptr) {
        view->UpdateChips();
        view->UpdateBetAmount();
    }
    // A low-balance dialog this balance has answered would still tell the player to lower the stake, buy
    // chips or leave; it goes, and the buttons it switched off come back.
    const bool coversMinimum = userChips >= minBet * SlotsGameData::Lines;
    const bool coversStake = userChips >= betAmount * SlotsGameData::Lines;
    if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
        if (coversMinimum) {
            popups->Withdraw(PopupQueueManager::CannotContinueText);
        }
        if (coversStake) {
            popups->Withdraw(PopupQueueManager::BetSmallerText);
        }
    }
    // A due spin (a free spin, the rest of an auto run) keeps the buttons off until it has started.
    if (view != nullptr && coversMinimum && !NextSpinDue()) {
        view->SetButtonsOnPurchaseSuccess();
    }
}

void SlotsGameController::InitBetLimits()
{
    if (const SlotsGameData::SlotsBetData* row = Model().LeagueRow(User().currentLeague)) {
        minBet = row->minBet;
        maxBet = row->maxBet;
        defaultBet = row->defaultBet;
    }
    if (userChips < defaultBet * SlotsGameData::Lines) {
        SetMinBet();
    } else {
        SetBetAmount(defaultBet);
    }
}

void SlotsGameController::SetMinBet()
{
    if (userChips < minBet * SlotsGameData::Lines) {
        if (SlotsMachineView* view = View()) {
            view->ShowNotEnoughChipsPopup(false);
        }
        return;
    }
    SetBetAmount(minBet);
}

void SlotsGameController::IncrementBet(bool isIncrementing)
{
    const std::int64_t next = betAmount + Model().GetBetIncrementValue(betAmount, isIncrementing);
    if (next < minBet) {
        return;
    }
    // A decrement is always allowed down to the minimum, even from a stake that is not affordable.
    if (next <= maxBet && (next <= Cap() || next < betAmount)) {
        SetBetAmount(next);
    }
}

std::int64_t SlotsGameController::MaxAffordableBet() const
{
    const std::int64_t highest = std::min(maxBet, Cap());
    const std::int64_t step = Model().GetBetIncrementValue(highest, true);
    // Without a usable step the highest stake stands as it is; a stake of 0 would spin for nothing.
    const std::int64_t rounded = step > 0 ? (highest / step) * step : highest;
    return std::max(rounded, minBet);
}

void SlotsGameController::SetMaxBet()
{
    if (Cap() < minBet) {
        if (SlotsMachineView* view = View()) {
            view->ShowNotEnoughChipsPopup(false);
        }
        return;
    }
    SetBetAmount(MaxAffordableBet());
}

bool SlotsGameController::IsMinBet() const
{
    return betAmount == minBet;
}

bool SlotsGameController::IsMaxBet() const
{
    if (betAmount == maxBet) {
        return true;
    }
    const std::int64_t cap = Cap();
    const std::int64_t step = Model().GetBetIncrementValue(betAmount, true);
    if (cap + step - betAmount > maxBet) {
        return false;
    }
    if (maxBet > cap) {
        return betAmount + step > cap;
    }
    return cap >= minBet && betAmount == MaxAffordableBet();
}

void SlotsGameController::SetMinMaxBools()
{
    isMinBet = IsMinBet();
    isMaxBet = IsMaxBet();
}

bool SlotsGameController::HasEnoughChips()
{
    if (betAmount < minBet) {
        betAmount = minBet;
    }
    if (userChips >= betAmount * SlotsGameData::Lines || Model().freeSpin) {
        return true;
    }
    isMinBet = true;
    isMaxBet = true;
    if (SlotsMachineView* view = View()) {
        view->ShowNotEnoughChipsPopup(userChips >= minBet * SlotsGameData::Lines);
        view->ResetButtons();
    }
    return false;
}

std::int64_t SlotsGameController::GetWinAmount(Suit hand) const
{
    return SlotsGameData::Multiplier(hand) * betAmount;
}

// --- lobby and game state --------------------------------------------------------------------------------

void SlotsGameController::ResponseReceivedFromServer(const CustomEventManager::Args& args)
{
    if (args.empty() || args[0].type() != typeid(std::string)) {
        return;
    }
    using R = ServerResponseBase;
    const std::string& command = std::any_cast<const std::string&>(args[0]);
    SlotsMachineView* view = View();
    if (command == R::SlotCardsResult) {
        if (!awaitingResult || !Model().answers.LastResultKept()) {
            eng::Log::Warning("Slots: a result arrived while no spin waits for one; ignored");
            return;
        }
        if (Model().slotCards) {
            selectedCards = *Model().slotCards;
            for (int reel = 0; reel < SlotsGameData::Reels && view != nullptr; ++reel) {
                std::array<std::string, SlotsGameData::Rows> column;
                for (int row = 0; row < SlotsGameData::Rows; ++row) {
                    column[static_cast<std::size_t>(row)] =
                        selectedCards[static_cast<std::size_t>(row)][static_cast<std::size_t>(reel)];
                }
                view->SetReelCardsAndSpinTime(reel, column, Model().reelTime[static_cast<std::size_t>(reel)]);
            }
        }
        resultReceived = true;
        awaitingResult = false;
        spinTimeOutTimer.CancelTimer();
        // The spin's own answer: the lobby's balance lines from here on count it.
        SessionBalance::SpinAnswered(runningSpin);
    } else if (command == R::Update) {
        // While the session is being signed in again, its games list matches the balance.
        if (IsOnline() && AtRest() && !sessionLost) {
            FollowLobbyBalance();
        }
    } else if (command == R::GamesData) {
        // The sign-in answered: the session is back and spin requests may go out again.
        sessionLost = false;
        const bool resumeSpin = spinWaitsForSession;
        spinWaitsForSession = false;
        if (gameState == State::EndSpin || (gameState == State::Spinning && !resultReceived)) {
            // Reels that still turn are stopped; a spin the lost connection already stopped is not stopped
            // again (each stop would go on to the next spin, and vibrate, once more).
            if (awaitingResult && view != nullptr) {
                view->EnableCancelSpin();
            }
            awaitingResult = false;
            Model().answers.ConnectionLost();
            spinTimeOutTimer.CancelTimer();
            // What the server balance grew by since the spin was charged: the cancel has put the stake
            // back on the screen's balance, so the charged balance is the one to count from.
            const std::int64_t from = gameState == State::Spinning ? chargedChips : userChips;
            SetWinAmount(std::max<std::int64_t>(0, SaturatingMath::Add(User().Chips(), -from)));
            SetGameState(State::Reconnected);
        } else if (AtRest() && IsOnline()) {
            FollowLobbyBalance();
            if (resumeSpin && view != nullptr) {
                view->DoSpinOrAutoSpin();
            }
        }
    } else if (command == R::ReloadChips) {
        FollowLobbyBalance();
    } else if (command == R::LevelUp) {
        showLevelUp = true;
        // The machine's level badge shows the level the popup announces, not the one before it.
        CustomEventManager::Instance().Invoke(Events::UpdateHudDetails, {});
        // At rest nothing would reach a spin's end to show it: it opens now, unless a due spin (a free spin,
        // the rest of an auto run) is about to start and shows it at its end.
        if (AtRest() && !levelUpShown && !NextSpinDue()) {
            ShowLevelUp();
        }
    }
}

void SlotsGameController::OnGameStateChanged(const CustomEventManager::Args&)
{
    const GameManager* manager = GameManager::Existing();
    if (manager == nullptr) {
        return;
    }
    const GameManager::GameState state = manager->GetGameState();
    if (state == GameManager::GameState::DisconnectedInGame) {
        sessionLost = true;
    }
    if (state != GameManager::GameState::Disconnected) {
        return;
    }
    sessionLost = true;
    spinTimeOutTimer.CancelTimer();
    Model().answers.ConnectionLost();
    // Its answer will not come on this connection: the lobby's next figure counts the spin or never saw it.
    SessionBalance::SpinGivenUp(runningSpin);
    if (awaitingResult) {
        awaitingResult = false;
        if (SlotsMachineView* view = View()) {
            view->EnableCancelSpin();
        }
    }
}

void SlotsGameController::OnLevelUpClosed(const CustomEventManager::Args&)
{
    // Only the popup this machine opened holds the spin cycle.
    if (!levelUpShown) {
        return;
    }
    levelUpShown = false;
    GoOnAfterLevelUp();
}

void SlotsGameController::GoOnAfterLevelUp()
{
    // A level-up opened at rest holds no spin cycle: the machine stays as it was.
    if (!levelUpHoldsCycle) {
        return;
    }
    levelUpHoldsCycle = false;
    if (SlotsMachineView* view = View()) {
        view->DoSpinOrAutoSpin();
    }
}

bool SlotsGameController::NextSpinDue() const
{
    const SlotsMachineView* view = View();
    return Model().freeSpin ||
           (view != nullptr && view->isAutoSpin && view->autoSpinCounter < Data().autoSpinCounter);
}

bool SlotsGameController::PlayersPopupOpen()
{
    using Screens = ScreenManager::UIScreens;
    const ScreenManager* screens = ScreenManager::Instance();
    if (screens == nullptr || !screens->checkForSalePopup()) {
        return false;
    }
    const Screens top = screens->ActiveScreen();
    return top != Screens::LevelUp && top != Screens::LeagueUp;
}

void SlotsGameController::OnScreenChanged(const CustomEventManager::Args&)
{
    if (levelUpWaitsForPopup && !PlayersPopupOpen()) {
        levelUpWaitsForPopup = false;
        ShowLevelUp();
    }
}

void SlotsGameController::ShowLevelUp()
{
    if (PlayersPopupOpen() && LobbyModel::Instance().GetPendingLevelUpData() != nullptr) {
        // The popup the player opened (the shop, the paytable, the settings) stays: a popup over it would
        // close it, so the level-up, and the spin cycle behind it, wait for it to close.
        levelUpWaitsForPopup = true;
        return;
    }
    showLevelUp = false;
    LobbyModel& lobby = LobbyModel::Instance();
    const LobbyModel::LevelUpData* pending = lobby.GetPendingLevelUpData();
    ScreenManager* screens = ScreenManager::Instance();
    LevelUpUI* popup = LevelUpUI::Existing(ScreenManager::UIScreens::LevelUp);
    if (pending == nullptr || screens == nullptr || popup == nullptr) {
        // Nothing shown, so no popup will close: the spin cycle goes on at once, and a record stays for the
        // lobby's header.
        if (pending != nullptr) {
            eng::Log::Warning("Slots: no level-up popup in this scene; the level-up waits for the lobby");
        }
        GoOnAfterLevelUp();
        return;
    }
    std::int32_t leagueIndex = -1;
    std::int32_t leagueReward = -1;
    if (lastLeagueIndex < pending->LeagueIndex) {
        leagueIndex = pending->LeagueIndex;
        leagueReward = pending->LeagueReward;
    }
    popup->SetLevelUpData(pending->RewardChips, pending->RewardCoins, leagueIndex, leagueReward, true);
    levelUpShown = true;
    screens->ShowUIScreen(ScreenManager::UIScreens::LevelUp);
    if (!popup->GetObject().ActiveInHierarchy()) {
        levelUpShown = false;
        eng::Log::Warning("Slots: the level-up popup did not open; the level-up waits for the lobby");
        GoOnAfterLevelUp();
        return;
    }
    if (leagueIndex >= 0) {
        lastLeagueIndex = leagueIndex;
    }
    // Shown here, so the lobby's header must not show the same level-up again.
    lobby.ClearLevelUpData();
}

void SlotsGameController::HandToLobby(const std::string& line)
{
    GameManager* manager = GameManager::Existing();
    if (manager != nullptr && manager->services.interpretLobbyLine) {
        manager->services.interpretLobbyLine(line);
    } else {
        eng::Log::Warning("Slots: no lobby interpreter for " + line);
    }
}
