// The Six Dice table screen's reactions to the round: round states, table messages, antes, the result and
// the hot numbers.
#include "tables/sixdice/SixDiceTableView.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/SaturatingMath.h"
#include "core/MiscHelper.h"
#include "core/PlayerPrefData.h"
#include "core/PopupQueueManager.h"
#include "core/TimerPool.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "net/ServerResponseBase.h"
#include "net/SocketManager.h"
#include "net/WireGrammar.h"
#include "tables/ChipMovement.h"
#include "tables/GameServerRequest.h"
#include "tables/sixdice/SixDiceGameController.h"
#include "tables/sixdice/SixDiceGameData.h"

#include <algorithm>
#include <any>
#include <limits>
#include <map>

namespace {

using GameState = MiniGameManager::GameState;
using GameRequests = ServerRequestBase::GameRequests;
using Status = GameTablePlayerInfo::PlayerStatus;

UserDetails& User()
{
    return GameModelFactory::Instance().userDetails;
}

GameData& Data()
{
    return GameModelFactory::Instance().gameData;
}

SixDiceGameData* Model()
{
    return Data().sixDiceGameData.get();
}

// A missing manager counts as online, so the offline-only branches, the simulated hot numbers line
// and the idle warning, run only when a manager exists and says the game is offline.
bool Online()
{
    const GameManager* manager = GameManager::Existing();
    return manager == nullptr || manager->isOnline;
}

// Reads the first event argument as a std::string. The pointer form of any_cast yields null on
// another type instead of throwing, so no argument and a wrong one both come back as an empty
// string. The sender must store a real std::string: a bare string literal put into the any has a
// different type and would not match.
std::string Word(const CustomEventManager::Args& args)
{
    if (args.empty()) {
        return {};
    }
    if (const auto* text = std::any_cast<std::string>(&args[0])) {
        return *text;
    }
    return {};
}

// Null passes through, so callers can hand in the result of FindChild or Ref::Get directly and
// test only the returned effect.
eng::ParticleEffect* EffectOf(eng::Object* object)
{
    return object != nullptr ? object->GetComponent<eng::ParticleEffect>() : nullptr;
}

} // namespace

// -------------------------------------------------------------------------------------------------------
// Round states

void SixDiceTableView::OnMiniGameStateChanged(const Args& args)
{
    // The base handler runs before the argument is examined, so it sees even an event whose
    // argument is missing or of another type; the steps below are skipped for such an event.
    TableViewBase::OnMiniGameStateChanged(args);
    const auto* newState = args.empty() ? nullptr : std::any_cast<GameState>(&args[0]);
    if (newState == nullptr) {
        return;
    }
    SixDiceGameController* round = Controller();
    switch (*newState) {
    case GameState::WaitingToStart:
        DisableSelectedNumbers();
        ResetForNewRound();
        if (eng::Slider* slider = betTimerSlider.Get()) {
            slider->GetObject().SetActive(false);
        }
        break;
    case GameState::Start:
        ResetForNewRound();
        PlaceChipSpots();
        // The old countdown must go before the state moves to BettingTime. That state starts a
        // countdown of its own in StartBettingWindow, and a cancel placed after the move could
        // stop the new one.
        CancelTimer();
        if (round != nullptr) {
            // Start is a passing state: the table is cleared and set up here, then the controller
            // is moved on to BettingTime, whose case below opens the betting window.
            round->SetGameState(GameState::BettingTime);
        }
        if (eng::Object* chip = SelectedChip()) {
            if (auto* toggle = chip->GetComponent<eng::Toggle>()) {
                toggle->SetIsOn(true);
            }
        }
        EnableBetElements(true);
        break;
    case GameState::BettingTime:
    // Both states show a countdown, but they choose its length differently, and the sound and the
    // dealer's prompt belong to BettingTime alone.
    case GameState::WaitForTurn: StartBettingWindow(*newState); break;
    case GameState::DiceRoll: EnableBetElements(false); break;
    case GameState::DiceWinnings: {
        SetActive(hotNumbersPanel.Get(), false);
        SixDiceGameData* model = Model();
        if (model == nullptr) {
            break;
        }
        // With no winnings listed there is nothing to present, so neither the win effects nor the
        // removal of chips in ShowResult is started.
        if (!model->playersWinningDetails.empty()) {
            ShowResult();
        }
        break;
    }
    case GameState::RoundEnd:
        ResetForNewRound();
        // Checked after the reset, so the dialog comes up over a cleared table.
        if (!Online()) {
            ShowIdleWarning();
        }
        break;
    default: break;
    }
}

