#pragma once

#include "core/TimerRef.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "tables/MiniGameManager.h"

#include <array>
#include <vector>

namespace eng {
class Image;
class Object;
} // namespace eng
class LoadAndPlayAnimationFile;
class ObjectMovementHelper;

// A self-running Dice Poker table for a scene of its own: a 5 s start countdown, 10 s of betting in which
// every seat's dice tumble and chips fly to the middle, one recorded throw 4 s before betting ends, random
// faces for every seat, a chip back to a seat, and again, for as long as the scene runs. No server, no
// model, no input; it uses the round-state values only and never becomes the table's controller.
//
// Its scene has no game manager, so it steps the timer pool itself every frame (a second step in the same
// frame advances nothing). Set with the scene: the references "playersContainer" (seats "Player1" to
// "Player5", each with "DiceBG" whose children are tumbling dice pictures), "startTimePanel" (with a child
// "Text"), "chipsCotainer" (at most five chips are used), "chipTargetPoint", "loadAndPlayAnimationFile",
// "betTimer" (a filled image) and "rollDiceText".
class DicePokerTableViewDemo : public MiniGameManager {
public:
    static constexpr int SeatCount = 5;
    static constexpr int ChipCount = 5;
    static constexpr float WaitingSeconds = 5.0f;
    static constexpr float BettingSeconds = 10.0f;
    static constexpr float RollAtSecondsLeft = 4.0f;
    static constexpr float RestartSeconds = 4.0f;
    static constexpr std::array<eng::Vec3, 6> diceRotations{{
        {90, 0, 0},
        {0, 90, 0},
        {180, 0, 0},
        {0, 0, 0},
        {0, 270, 0},
        {270, 0, 0},
    }};

    void ReadProperties(eng::Properties& properties) override;
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

    // Acts on the new phase, then stores it.
    void SetGameState(GameState state) override;
    void OnTimerEnd();
    void RollDice();
    void SetPlayerDiceFaces();
    void SetOpponentDiceFaces();
    void HidePlayerDices();
    void StartRandomRotation();
    void StartChipMovement();
    void ChipsFromDealerToPlayer();
    void StartAgain();

    ObjectMovementHelper* objectMovementHelper = nullptr;
    eng::Ref<eng::Image> betTimer;
    eng::Ref<LoadAndPlayAnimationFile> loadAndPlayAnimationFile;
    eng::Ref<eng::Object> playersContainer;
    std::vector<eng::Ref<eng::Object>> players;
    TimerRef startTimer;
    eng::Ref<eng::Object> startTimePanel;
    eng::Ref<eng::Object> chipsCotainer;
    std::array<eng::Ref<eng::Object>, ChipCount> chip{};
    // Their world positions, taken once the layout has placed them.
    std::array<eng::Vec3, ChipCount> chipStartPositions{};
    eng::Ref<eng::Object> chipTargetPoint;
    eng::Ref<eng::Object> rollDiceText;
    bool isDiceRolling = false;

private:
    // Runs `apply` on every dice picture of the seats from `first` to `last` (indices into players).
    template <class F>
    void ForEachDie(std::size_t first, std::size_t last, F apply);
    void StartPhase(float seconds, float interimSeconds);
    void ShowRandomFace(eng::Object& die);
    void SetActive(const eng::Ref<eng::Object>& object, bool active);
    // The chips' places as the layout put them; taken at the first betting, since the layout's first pass
    // comes after the scene's first frame.
    void RecordChipStartPositions();

    bool chipStartPositionsRecorded = false;
};
