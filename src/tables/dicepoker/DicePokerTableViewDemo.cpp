/*
 * Plays Dice Poker rounds by itself in a loop: a wait, a betting phase with tumbling dice and
 * sliding chips, a result, then the wait again. SetGameState enters each phase, StartPhase arms
 * startTimer for the two timed ones, and the timer's end returns through OnTimerEnd to choose the
 * next. The user's throw is started by an interim callback during betting, and the opponents'
 * faces appear when betting ends. The result phase has no startTimer run of its own; a delayed
 * pool call restarts the loop. Delayed callbacks hold a reference to the demo and do nothing once
 * it is gone.
 */
#include "tables/dicepoker/DicePokerTableViewDemo.h"

#include "core/ObjectMovementHelper.h"
#include "core/TimerPool.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tables/dice/LoadAndPlayAnimationFile.h"
#include "tables/dice/RandomRotation.h"

#include <cmath>
#include <string>

ENG_REGISTER_COMPONENT(DicePokerTableViewDemo);

void DicePokerTableViewDemo::ReadProperties(eng::Properties& properties)
{
    // Pairs each scene key with its field. The keys must match the scene's spelling letter for
    // letter, and one the scene leaves out keeps its field empty.
    const std::pair<const char*, eng::Ref<eng::Object>*> objects[] = {
        {"playersContainer", &playersContainer}, {"startTimePanel", &startTimePanel},
        {"chipsCotainer", &chipsCotainer},       {"chipTargetPoint", &chipTargetPoint},
        {"rollDiceText", &rollDiceText},
    };
    for (const auto& [key, field] : objects) {
        if (properties.HasReference(key)) {
            properties.Reference(key, *field);
        }
    }
    if (properties.HasReference("betTimer")) {
        properties.Reference("betTimer", betTimer);
    }
    if (properties.HasReference("loadAndPlayAnimationFile")) {
        properties.Reference("loadAndPlayAnimationFile", loadAndPlayAnimationFile);
    }
}

void DicePokerTableViewDemo::SetActive(const eng::Ref<eng::Object>& object, bool active)
{
    // An empty reference is ignored, so the phase changes can name objects the scene may not have.
    if (eng::Object* target = object.Get()) {
        target->SetActive(active);
    }
}

// The table's own set-up only: the demonstration never joins a table, so the base's steps do not run.
void DicePokerTableViewDemo::OnCreate()
{
    // Fetched here because the base's set-up, which is not called, cannot supply it. It may be
    // null, and the chip methods check for that.
    objectMovementHelper = GetObject().GetComponent<ObjectMovementHelper>();
    if (eng::Object* chips = chipsCotainer.Get()) {
        // A container with more chips than places uses the first five.
        for (int i = 0; i < ChipCount && i < chips->ChildCount(); ++i) {
            chip[static_cast<std::size_t>(i)] = eng::Ref<eng::Object>(chips->GetChild(i));
        }
        chips->SetActive(false);
    }
    SetActive(rollDiceText, false);
}

void DicePokerTableViewDemo::OnFirstFrame()
{
    players.clear();
    if (eng::Object* container = playersContainer.Get()) {
        for (int seat = 1; seat <= SeatCount; ++seat) {
            // Player1 lands at index 0, the user's place, and the others follow. A missing seat
            // still adds an empty reference, so later seats keep their index.
            players.emplace_back(container->FindChild("Player" + std::to_string(seat)));
        }
    }
    SetGameState(GameState::WaitingToStart);
}

void DicePokerTableViewDemo::OnDestroyed()
{
    TimerPool::Instance().ReleaseTimer(startTimer);
    startTimer.Reset();
}