// Opens the countdown for one betting or waiting window. WaitForTurn takes the refresh time even
// when it is zero, while BettingTime takes it only when positive and otherwise uses the table's
// game time less 2. With gameTime 20 and no refresh time the window is 18 seconds; with a refresh
// time of 7 it is 7 seconds. WaitForTurn with a refresh time of 0 opens no countdown at all.
void SixDiceTableView::StartBettingWindow(GameState roundState)
{
    GameData& data = Data();
    const bool useRefresh = roundState == GameState::WaitForTurn || data.refreshGameTime > 0;
    const float seconds = static_cast<float>(useRefresh ? data.refreshGameTime : SaturatingMath::Subtract(data.gameTime, 2));
    // The time left a rejoin named opens this window once: a later heartbeat answer without a time must
    // not set the window back to it.
    data.refreshGameTime = 0;
    SetActive(startTimerPanel.Get(), false);
    // A game time of 2 or less ends here too, as the subtraction leaves zero or a negative number.
    // The refresh time is already spent and the start panel hidden by then, but the slider, the
    // timer, the sound and the prompt are left as they were.
    if (seconds <= 0.0f) {
        return;
    }
    if (eng::Slider* slider = betTimerSlider.Get()) {
        slider->GetObject().SetActive(true);
    }
    CancelTimer();
    // The timer handle is taken from the pool once and then reused for later windows for as long
    // as it stays valid.
    if (!startTimer) {
        startTimer = TimerPool::Instance().GetTimer(TimerPool::TimerType::ScenePool);
    }
    bettingWindowSeconds = seconds;
    // The timer can outlast this screen, so its callback holds a Ref and looks the view up when it
    // fires, rather than capturing a plain pointer.
    eng::Ref<SixDiceTableView> self(this);
    startTimer.StartTimer(
        seconds, 0.0f, true,
        [self] {
            if (SixDiceTableView* view = self.Get()) {
                view->OnTimerEnd();
            }
        },
        3.0f,
        [] {
            if (GameManager* manager = GameManager::Existing()) {
                manager->VibrateDevice();
            }
        },
        true);
    if (roundState == GameState::BettingTime) {
        // The window is short: the player sees the table from its first second, not the loading doors.
        if (GameManager* manager = GameManager::Existing(); manager != nullptr && !isSocketClosed) {
            manager->DropLoadingPanel();
        }
        const int r = eng::Random::Range(1, 100);
        Play(r > 50 ? PlaceBets1Sound : PlaceBets2Sound);
        ShowDealerMessage(DealerPrompt, 5.0f);
    }
}

// Runs when the countdown started by StartBettingWindow is over. That countdown also serves
// WaitForTurn, so the state is tested: only an open betting window is closed, with its sound, and
// moved on to waiting for the dice.
void SixDiceTableView::OnTimerEnd()
{
    TableViewBase::OnTimerEnd();
    SixDiceGameController* round = Controller();
    if (round != nullptr && round->GetGameState() == GameState::BettingTime) {
        EnableBetElements(false);
        round->SetGameState(GameState::WaitingForRandomNumbers);
        Play(BettingClosedSound);
    }
}

// Closes the betting early, without the closing sound. Only Start and BettingTime are affected; in
// the other states no stake can be open here, so the call leaves the table as it is. It ends in
// the same state as a countdown that ran out.
void SixDiceTableView::SwitchOffTurnControls()
{
    SixDiceGameController* round = Controller();
    if (round == nullptr) {
        return;
    }
    const GameState roundState = round->GetGameState();
    if (roundState != GameState::Start && roundState != GameState::BettingTime) {
        return;
    }
    // A stake now, or after RETRY before the rejoin is answered, would go for a round the table may have
    // left; the round state keeps the placed stakes uncounted, so the balance still leaves them out.
    CancelTimer();
    if (eng::Slider* slider = betTimerSlider.Get()) {
        slider->GetObject().SetActive(false);
    }
    EnableBetElements(false);
    // The dealer's call to place bets no longer holds.
    if (eng::Object* bubble = dealerMessage.Get()) {
        const eng::Object* label = bubble->FindChild("Text");
        const auto* text = label != nullptr ? label->GetComponent<eng::Text>() : nullptr;
        // The text is compared so that only the betting prompt is taken down; another message
        // shown in the same bubble stays up.
        if (text != nullptr && text->GetText() == DealerPrompt) {
            bubble->SetActive(false);
        }
    }
    round->SetGameState(GameState::WaitingForRandomNumbers);
}

