/*
 * Makes a recorded throw end on faces known beforehand, then carries the dice to their slots.
 * SetFace reads the recording's last-frame rotations first, because each body's turn is worked out
 * from them, and only then starts the replay. The replay's end leads through OnAnimationComplete
 * to Hold, which clears isPlaying, the flag that tells a polling owner the throw is over. MoveDice
 * works from the face and diceObj that SetFace left behind, so it belongs after a throw.
 */
#include "tables/dice/Dice.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tables/dice/DieFaces.h"
#include "tables/dice/LoadAndPlayAnimationFile.h"

#include <algorithm>
#include <cmath>

ENG_REGISTER_COMPONENT(Dice);

namespace {

constexpr std::size_t stackMarkers = 6;

} // namespace

// A body's pose is resting * result, so putting the inverse of the resting rotation in front of
// the wanted pose leaves exactly that pose. With a rest of (0, 30, 0) and face 6, whose entry is
// all zeros, the turn is 30, the wanted pose equals the rest and the result is no rotation.
eng::Quat Dice::BodyRotationForFace(eng::Vec3 restingRotation, int wanted)
{
    if (!DieFaces::IsFace(wanted)) {
        return eng::Quat::Identity();
    }
    eng::Quat resting = eng::Quat::Euler(restingRotation);
    // Keep the recording's turn about the vertical, read from the angle that carries it.
    float turn = restingRotation.z;
    // The die axis nearest the vertical decides which angle carries the turn, and fabs accepts it
    // pointing up or down. 0.9 is the cosine of about 26 degrees, so a slightly leaning pose still
    // counts.
    if (std::fabs(eng::Vec3::Dot(resting * eng::Vec3::Up(), eng::Vec3::Up())) > 0.9f) {
        turn = restingRotation.y;
    } else if (std::fabs(eng::Vec3::Dot(resting * eng::Vec3::Right(), eng::Vec3::Up())) > 0.9f) {
        turn = restingRotation.x;
    }
    eng::Vec3 faceUp = diceRotations[static_cast<std::size_t>(wanted - 1)];
    eng::Quat onTop = eng::Quat::Euler(faceUp.x, turn, faceUp.z);
    return (resting.Inverse() * onTop).Normalized();
}

void Dice::ReadProperties(eng::Properties& properties)
{
    Component::ReadProperties(properties);
    properties.Reference("numberPosParent", numberPosParent);
}

void Dice::OnFirstFrame()
{
    loadAndPlayAnimationFile = GetObject().GetComponent<LoadAndPlayAnimationFile>();
    FindSlots();
    if (loadAndPlayAnimationFile) {
        diceObj = loadAndPlayAnimationFile->GetDiceReferences();
    }
}

void Dice::FindSlots()
{
    numberPos.clear();
    dicePosDeviation.clear();
    eng::Object* parent = numberPosParent.Get();
    if (parent == nullptr) {
        return;
    }
    for (const auto& slot : parent->Children()) {
        numberPos.emplace_back(slot.get());
    }
    if (eng::Object* first = parent->GetChild(0)) {
        for (int k = 0; k < first->ChildCount() && dicePosDeviation.size() < stackMarkers; ++k) {
            // Kept as slot minus marker and later added to a slot's position: a slot at x 10 with
            // a marker at x 12 gives -2.
            dicePosDeviation.push_back(first->Position() - first->GetChild(k)->Position());
        }
    }
}

void Dice::TakeDice()
{
    if (!loadAndPlayAnimationFile) {
        loadAndPlayAnimationFile = GetObject().GetComponent<LoadAndPlayAnimationFile>();
    }
    if (loadAndPlayAnimationFile) {
        loadAndPlayAnimationFile->CreateDiceIfMissing();
        diceObj = loadAndPlayAnimationFile->GetDiceReferences();
    }
}

