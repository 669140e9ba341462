#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class LoadAndPlayAnimationFile;

// The faces and number slots of a dice view: before a throw it turns each die's visual body inside the
// die so that the wanted face ends on top at the recording's resting pose; after it, it slides or snaps
// the dice onto the slots of their numbers, stacking dice that show the same number.
//
// Set with the scene: the reference "numberPosParent" (six slots for the numbers 1 to 6; the first holds
// the stacking markers). Faces are 1 to 6; a die given any other value keeps its body unturned and goes
// onto no slot. "On top" is the roll position's up, the floor the dice were recorded on.
class Dice : public eng::Component {
public:
    // The rotation of a die's visual body that puts face n on top, entry n - 1 (Euler degrees; only x and
    // z are used, the turn about the vertical comes from the recording). Agrees with DieFaces.
    static constexpr std::array<eng::Vec3, 6> diceRotations{{
        {180, 0, 0},
        {0, 0, 90},
        {270, 0, 0},
        {90, 0, 0},
        {0, 0, 270},
        {0, 0, 0},
    }};
    static constexpr float slideSeconds = 0.5f;
    static constexpr float holdAfterSlideSeconds = 1.5f;
    static constexpr float holdAfterReplaySeconds = 1.0f;

    eng::Ref<eng::Object> numberPosParent;
    std::vector<eng::Ref<eng::Object>> numberPos;
    std::vector<eng::Vec3> dicePosDeviation;
    std::vector<eng::Ref<eng::Object>> diceObj;
    eng::Ref<LoadAndPlayAnimationFile> loadAndPlayAnimationFile;
    std::vector<std::int32_t> face;
    bool isPlaying = false;

    // The body's rotation relative to its die that shows `face` on top when the die rests at the recorded
    // Euler angles `restingRotation` (relative to the roll position). Identity for a value that is no face.
    static eng::Quat BodyRotationForFace(eng::Vec3 restingRotation, int face);

    void ReadProperties(eng::Properties& properties) override;
    void OnFirstFrame() override;

    // Turns the bodies for these faces (one per die) and starts the throw.
    void SetFace(const std::vector<std::int32_t>& faces);
    // The replay's end: the dice are held still for a second before the throw counts as done.
    void OnAnimationComplete();
    // Slides the dice onto their slots (all onto the first slot at the Dice Poker table) in 0.5 s, then
    // runs onMovementDone 1.5 s later; with skipToEnd, stops a running slide and places the dice at once.
    void MoveDice(bool skipToEnd, std::function<void()> onMovementDone, bool isDicePoker);
    // Places every die on its number's slot at once; nothing until six faces are known.
    void SetDiceOnNumbers();

private:
    void FindSlots();
    void TakeDice();
    // The target of each die (null for a die that goes onto no slot), stacking in die order.
    std::vector<std::optional<eng::Vec3>> SlotTargets(bool allOnFirstSlot) const;
    eng::Routine Hold();
    eng::Routine Slide(std::vector<std::optional<eng::Vec3>> targets, std::function<void()> onMovementDone);

    int slideRoutine = 0;
};