// Clears what the last round left on screen. WaitingToStart, Start and RoundEnd each call it, so
// it can run several times between two rounds, and every step added here must be harmless when
// repeated.
void SixDiceTableView::ResetForNewRound()
{
    SetActive(hotNumbersPanel.Get(), false);
    for (const auto& number : betAmountOnNumbers) {
        if (eng::Object* button = number.Get()) {
            SetActive(button->FindChild("WinEffect"), false);
        }
    }
    ClearBet(true);
    // Hides all children of the effects object, which covers the BigWin, TagHolder and YouWon
    // objects that ShowResult switches on, whichever of them the last win used.
    if (eng::Object* effects = effectsCamera.Get()) {
        for (const auto& child : effects->Children()) {
            child->SetActive(false);
        }
    }
    SetActive(youwinPopup.Get(), false);
    if (controller != nullptr) {
        // A refused tap's dialog outlives its reason once the round paid enough for the next one.
        PopupQueueManager* popups = PopupQueueManager::Instance();
        if (controller->HasEnoughChipsToPlay(false) && popups != nullptr) {
            popups->Withdraw(PopupQueueManager::CannotContinueText);
        }
        controller->HasEnoughChipsToPlay(true);
    }
}

// Warns the player once the count of idle games has reached the offline limit. Pressing OK closes
// the socket and returns to the main menu; below the limit nothing is shown.
void SixDiceTableView::ShowIdleWarning()
{
    const SixDiceGameData* model = Model();
    if (model == nullptr || model->idleGameCount < SixDiceGameData::MaxIdleCountOffline) {
        return;
    }
    std::string text = IdleText;
    // IdleText must contain "{0}". Without it find returns npos, and replace then throws
    // std::out_of_range.
    text.replace(text.find("{0}"), 3, std::to_string(SixDiceGameData::MaxIdleCountOffline));
    eng::Ref<SixDiceTableView> self(this);
    if (PopupQueueManager* popups = PopupQueueManager::Instance()) {
        popups->SetPopup("INACTIVE", text, "OK", [self] {
            if (SixDiceTableView* view = self.Get()) {
                view->CloseSocketAndReturnToMainMenu();
            }
        });
        // The table does nothing more until the player leaves it.
        popups->PressFirstButtonOnBack(text);
    }
}

// -------------------------------------------------------------------------------------------------------
// Table messages

void SixDiceTableView::ResponseReceivedFromServer(const Args& args)
{
    const std::string key = Word(args);
    // A refresh's time left is the table's word on the betting window, whatever countdown ran before it:
    // the common step spends it on the running countdown, so it is taken first.
    const std::int32_t refreshSeconds = Data().refreshGameTime;
    // Must come before the base handler, which spends the refresh time on the running countdown: a
    // limit applied afterwards would be too late to stop the window from growing.
    if (key == ServerResponseBase::GameTime) {
        KeepBettingWindowFromStretching();
    }
    TableViewBase::ResponseReceivedFromServer(args);
    // From here on the line has been through the base handler, and the methods below bring the
    // labels into line with the model and the controller. A key without a branch gets the base
    // handling only.
    if (key == ServerResponseBase::CumulativeAck) {
        ShowCumulativeStakes();
    } else if (key == ServerResponseBase::Refresh) {
        OnRefresh(refreshSeconds);
    } else if (key == ServerResponseBase::NonZeroNumbers) {
        ShowOtherPlayersNumbers();
    } else if (key == ServerResponseBase::PlayersBal) {
        UpdateChipsForAllPlayers();
    } else if (key == ServerResponseBase::HotDice) {
        FillHotNumbers();
    } else if (key == ServerResponseBase::DiceWinnings) {
        ShowWinningsBalances();
    }
}

void SixDiceTableView::ShowWinningsBalances()
{
    // On every winnings line, not only the one that moved the round on: a corrected repeat moves the
    // labels with the model.
    const SixDiceGameData* model = Model();
    if (model == nullptr) {
        return;
    }
    // The labels are set to the total each entry names rather than increased by a win, so the same
    // line arriving twice cannot count the win twice. Players without a seat on screen are
    // skipped.
    for (const PlayerDiceWinnings& entry : model->playersWinningDetails) {
        if (eng::Object* seat = SeatOf(entry.name)) {
            SetChipsLabel(seat->FindChild("Chips"), entry.totalChips);
        }
    }
}

