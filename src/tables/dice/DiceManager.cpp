/*
 * Follows a throw by polling: SetDicesFace sets isAnimationPlaying and hands the faces to Dice,
 * and OnFrame waits for Dice::isPlaying to drop before it raises OnRollAnimationDone. The camera
 * comes on a frame after the throw starts, through a routine whose id stays in cameraRoutine while
 * it is pending.
 */
#include "tables/dice/DiceManager.h"

#include "core/GameData.h"
#include "core/GameModelFactory.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "tables/dice/Dice.h"
#include "tables/TablePlayerManager.h"
#include "tables/dice/LoadAndPlayAnimationFile.h"

ENG_REGISTER_COMPONENT(DiceManager);

void DiceManager::OnCreate()
{
    diceCamera = GetObject().FindChild("DiceCamera");
    SetDiceCameraEnabled(false);
    dice = GetObject().GetComponent<Dice>();
}

void DiceManager::OnFrame()
{
    if (!isAnimationPlaying) {
        return;
    }
    if (!dice || !dice->isPlaying) {
        // Cleared before the raise, so that a listener may start the next throw without its flag
        // being wiped afterwards.
        isAnimationPlaying = false;
        OnRollAnimationDone.Raise();
    }
}

void DiceManager::SetDicesFace()
{
    // The faces are the current table game's round model's; outside a table game there are none.
    const TablePlayerManager* model = GameModelFactory::Instance().gameData.GetDiceGamesData();
    SetDicesFace(model != nullptr ? &model->randomNumbers : nullptr);
}

void DiceManager::SetDicesFace(const std::vector<std::int32_t>* faces)
{
    // Set ahead of the early returns: a throw that cannot start still reaches OnFrame, and its
    // listeners are told it is done.
    isAnimationPlaying = true;
    if (faces == nullptr) {
        return;
    }
    if (!dice) {
        eng::Log::Error("The dice view has no dice component; the throw is skipped");
        return;
    }
    dice->SetFace(*faces);
    if (cameraRoutine != 0) {
        StopRoutine(cameraRoutine);
    }
    cameraRoutine = StartRoutine(CameraOnAtFrameEnd());
}

eng::Routine DiceManager::CameraOnAtFrameEnd()
{
    co_await eng::NextFrame{};
    cameraRoutine = 0;
    if (eng::Object* camera = diceCamera.Get()) {
        camera->SetActive(true);
    }
}

void DiceManager::MoveDiceToNumbers(bool skipToEnd, std::function<void()> onMovementDone, bool isDicePoker)
{
    if (dice) {
        dice->MoveDice(skipToEnd, std::move(onMovementDone), isDicePoker);
    }
}

void DiceManager::SetDiceCameraEnabled(bool on)
{
    // A pending switch-on is cancelled first; otherwise a camera turned off right after a throw
    // began would come back on a frame later.
    if (cameraRoutine != 0) {
        StopRoutine(cameraRoutine);
        cameraRoutine = 0;
    }
    if (eng::Object* camera = diceCamera.Get()) {
        camera->SetActive(on);
    }
}

void DiceManager::SetDiceMaterial(const DiceMaterial& outer, const std::optional<DiceMaterial>& inner)
{
    // The order carries the meaning: outer first, inner second, and a single entry when there is
    // no inner material.
    std::vector<DiceMaterial> materials{outer};
    if (inner) {
        materials.push_back(*inner);
    }
    if (auto* player = GetObject().GetComponent<LoadAndPlayAnimationFile>()) {
        player->SetDiceMaterial(materials);
    }
}