void Dice::SetFace(const std::vector<std::int32_t>& faces)
{
    bool stale = diceObj.empty() || std::any_of(diceObj.begin(), diceObj.end(), [](const auto& d) { return !d; });
    if (stale) {
        TakeDice();
    }
    face = faces;
    if (!loadAndPlayAnimationFile) {
        eng::Log::Error("The dice view has no throw player; the throw is skipped");
        // Left false so that an owner polling isPlaying sees the throw as over instead of waiting
        // for a replay that never starts.
        isPlaying = false;
        return;
    }
    std::vector<eng::Vec3> resting = loadAndPlayAnimationFile->GetLastFrameDiceRotations();
    for (std::size_t d = 0; d < diceObj.size(); ++d) {
        eng::Object* die = diceObj[d].Get();
        if (die == nullptr) {
            continue;
        }
        eng::Vec3 rotation = d < resting.size() ? resting[d] : eng::Vec3{};
        die->SetLocalEulerAngles(rotation);
        int wanted = d < faces.size() ? faces[d] : 0;
        if (!DieFaces::IsFace(wanted)) {
            eng::Log::Warning("Die " + std::to_string(d) + " has no face from 1 to 6 (" + std::to_string(wanted) +
                              "); it shows the recording's own face");
        }
        // Also set for a value that is no face: the identity clears the turn an earlier throw left
        // on the body.
        if (eng::Object* body = die->GetChild(0)) {
            body->SetLocalRotation(BodyRotationForFace(rotation, wanted));
        }
    }
    // Set before RollDice, so that even a callback run at once passes the check in
    // OnAnimationComplete. The callback holds a Ref, not this, and does nothing once the component
    // is gone.
    isPlaying = true;
    eng::Ref<Dice> self(this);
    loadAndPlayAnimationFile->RollDice([self] {
        if (Dice* dice = self.Get()) {
            dice->OnAnimationComplete();
        }
    });
}

void Dice::OnAnimationComplete()
{
    if (isPlaying) {
        StartRoutine(Hold());
    }
}

eng::Routine Dice::Hold()
{
    co_await eng::WaitSeconds(holdAfterReplaySeconds);
    isPlaying = false;
}

// Faces 3, 3, 5 send the first two dice to slot index 2 with markers 0 and 1, and the third to
// index 4 with marker 0; with allOnFirstSlot all three go to index 0 with markers 0, 1 and 2. A
// skipped die does not advance the counter, so it leaves no gap in the stack.
std::vector<std::optional<eng::Vec3>> Dice::SlotTargets(bool allOnFirstSlot) const
{
    std::vector<std::optional<eng::Vec3>> targets(diceObj.size());
    std::vector<std::size_t> counter(numberPos.size(), 0);
    for (std::size_t d = 0; d < diceObj.size(); ++d) {
        int n = d < face.size() ? face[d] : 0;
        if (!DieFaces::IsFace(n)) {
            continue;
        }
        std::size_t slot = allOnFirstSlot ? 0 : static_cast<std::size_t>(n - 1);
        if (slot >= numberPos.size() || !numberPos[slot]) {
            continue;
        }
        eng::Vec3 offset;
        if (!dicePosDeviation.empty()) {
            // More dice than markers on one slot share the last marker.
            offset = dicePosDeviation[std::min(counter[slot], dicePosDeviation.size() - 1)];
        }
        targets[d] = numberPos[slot]->Position() + offset;
        ++counter[slot];
    }
    return targets;
}

void Dice::SetDiceOnNumbers()
{
    if (face.size() < 6) {
        return;
    }
    std::vector<std::optional<eng::Vec3>> targets = SlotTargets(false);
    for (std::size_t d = 0; d < diceObj.size() && d < 6; ++d) {
        if (eng::Object* die = diceObj[d].Get(); die && targets[d]) {
            die->SetPosition(*targets[d]);
        }
    }
}

void Dice::MoveDice(bool skipToEnd, std::function<void()> onMovementDone, bool isDicePoker)
{
    if (skipToEnd) {
        // A stopped slide never reaches its callback, and onMovementDone is not run on this path
        // either, so the caller must not wait for it.
        StopRoutine(slideRoutine);
        slideRoutine = 0;
        SetDiceOnNumbers();
        return;
    }
    StopRoutine(slideRoutine);
    slideRoutine = StartRoutine(Slide(SlotTargets(isDicePoker), std::move(onMovementDone)));
}

// Both parameters are taken by value because the routine goes on after MoveDice has returned;
// references would dangle.
eng::Routine Dice::Slide(std::vector<std::optional<eng::Vec3>> targets, std::function<void()> onMovementDone)
{
    std::vector<eng::Vec3> starts(diceObj.size());
    for (std::size_t d = 0; d < diceObj.size(); ++d) {
        if (eng::Object* die = diceObj[d].Get()) {
            starts[d] = die->Position();
        }
    }
    float p = 0.0f;
    while (p < 1.0f) {
        co_await eng::NextFrame{};
        p += eng::Time::DeltaTime() / slideSeconds;
        // A long frame can push p past 1: 0.7 s at once makes it 1.4. The cap puts the dice
        // exactly on their targets.
        float t = std::min(p, 1.0f);
        for (std::size_t d = 0; d < diceObj.size(); ++d) {
            eng::Object* die = diceObj[d].Get();
            if (die && targets[d]) {
                die->SetPosition(eng::Vec3::Lerp(starts[d], *targets[d], t));
            }
        }
    }
    co_await eng::WaitSeconds(holdAfterSlideSeconds);
    if (onMovementDone) {
        onMovementDone();
    }
}