// Refreshes both amounts under each number: the user's own stake from the controller's map and the
// opponents' total from the model's list. The map is keyed by the number itself while the list and
// the buttons are zero-based, so for number 3 the code reads map key 3 but list element 2 and
// button 2.
void SixDiceTableView::ShowCumulativeStakes()
{
    const SixDiceGameController* round = Controller();
    const SixDiceGameData* model = Model();
    for (int k = 1; k <= 6; ++k) {
        eng::Object* button = betAmountOnNumbers[static_cast<std::size_t>(k - 1)].Get();
        if (button == nullptr) {
            continue;
        }
        std::int64_t stake = 0;
        if (round != nullptr) {
            // The lookup uses find because the controller is const here and a number without a
            // stake must simply read as 0, without an entry being added.
            if (auto found = round->sixDiceBetDetails.find(k); found != round->sixDiceBetDetails.end()) {
                stake = found->second;
            }
        }
        std::int64_t total = 0;
        if (model != nullptr && static_cast<std::size_t>(k) <= model->OpponentsBetAmountOnNumbers.size()) {
            // The totals are kept as text. A list shorter than six, or an amount that cannot be
            // read, shows as 0 instead of stopping the update.
            total = WireGrammar::TryAmount(model->OpponentsBetAmountOnNumbers[static_cast<std::size_t>(k - 1)]).value_or(0);
        }
        SetText(button->Find("BetAmount/UserBet/Text"), MiscHelper::ToKiloFormat(stake));
        SetText(button->Find("BetAmount/OpponentBet/Text"), MiscHelper::ToKiloFormat(total));
    }
}

// Filters the time in a heartbeat answer before the base handler uses it; setting it to 0 means
// that no time was named. With 6 seconds left on our countdown, an answer of 9 is dropped while an
// answer of 4 is kept and can shorten the window.
void SixDiceTableView::KeepBettingWindowFromStretching()
{
    const SixDiceGameController* round = Controller();
    GameData& data = Data();
    const GameState roundState = round != nullptr ? round->GetGameState() : GameState::None;
    const bool windowRuns =
        (roundState == GameState::BettingTime || roundState == GameState::WaitForTurn) && startTimer.IsRunning();
    // The time a heartbeat answer names is that of the window running when the table wrote it: one that
    // comes after ours closed is spent, and kept it would cut the next countdown at the next bare answer.
    // The table closes its betting when its own window ends; an answer may shorten ours to the table's,
    // never lengthen it past what the table still takes.
    if (!windowRuns || static_cast<float>(data.refreshGameTime) > startTimer.GetCurrentSeconds()) {
        data.refreshGameTime = 0;
    }
}

// Rebuilds the user's side of the table from a refresh answer. It collects the stakes, moves the
// round to the state that fits the user's status, and only then puts the stakes back. A user who
// is playing with 7 seconds left goes through Start into a 7 second betting window; with 0 seconds
// the betting is closed and the dice are awaited. A waiting user goes to WaitForTurn, and any
// other status leaves the round state alone.
void SixDiceTableView::OnRefresh(std::int32_t refreshSeconds)
{
    SixDiceGameData* model = Model();
    const std::int32_t index = User().playerIndexInTableArray;
    // The index is used to address the player list directly, so a negative one or one past the end
    // leaves the whole table untouched.
    if (model == nullptr || index < 0 || static_cast<std::size_t>(index) >= model->gameTablePlayers.size()) {
        return;
    }
    const GameTablePlayerInfo& record = model->gameTablePlayers[static_cast<std::size_t>(index)];
    SixDiceGameController* round = Controller();
    // The record is the server's word on the user's stake. Taken before the round state moves on, since a
    // new round's start clears the stakes a refresh of a running round brings back.
    std::map<std::int32_t, std::int64_t> restored;
    for (std::int32_t number : record.betNumbers) {
        if (number < 1 || number > 6) {
            continue;
        }
        if (round != nullptr) {
            // The record lists only which numbers are staked; the amounts come from the
            // controller's map. Indexing adds a zero entry for a number the map does not hold, and
            // RestoreStakes treats zero as no stake. A number listed twice just writes the same
            // value again.
            restored[number] = round->sixDiceBetDetails[number];
        }
        if (eng::Object* button = betAmountOnNumbers[static_cast<std::size_t>(number - 1)].Get()) {
            if (eng::ParticleEffect* effect = EffectOf(button->FindChild("SixDiceNumberParticleOnTap"))) {
                effect->Play();
            }
        }
    }
    if (round == nullptr) {
        return;
    }
    const Status status = record.GetPlayerStatus();
    // The base handler has already spent this field, so the value saved before it is put back for
    // StartBettingWindow, which reads it when the state change below opens a window.
    Data().refreshGameTime = refreshSeconds;
    if (status == Status::Playing) {
        if (refreshSeconds <= 0) {
            EnableBetElements(false);
            round->SetGameState(GameState::WaitingForRandomNumbers);
        } else {
            round->SetGameState(GameState::Start);
        }
    } else if (status == Status::Waiting) {
        round->SetGameState(GameState::WaitForTurn);
    }
    // Spent by the window it opened, or by none.
    Data().refreshGameTime = 0;
    RestoreStakes(restored);
}

