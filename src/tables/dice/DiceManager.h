#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "tables/dice/DiceEvent.h"
#include "tables/dice/DiceMaterial.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class Dice;

// The dice view's facade for the table controllers: starts a throw on the round's faces, reports when
// the dice have settled, moves them onto the number slots, switches the dice camera and applies a skin.
//
// The dice camera is the child "DiceCamera"; switching it on or off sets that object's active flag.
class DiceManager : public eng::Component {
public:
    eng::Ref<Dice> dice;
    eng::Ref<eng::Object> diceCamera;
    bool isAnimationPlaying = false;

    // Raised once per throw when the replay has ended and the dice have been held still for a second.
    DiceEvent OnRollAnimationDone;
    // Subscribed to by the Dice Poker controller; the view itself never raises it.
    DiceEvent OnDiceHighlightDone;

    void OnCreate() override;
    void OnFrame() override;

    // Starts a throw with the faces of the current table game's round model (one per die, 1 to 6).
    void SetDicesFace();
    // The same with the faces given; without faces (no round model) the throw counts as done at the next
    // frame step and nothing moves.
    void SetDicesFace(const std::vector<std::int32_t>* faces);
    void MoveDiceToNumbers(bool skipToEnd, std::function<void()> onMovementDone = nullptr, bool isDicePoker = false);
    void SetDiceCameraEnabled(bool on);
    // A dice skin: the outer (body) material and, when there is one, the inner (pips) material.
    void SetDiceMaterial(const DiceMaterial& outer, const std::optional<DiceMaterial>& inner);

private:
    eng::Routine CameraOnAtFrameEnd();

    int cameraRoutine = 0;
};
