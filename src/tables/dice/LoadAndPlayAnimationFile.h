#pragma once

#include "core/TimerRef.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "tables/dice/DiceMaterial.h"
#include "tables/dice/RollAnimation.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The recorded-throw player of a dice view: it holds the view's recordings, creates the dice and replays
// one recording after the other, frame by frame, at 35 recorded frames a second.
//
// Set with the scene: "dicesCount", "diceTemplate" (the die prefab's name), "rollAnimationFiles" (paths
// under the assets folder, e.g. "throws/dice6/throw01.json"), "diceMaterial", and the references
// "diceSpawnPos" and "diceRollPosition".
//
// Contracts: the dice are made under the roll position (keeping their world place), so recorded poses
// are always read relative to it. A replay ends on every die's resting pose of the recording, also when
// device frames skipped its last listing. A recording without frames, or no usable recording at all,
// completes at the next frame step. The completion callback runs from the frame step, never from
// RollDice itself.
//
// Sound (only while the sound manager's effects are on): a throw started by RollDice with a callback
// rattles on the looping-effect channel until its replay ends; every listed entry that touched something
// clacks once. The rattle also ends when the view is hidden or destroyed mid-throw.
class LoadAndPlayAnimationFile : public eng::Component {
public:
    static constexpr float framesPerSecond = 35.0f;
    static constexpr std::string_view RollingSound = "Audio/Dice/DiceRolling";
    static constexpr std::string_view CollisionSound = "Audio/Dice/DiceCollision";

    // --- set with the scene ---
    std::int32_t dicesCount = 0;
    std::string diceTemplate = "Die";
    eng::Ref<eng::Object> diceSpawnPos;
    eng::Ref<eng::Object> diceRollPosition;
    std::vector<std::string> rollAnimationFiles;
    std::vector<DiceMaterial> diceMaterial;

    // --- run time ---
    std::vector<eng::Ref<eng::Object>> rollingDices;
    std::vector<RollAnimation> animationsJson;
    std::int32_t animIndex = 0;
    std::int32_t noOfFrames = 0;
    float animationLengthInSeconds = 0.0f;
    bool isPlayingAnimation = false;
    std::int32_t currentFrameNumber = 0;
    std::int32_t previousFrameNumber = -1;
    TimerRef animationTimer;
    float animationTime = 0.0f;
    std::vector<eng::Vec3> lastFrameDicePos;
    std::vector<eng::Vec3> lastFrameDiceRot;
    std::function<void()> onAnimationComplete;
    eng::Quat defaultRotation = eng::Quat::Identity();

    void ReadProperties(eng::Properties& properties) override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnHide() override;
    void OnDestroyed() override;

    // The roll position's place by the screen's shape (wide screens get a nearer one).
    void SetDiceRollPosition();
    // Sets the material list of every die's visual body; nothing for an empty list.
    void SetDiceMaterial(const std::vector<DiceMaterial>& materials);
    std::vector<eng::Ref<eng::Object>> GetDiceReferences() const;
    // The resting rotations (Euler degrees, by die) of the recording that the next throw replays; one
    // entry per die, zero for a die the recording gives no resting pose.
    std::vector<eng::Vec3> GetLastFrameDiceRotations() const;
    // Starts the rolling sound of every die (when sound effects are on) and the replay.
    void RollDice(std::function<void()> callback);
    // The replay only, without callback or rolling sound.
    void RollDice();
    void PlayDiceAnimation(std::function<void()> callback);
    // Makes the dice when the first frame has not made them yet.
    void CreateDiceIfMissing();
    // Puts every die back at the spawn point with the default rotation.
    void ResetDicePositions();

private:
    void LoadRecordings();
    void CreateDice();
    void SetToLastFramePoses();
    void ApplyEntry(const RollAnimation::Entry& entry);
    void CompleteReplay();
    void StopRollingSound();

    // The recording being replayed (index into animationsJson), -1 when none.
    int playingIndex = -1;
    // This view's rattle holds the looping-effect channel.
    bool rollingSoundOn = false;
};