// Lays the given stakes as the complete state of the table, not as an addition to it. All six
// numbers are written, so one missing from the map goes back to 0. For stakes of 500 on number 2
// and 1500 on number 5, betAmount becomes 2000 and piles are laid on spots 1 and 4, since spots
// count from zero.
void SixDiceTableView::RestoreStakes(const std::map<std::int32_t, std::int64_t>& stakes)
{
    SixDiceGameController* round = Controller();
    if (round == nullptr) {
        return;
    }
    // The same state a tapped stake leaves: the stake map, the total the maximum and CLEAR work on, the
    // numbers' labels and highlights, and the piles.
    if (chipMovement != nullptr) {
        // The old piles must be cleared before the loop lays new ones; otherwise a second refresh
        // would put chips on spots that are already covered.
        chipMovement->ResetBets();
    }
    betAmount = 0;
    for (std::int32_t number = 1; number <= 6; ++number) {
        const auto found = stakes.find(number);
        const std::int64_t stake = found != stakes.end() && found->second > 0 ? found->second : 0;
        round->sixDiceBetDetails[number] = stake;
        // The total starts from 0 above and is summed with a saturating add, so very large stakes
        // stop at the type's limit instead of wrapping round to a negative total.
        betAmount = SaturatingMath::Add(betAmount, stake);
        eng::Object* button = betAmountOnNumbers[static_cast<std::size_t>(number - 1)].Get();
        if (button == nullptr) {
            continue;
        }
        SetText(button->Find("BetAmount/UserBet/Text"), MiscHelper::ToKiloFormat(stake));
        SetActive(button->FindChild("Highlight"), stake > 0);
        if (stake > 0 && chipMovement != nullptr) {
            chipMovement->LayPile(number - 1, stake);
        }
    }
    if (eng::Text* label = placedBetAmount.Get()) {
        label->SetText(betAmount > 0 ? MiscHelper::ToKiloFormat(betAmount) : "-");
    }
}

// Marks the staked numbers at each occupied seat. Child 0 under "Numbers" stands for number 1,
// hence the k + 1 in the search. Highlights are switched off as well as on, so a later list also
// removes marks that no longer apply.
void SixDiceTableView::ShowOtherPlayersNumbers()
{
    const SixDiceGameData* model = Model();
    if (model == nullptr) {
        return;
    }
    for (const GameTablePlayerInfo& record : model->gameTablePlayers) {
        if (!record.IsOccupied()) {
            continue;
        }
        eng::Object* seat = SeatOf(record.playerName);
        eng::Object* numbers = seat != nullptr ? seat->FindChild("Numbers") : nullptr;
        if (numbers == nullptr) {
            continue;
        }
        for (int k = 0; k < numbers->ChildCount(); ++k) {
            const bool staked = std::find(record.betNumbers.begin(), record.betNumbers.end(), k + 1) != record.betNumbers.end();
            SetActive(numbers->GetChild(k)->FindChild("Highlight"), staked);
        }
    }
}

// -------------------------------------------------------------------------------------------------------
// Antes