void DicePokerTableViewDemo::OnFrame()
{
    // The pool is moved on before anything is read, so the bar and the countdown below show this
    // frame's time.
    TimerPool::Instance().Update(static_cast<float>(eng::Time::TimeSinceStart()));
    if (currentState == GameState::BettingTime) {
        if (eng::Image* fill = betTimer.Get()) {
            fill->SetFillAmount(startTimer ? startTimer.GetProgress(1.0f) : 0.0f);
        }
    } else if (currentState == GameState::WaitingToStart) {
        if (eng::Object* panel = startTimePanel.Get()) {
            if (eng::Object* label = panel->FindChild("Text")) {
                if (auto* text = label->GetComponent<eng::Text>()) {
                    // Whole seconds only, with the fraction cut off: 3.9 is shown as 3.
                    const auto seconds = static_cast<long long>(std::trunc(startTimer.GetCurrentSeconds()));
                    text->SetText("Game Starts in \n" + std::to_string(seconds));
                }
            }
        }
    }
}

void DicePokerTableViewDemo::StartPhase(float seconds, float interimSeconds)
{
    TimerPool& pool = TimerPool::Instance();
    // The previous phase's timer is given back before a new one is taken, so the demo holds one
    // phase timer at a time.
    pool.ReleaseTimer(startTimer);
    startTimer = pool.GetTimer(TimerPool::TimerType::Pool);
    eng::Ref<DicePokerTableViewDemo> self(this);
    std::function<void()> interim;
    // Zero means the phase has no interim step, as in the wait; betting passes RollAtSecondsLeft
    // and gets its throw from here.
    if (interimSeconds > 0.0f) {
        interim = [self] {
            if (DicePokerTableViewDemo* demo = self.Get()) {
                demo->RollDice();
            }
        };
    }
    startTimer.StartTimer(
        seconds, true,
        [self] {
            if (DicePokerTableViewDemo* demo = self.Get()) {
                demo->OnTimerEnd();
            }
        },
        interimSeconds, std::move(interim));
}

void DicePokerTableViewDemo::SetGameState(GameState state)
{
    switch (state) {
    case GameState::WaitingToStart:
        HidePlayerDices();
        SetActive(rollDiceText, false);
        StartPhase(WaitingSeconds, 0.0f);
        SetActive(startTimePanel, true);
        SetActive(chipsCotainer, false);
        break;
    case GameState::BettingTime:
        SetActive(rollDiceText, true);
        StartRandomRotation();
        StartPhase(BettingSeconds, RollAtSecondsLeft);
        SetActive(playersContainer, true);
        SetActive(startTimePanel, false);
        SetActive(chipsCotainer, true);
        StartChipMovement();
        break;
    case GameState::GameOver: SetOpponentDiceFaces(); break;
    default: break;
    }
    // The state changes only after the phase's work, so anything called from the switch still
    // reads the state being left.
    previousState = currentState;
    currentState = state;
}

void DicePokerTableViewDemo::OnTimerEnd()
{
    // The result phase has no branch here because SetOpponentDiceFaces schedules what follows it.
    if (currentState == GameState::WaitingToStart) {
        SetGameState(GameState::BettingTime);
    } else if (currentState == GameState::BettingTime) {
        SetGameState(GameState::GameOver);
    }
}

// Runs apply on the dice of seats first to last, both included: (0, 0) is the user alone, (1,
// SeatCount - 1) the opponents. The range is also cut at players.size(), so before OnFirstFrame
// has filled the seats it does nothing, and a seat without a dice row is skipped.
template <class F>
void DicePokerTableViewDemo::ForEachDie(std::size_t first, std::size_t last, F apply)
{
    for (std::size_t seat = first; seat <= last && seat < players.size(); ++seat) {
        eng::Object* player = players[seat].Get();
        eng::Object* row = player != nullptr ? player->FindChild("DiceBG") : nullptr;
        if (row == nullptr) {
            continue;
        }
        for (const auto& die : row->Children()) {
            apply(*die);
        }
    }
}

void DicePokerTableViewDemo::ShowRandomFace(eng::Object& die)
{
    // The tumble has to stop first, or it would go on turning the die away from the face set
    // below.
    if (auto* tumble = die.GetComponent<RandomRotation>()) {
        tumble->StopRotation();
    }
    die.SetLocalEulerAngles(diceRotations[static_cast<std::size_t>(eng::Random::Range(0, 6))]);
}