void SixDiceTableView::CollectAnte()
{
    // Collects one starting position for each playing user, so the chips leave from the right
    // places. An ante of zero or less means there is nothing to collect, and a playing record
    // without a seat on screen adds no position.
    const std::int32_t ante = Data().ante;
    const SixDiceGameData* model = Model();
    if (ante <= 0 || model == nullptr) {
        return;
    }
    const std::string userName = User().Name();
    std::vector<eng::Vec3> positions;
    for (const GameTablePlayerInfo& record : model->gameTablePlayers) {
        if (record.GetPlayerStatus() != Status::Playing) {
            continue;
        }
        if (record.playerName == userName) {
            // The user's own balance is rolled on the chip display, while the other players'
            // labels are set directly from their records.
            RollUserChipNumbers(0.6f);
            positions.push_back(UserChipsPosition() + eng::Vec3{-50, 0, 0});
        } else if (eng::Object* seat = SeatOf(record.playerName)) {
            positions.push_back(seat->Position());
            SetChipsLabel(seat->FindChild("Chips"), record.chips);
        }
    }
    if (chipMovement != nullptr) {
        chipMovement->CollectAnte(positions, ante);
    }
}

// -------------------------------------------------------------------------------------------------------
// The result

void SixDiceTableView::ShowResult()
{
    // Works out the user's result and starts its presentation. Without an entry for the user it
    // returns before anything is stored, so the saved win information keeps its earlier value.
    const SixDiceGameData* model = Model();
    const PlayerDiceWinnings* entry = model != nullptr ? model->UserWinnings() : nullptr;
    if (entry == nullptr) {
        return;
    }
    std::vector<int> won;
    std::int64_t total = 0;
    bool bigWin = false;
    for (int k = 0; k < 6; ++k) {
        // A short list reads as no win on the numbers it leaves out.
        const std::int64_t win = entry->WinOnNumber(k + 1);
        if (win > 0) {
            // The list holds zero-based spots, as the chip movement expects them, while
            // WinOnNumber takes the number from 1 to 6.
            won.push_back(k);
            // A big win needs a winning number that came up at least three times: a win on 4 with
            // three fours thrown counts, one with two fours does not. A triple on a number that
            // won nothing does not count either.
            if (model->diceNumberOccurance[static_cast<std::size_t>(k)] > 2) {
                bigWin = true;
            }
        }
        // The limit is tested before adding because signed overflow is undefined behaviour in C++.
        // A sum that would pass the largest 64-bit value stays at that value.
        total = win > 0 && total > std::numeric_limits<std::int64_t>::max() - win ? std::numeric_limits<std::int64_t>::max()
                                                                                 : total + win;
    }
    eng::Log::Info("<color=Red> ShowWinningReward number are: </color>");
    if (total <= 0) {
        if (chipMovement != nullptr) {
            chipMovement->RemoveChipsOffTable(won, UserChipsPosition(), DealerPosition());
        }
        PlayerPrefData::SetStringValue(PlayerPrefData::GameWinInfo, "NA");
        return;
    }
    PlayerPrefData::SetStringValue(PlayerPrefData::GameWinInfo, "win");
    // The rolling digits go to the ordinary win label by default. A big win switches on its own
    // score tag and redirects them there, so the number appears within the effect that is showing.
    eng::Object* digits = winNumberTransform.Get();
    if (eng::Object* effects = effectsCamera.Get()) {
        if (bigWin) {
            SetActive(effects->FindChild("BigWin"), true);
            SetActive(effects->FindChild("TagHolder"), true);
            digits = effects->Find("TagHolder/TAG_Score/Score");
        } else {
            SetActive(effects->FindChild("YouWon"), true);
        }
    }
    Play(WinSound);
    eng::Ref<SixDiceTableView> self(this);
    // The chips are sent from the counter's completion callback, so they stay on the table while
    // the amount is still rolling. The list of won spots is captured by value because the local
    // vector is gone by the time the callback runs.
    youWinRollingCounter.StartRolling(digits, 0, total, 0.8f, 2.5f, true, numberSprites,
                                      [self, won](RollingNumberCounter&) {
                                          if (SixDiceTableView* view = self.Get()) {
                                              view->SendWinningChips(won);
                                          }
                                      });
}

// Last step of a win: sends the winnings to the user, rolls the balance up and clears the table.
// The flight starts at the first dealer chip, or at the dealer's position when there is no such
// chip.
void SixDiceTableView::SendWinningChips(const std::vector<int>& wonSpots)
{
    const eng::Vec3 user = UserChipsPosition();
    eng::Object* firstDealerChip = dealerChips.empty() ? nullptr : dealerChips.front().Get();
    const eng::Vec3 start = firstDealerChip != nullptr ? firstDealerChip->Position() : DealerPosition();
    // The icon gets its own Ref, so the collection callback can check for it without going through
    // the view, which may be gone by then.
    eng::Ref<eng::Object> icon = userChipsDisplayIcon;
    if (chipMovement != nullptr) {
        chipMovement->PlayWinCollectionEffect(start, user, 1.0f, [icon] {
            if (eng::ParticleEffect* effect = EffectOf(icon.Get())) {
                effect->Stop();
            }
        });
    }
    eng::Ref<SixDiceTableView> self(this);
    Invoke(1.0, [self] {
        SixDiceTableView* view = self.Get();
        if (view == nullptr) {
            return;
        }
        eng::ParticleEffect* effect = EffectOf(view->userChipsDisplayIcon.Get());
        if (effect != nullptr) {
            effect->Play();
        }
        // The balance rolls for as long as the icon's effect plays. A missing effect, or one with
        // no duration, falls back to 1 second so that the roll still has a length.
        view->RollUserChipNumbers(effect != nullptr && effect->Duration() > 0.0f ? effect->Duration() : 1.0f);
    });
    if (chipMovement != nullptr) {
        chipMovement->RemoveChipsOffTable(wonSpots, user, DealerPosition());
    }
}

// -------------------------------------------------------------------------------------------------------
// Hot numbers

void SixDiceTableView::ShowHotNumbers()
{
    // The panel is opened at the end without waiting for an answer. Online, the numbers are filled
    // in later, when the HotDice reply reaches ResponseReceivedFromServer; offline, a line in the
    // same format is built here and given to the same interpreter, so both ways end in
    // FillHotNumbers.
    if (Online()) {
        GameServerRequest::SendToCurrentGame(GameRequests::HotNumber);
    } else if (const SixDiceGameData* model = Model()) {
        std::string line = "HD#rdNum:1-";
        for (std::size_t i = 0; i < 6; ++i) {
            // Writes the count of each number in order, with commas only between entries. Counts
            // of 4, 0, 2, 1, 3 and 5 give "HD#rdNum:1-1:4,2:0,3:2,4:1,5:3,6:5".
            line += (i == 0 ? "" : ",") + std::to_string(i + 1) + ":" + std::to_string(model->totalDiceNumberOccurance[i]);
        }
        SocketCommunicationBase* table = SocketManager::Instance().GetGameSocket(GameManager::GameType::SixDice);
        if (table != nullptr && table->serverResponse) {
            try {
                // A line that cannot be interpreted is logged and dropped here, so the panel still
                // opens with whatever it showed before.
                table->serverResponse->ProcessResponse(line);
            } catch (const std::exception& e) {
                eng::Log::Error("Dropped a simulated line that could not be interpreted: " + line + " : " + e.what());
            }
        }
    }
    SetActive(hotNumbersPanel.Get(), true);
}

void SixDiceTableView::FillHotNumbers()
{
    const SixDiceGameData* model = Model();
    if (model == nullptr) {
        return;
    }
    // The counts are copied because the model's totals must keep their order by number; the sort
    // below works on the copy.
    std::vector<int> counts(model->totalDiceNumberOccurance.begin(), model->totalDiceNumberOccurance.end());
    const std::vector<int> faces = MiscHelper::Sort(counts);
    // Stops at the shorter of the two lists, so a panel with fewer rows than six shows just the
    // first ranks.
    for (std::size_t rank = 0; rank < hotDices.size() && rank < faces.size(); ++rank) {
        eng::Object* row = hotDices[rank].Get();
        if (row == nullptr) {
            continue;
        }
        const auto face = static_cast<std::size_t>(faces[rank]);
        if (eng::Object* dice = row->FindChild("Dice")) {
            if (auto* image = dice->GetComponent<eng::Image>()) {
                // Faces are zero-based, and the fallback picture name is one-based: face 3 without
                // a texture of its own loads "Art/Dice/4".
                image->SetSprite(face < hotDiceNumbersDiceTextures.size() ? hotDiceNumbersDiceTextures[face]
                                                                            : "Art/Dice/" + std::to_string(face + 1));
            }
        }
        // The count is read by rank, not by face, so it depends on Sort leaving counts in the same
        // order as the faces it returned. A sort that left the vector alone would pair dice with
        // the wrong counts.
        SetText(row->FindChild("Text"), MiscHelper::ToKiloFormat(static_cast<std::int32_t>(counts[rank])));
    }
}