void DicePokerTableViewDemo::RollDice()
{
    LoadAndPlayAnimationFile* player = loadAndPlayAnimationFile.Get();
    // The flag stays set until the result phase, which limits the user to one throw per round. A
    // missing animation player returns before the flag is touched.
    if (currentState != GameState::BettingTime || isDiceRolling || player == nullptr) {
        return;
    }
    isDiceRolling = true;
    eng::Ref<DicePokerTableViewDemo> self(this);
    player->RollDice([self] {
        if (DicePokerTableViewDemo* demo = self.Get()) {
            demo->SetPlayerDiceFaces();
        }
    });
}

void DicePokerTableViewDemo::SetPlayerDiceFaces()
{
    ForEachDie(0, 0, [this](eng::Object& die) {
        // The user's dice have been hidden since the wait and were set tumbling while hidden, so
        // they are shown here as they take their faces.
        die.SetActive(true);
        ShowRandomFace(die);
    });
}

void DicePokerTableViewDemo::SetOpponentDiceFaces()
{
    ForEachDie(1, SeatCount - 1, [this](eng::Object& die) { ShowRandomFace(die); });
    // Cleared here so that the next round's interim callback can throw again.
    isDiceRolling = false;
    ChipsFromDealerToPlayer();
    if (LoadAndPlayAnimationFile* player = loadAndPlayAnimationFile.Get()) {
        player->ResetDicePositions();
    }
    eng::Ref<DicePokerTableViewDemo> self(this);
    TimerPool::Instance().Invoke(RestartSeconds, [self] {
        if (DicePokerTableViewDemo* demo = self.Get()) {
            demo->StartAgain();
        }
    }, true);
}

void DicePokerTableViewDemo::HidePlayerDices()
{
    // Only the user's row is hidden during the wait; the opponents' dice are left as the last
    // round showed them.
    ForEachDie(0, 0, [](eng::Object& die) { die.SetActive(false); });
}

void DicePokerTableViewDemo::StartRandomRotation()
{
    ForEachDie(0, SeatCount - 1, [](eng::Object& die) {
        if (auto* tumble = die.GetComponent<RandomRotation>()) {
            tumble->StartRotation();
        }
    });
}

void DicePokerTableViewDemo::RecordChipStartPositions()
{
    for (std::size_t i = 0; i < chip.size(); ++i) {
        if (const eng::Object* piece = chip[i].Get()) {
            chipStartPositions[i] = piece->Position();
        }
    }
    chipStartPositionsRecorded = true;
}

void DicePokerTableViewDemo::StartChipMovement()
{
    // Recorded once, on the first betting phase, while the chips still lie where the scene put
    // them. In later rounds they have been moved, and recording again would lose their true
    // starting places.
    if (!chipStartPositionsRecorded) {
        RecordChipStartPositions();
    }
    eng::Object* target = chipTargetPoint.Get();
    for (std::size_t i = 0; i < chip.size(); ++i) {
        eng::Object* piece = chip[i].Get();
        if (piece == nullptr) {
            continue;
        }
        // Brings the chip back from where the last round left it before it slides again. Without a
        // helper or a target it simply appears at its start.
        piece->SetPosition(chipStartPositions[i]);
        piece->SetActive(true);
        if (objectMovementHelper != nullptr && target != nullptr) {
            objectMovementHelper->Linear(*piece, chipStartPositions[i], target->Position(), 0.3f, 0.6f, true);
        }
    }
}

void DicePokerTableViewDemo::ChipsFromDealerToPlayer()
{
    eng::Object* first = chip[0].Get();
    eng::Object* target = chipTargetPoint.Get();
    if (first == nullptr || target == nullptr || objectMovementHelper == nullptr) {
        return;
    }
    // The payout is the first chip's slide in reverse, from the target to its recorded start. It
    // relies on StartChipMovement having filled chipStartPositions in the betting phase before.
    first->SetPosition(target->Position());
    first->SetActive(true);
    objectMovementHelper->Linear(*first, target->Position(), chipStartPositions[0], 1.0f, 0.6f, true);
}

void DicePokerTableViewDemo::StartAgain()
{
    // Entering the wait arms startTimer again, which keeps the loop going until the demo is
    // destroyed.
    SetGameState(GameState::WaitingToStart);
}
