/*
 * Starts timed moves and turns on scene objects and carries each one to its end callback. A start
 * method fills in a movement object, puts the target into its opening state and hands the movement
 * to Add, which wraps the caller's callback and appends the movement to movingObjects. Step then
 * runs Update on the entries in order, and a progress of 1 leads through the movement's
 * OnReachedEndPoint to Finish, whose callback takes the entry off the list. While the walking flag
 * is set, entries are only marked and Compact erases them afterwards, so indexes and running
 * movements stay valid.
 */
#include "core/ObjectMovementHelper.h"

#include "core/TimerPool.h"

#include "engine/anim/ParticleEffect.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"

#include <algorithm>

ENG_REGISTER_COMPONENT(ObjectMovementHelper);

namespace {

// The particle effect an object carries, if any.
eng::ParticleEffect* EffectOf(eng::Object& target)
{
    return target.GetComponent<eng::ParticleEffect>();
}

} // namespace

// --- ObjectMovement ---------------------------------------------------------------------------------------

bool ObjectMovementHelper::ObjectMovement::Advance(float deltaTime)
{
    if (ended) {
        return false;
    }
    eng::Object* target = targetTransform.Get();
    if (target == nullptr) {
        OnReachedEndPoint();
        return false;
    }
    time += deltaTime;
    // The step that crosses the delay counts in full as movement. With a delay of 0.5 s and steps
    // of 0.2 s, the first two steps only wait and the third, at 0.6 s, moves by a whole 0.2 s.
    if (time <= delay) {
        return false;
    }
    // Activation happens once, on the first moving step. Repeating it would undo a deactivation
    // made from outside, which the check below takes as the signal to end.
    if (!isMoving) {
        isMoving = true;
        target->SetActive(true);
    }
    // A duration of 0 or less ends at once instead of dividing by it.
    movedTime += deltaTime;
    movementTimer = duration > 0 ? std::min(movedTime / duration, 1.0f) : 1.0f;
    if (!target->ActiveInHierarchy()) {
        // This call is virtual: MovingObject's override finds the object inactive, skips the
        // particle wait and finishes at once.
        OnReachedEndPoint();
        return false;
    }
    return true;
}

// time and isMoving stay as they are, so a new leg neither waits out the delay again nor
// reactivates the object.
void ObjectMovementHelper::ObjectMovement::RestartProgress()
{
    movementTimer = 0;
    movedTime = 0;
}

void ObjectMovementHelper::ObjectMovement::Update(float deltaTime)
{
    Advance(deltaTime);
}

void ObjectMovementHelper::ObjectMovement::OnReachedEndPoint()
{
    Finish();
}

void ObjectMovementHelper::ObjectMovement::Finish()
{
    if (ended) {
        return;
    }
    // Set before the callback runs, so that code called from it already sees the movement as over
    // and StopMovementsOf skips it.
    ended = true;
    isMoving = false;
    if (eng::Object* target = targetTransform.Get(); target != nullptr && disableOnEnd) {
        target->SetActive(false);
    }
    if (onReachedEndPoint) {
        // Moved out first: the callback may end the list entry that owns it.
        EndCallback callback = std::move(onReachedEndPoint);
        // Must stay the last statement: outside a walk the callback erases the list entry, which
        // destroys this movement and its callbackData.
        callback(callbackData.get());
    }
}

// --- MovingObject -----------------------------------------------------------------------------------------

void ObjectMovementHelper::MovingObject::Update(float deltaTime)
{
    const bool moving = Advance(deltaTime);
    eng::Object* target = targetTransform.Get();
    // A movement still in its delay passes this test with a progress of 0, so the object is held
    // at startPos until the delay is over.
    if (HasEnded() || target == nullptr) {
        return;
    }
    const float t = movementTimer;
    switch (movementType) {
    case MovementType::Linear: target->SetPosition(startPos + (endPos - startPos) * t); break;
    // Fast at first, slowing towards the end: at half the time, 0.5 * (2 - 0.5) puts the object at
    // 0.75 of the way.
    case MovementType::LinearEaseOut: target->SetPosition(startPos + (endPos - startPos) * (t * (2 - t))); break;
    case MovementType::Bezier:
        target->SetPosition(startPos * ((1 - t) * (1 - t)) + centerPos * (2 * t * (1 - t)) + endPos * (t * t));
        break;
    case MovementType::None: break;
    }
    // The moving flag matters here: without it the object would already turn during the delay.
    // Before the end, each step adds its share of the angle, so 360 degrees over 2 s in steps of
    // 0.5 s adds 90 degrees a step.
    if (isRotate && moving) {
        if (t >= 1) {
            target->SetLocalRotation(eng::Quat::AngleAxis(angle, rotationAxis));
        } else if (duration > 0) {
            target->SetLocalRotation(target->LocalRotation() *
                                     eng::Quat::AngleAxis(angle * deltaTime / duration, rotationAxis));
        }
    }
    // Counted down here because Update keeps running while OnReachedEndPoint holds the end back; a
    // negative value means that no wait was started and is left alone.
    if (particleWait >= 0) {
        particleWait -= deltaTime;
    }
}

// Step calls this again on each step while the progress is 1, so returning without Finish is how
// the movement waits for its particles. A wait is only started for an effect that is playing on an
// active object due to be deactivated; otherwise the movement finishes on the first call.
void ObjectMovementHelper::MovingObject::OnReachedEndPoint()
{
    eng::Object* target = targetTransform.Get();
    eng::ParticleEffect* effect = target != nullptr ? EffectOf(*target) : nullptr;
    if (effect != nullptr && disableOnEnd && target->ActiveInHierarchy()) {
        if (particleWait < 0 && effect->IsPlaying()) {
            // A looping effect never stops by itself: stop emitting and let the live particles fade, for
            // at most one particle lifetime.
            effect->Stop();
            particleWait = effect->MaxLifetime();
        }
        // The wait is over as soon as the particles are gone or the time has run out, whichever
        // comes first.
        if (particleWait > 0 && effect->IsAlive()) {
            return;
        }
    }
    if (effect != nullptr) {
        effect->Stop();
    }
    Finish();
}

// --- ObjectMovementMultiplePoints -------------------------------------------------------------------------

bool ObjectMovementHelper::ObjectMovementMultiplePoints::Prepare(float totalDuration)
{
    durationPerPoint.clear();
    currentIndex = 0;
    float total = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        total += eng::Vec3::Distance(points[i - 1], points[i]);
    }
    // Written as a negated comparison so that a NaN length also counts as degenerate and never
    // reaches the division below.
    degenerate = points.size() < 2 || !(total > 0);
    if (degenerate) {
        // A duration of 0 makes Advance report a progress of 1 on the first step after the delay,
        // and Step then ends the movement.
        currentIndex = points.empty() ? 0 : static_cast<int>(points.size()) - 1;
        duration = 0;
        return false;
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Time is shared by length, which gives an even speed: segments of 3 and 1 units with 2 s
        // in total get 1.5 s and 0.5 s. There is one entry fewer than there are points, and entry
        // i belongs to the leg from point i to point i + 1.
        durationPerPoint.push_back(totalDuration * eng::Vec3::Distance(points[i - 1], points[i]) / total);
    }
    duration = durationPerPoint.front();
    return true;
}

void ObjectMovementHelper::ObjectMovementMultiplePoints::Update(float deltaTime)
{
    Advance(deltaTime);
    eng::Object* target = targetTransform.Get();
    if (HasEnded() || target == nullptr || degenerate) {
        return;
    }
    const int lastIndex = static_cast<int>(points.size()) - 1;
    if (currentIndex < lastIndex) {
        target->SetPosition(eng::Vec3::Lerp(points[static_cast<std::size_t>(currentIndex)],
                                            points[static_cast<std::size_t>(currentIndex) + 1], movementTimer));
    }
    // With another leg to go, RestartProgress sets the progress back to 0, which keeps Step from
    // ending the movement. On the last leg it stays at 1, so Step ends the movement right after
    // this Update.
    if (movementTimer >= 1 && currentIndex < lastIndex) {
        ++currentIndex;
        if (currentIndex < lastIndex) {
            RestartProgress();
            duration = durationPerPoint[static_cast<std::size_t>(currentIndex)];
        }
        // Run from a copy, since clearing the member would otherwise destroy the function before
        // its last call. It receives the index of the point just reached: for three points 1, then
        // 2, and never 0.
        EachPointCallback callback = onReachedEachPoint;
        if (currentIndex >= lastIndex) {
            onReachedEachPoint = nullptr;
        }
        if (callback) {
            callback(currentIndex);
        }
    }
}

// --- ObjectMovementHelper ---------------------------------------------------------------------------------

ObjectMovementHelper::~ObjectMovementHelper() = default;

// The object stays hidden through the delay, until Advance activates it. Clearing the effect keeps
// old particles from showing up when that happens.
void ObjectMovementHelper::PrepareTarget(eng::Object& target, eng::Vec3 start)
{
    target.SetActive(false);
    if (eng::ParticleEffect* effect = EffectOf(target)) {
        effect->Clear();
    }
    target.SetPosition(start);
}

void ObjectMovementHelper::Add(std::unique_ptr<ObjectMovement> movement, EndCallback callerCallback)
{
    const ObjectMovement* key = movement.get();
    // The caller's callback runs first, while the entry and its data still exist; only then does
    // the entry leave the list. The wrapper is set even when the caller gave no callback, because
    // the removal depends on it.
    movement->onReachedEndPoint = [this, key, callerCallback = std::move(callerCallback)](
                                      IObjectMovementEndCallbackData* data) {
        if (callerCallback) {
            callerCallback(data);
        }
        OnReachedEndPoint(key);
    };
    movingObjects.push_back(std::move(movement));
}

void ObjectMovementHelper::Linear(eng::Object& targetTransform, eng::Vec3 startPos, eng::Vec3 endPos, float delay,
                                  float duration, bool disableOnEnd, EndCallback onReachedEndPoint,
                                  std::unique_ptr<IObjectMovementEndCallbackData> objectMovementEndCallbackData,
                                  std::optional<eng::Vec3> rotationAxis, float angle)
{
    InitializeObjectMovement(targetTransform, MovementType::Linear, startPos, endPos, {}, delay, duration,
                             disableOnEnd, std::move(onReachedEndPoint), std::move(objectMovementEndCallbackData),
                             rotationAxis, angle);
}

void ObjectMovementHelper::LinearEaseOut(eng::Object& targetTransform, eng::Vec3 startPos, eng::Vec3 endPos,
                                         float delay, float duration, bool disableOnEnd, EndCallback onReachedEndPoint,
                                         std::unique_ptr<IObjectMovementEndCallbackData> objectMovementEndCallbackData)
{
    InitializeObjectMovement(targetTransform, MovementType::LinearEaseOut, startPos, endPos, {}, delay, duration,
                             disableOnEnd, std::move(onReachedEndPoint), std::move(objectMovementEndCallbackData),
                             std::nullopt, 0);
}

void ObjectMovementHelper::Bezier(eng::Object& targetTransform, eng::Vec3 startPos, eng::Vec3 endPos,
                                  eng::Vec3 centerPos, float delay, float duration, bool disableOnEnd,
                                  EndCallback onReachedEndPoint,
                                  std::unique_ptr<IObjectMovementEndCallbackData> objectMovementEndCallbackData)
{
    InitializeObjectMovement(targetTransform, MovementType::Bezier, startPos, endPos, centerPos, delay, duration,
                             disableOnEnd, std::move(onReachedEndPoint), std::move(objectMovementEndCallbackData),
                             std::nullopt, 0);
}

void ObjectMovementHelper::Bezier(eng::Object& targetTransform, eng::Vec3 startPos, eng::Vec3 endPos, float delay,
                                  float duration, bool disableOnEnd, EndCallback onReachedEndPoint,
                                  std::unique_ptr<IObjectMovementEndCallbackData> objectMovementEndCallbackData)
{
    // With the midpoint as control point the curve terms reduce to a straight line: from 0 to 10
    // at a progress of 0.25 they give 0 + 1.875 + 0.625 = 2.5.
    Bezier(targetTransform, startPos, endPos, (startPos + endPos) * 0.5f, delay, duration, disableOnEnd,
           std::move(onReachedEndPoint), std::move(objectMovementEndCallbackData));
}

// Earlier movements of the same object are not stopped here. One already under way ends on its
// next step if it finds the object still deactivated by PrepareTarget, but one in its delay lives
// on and sets the position too; call StopMovementsOf first to replace it.
void ObjectMovementHelper::InitializeObjectMovement(eng::Object& targetTransform, MovementType movementType,
                                                    eng::Vec3 startPos, eng::Vec3 endPos, eng::Vec3 centerPos,
                                                    float delay, float duration, bool disableOnEnd,
                                                    EndCallback onReachedEndPoint,
                                                    std::unique_ptr<IObjectMovementEndCallbackData> callbackData,
                                                    std::optional<eng::Vec3> rotationAxis, float angle)
{
    auto movement = std::make_unique<MovingObject>();
    movement->targetTransform = eng::Ref<eng::Object>(targetTransform);
    movement->movementType = movementType;
    movement->startPos = startPos;
    movement->endPos = endPos;
    movement->centerPos = centerPos;
    movement->delay = delay;
    movement->duration = duration;
    movement->disableOnEnd = disableOnEnd;
    movement->callbackData = std::move(callbackData);
    PrepareTarget(targetTransform, startPos);
    if (rotationAxis) {
        movement->isRotate = true;
        movement->rotationAxis = *rotationAxis;
        movement->angle = angle;
        movement->startRotation = targetTransform.LocalRotation();
    }
    Add(std::move(movement), std::move(onReachedEndPoint));
}

void ObjectMovementHelper::LinearMultiplePoints(eng::Object& target, std::vector<eng::Vec3> points, float delay,
                                                float duration, bool disableOnEnd,
                                                EachPointCallback onReachedEachPoint, EndCallback onReachedEndPoint,
                                                std::unique_ptr<IObjectMovementEndCallbackData> callbackData)
{
    auto movement = std::make_unique<ObjectMovementMultiplePoints>();
    movement->targetTransform = eng::Ref<eng::Object>(target);
    movement->points = std::move(points);
    movement->delay = delay;
    movement->disableOnEnd = disableOnEnd;
    movement->onReachedEachPoint = std::move(onReachedEachPoint);
    movement->callbackData = std::move(callbackData);
    target.SetActive(false);
    if (eng::ParticleEffect* effect = EffectOf(target)) {
        effect->Clear();
    }
    // A degenerate path stands at its last point and ends in its first step after the delay.
    const bool measured = movement->Prepare(duration);
    // With no points the object keeps its position, and the movement still ends with its end
    // callback after the delay.
    if (!movement->points.empty()) {
        target.SetPosition(measured ? movement->points.front() : movement->points.back());
    }
    Add(std::move(movement), std::move(onReachedEndPoint));
}

void ObjectMovementHelper::Rotate(eng::Object& targetTransform, float duration, eng::Vec3 rotationAxis,
                                  EndCallback onReachedEndPoint, float angleToRotate)
{
    auto movement = std::make_unique<MovingObject>();
    movement->targetTransform = eng::Ref<eng::Object>(targetTransform);
    movement->movementType = MovementType::None;
    movement->duration = duration;
    movement->isRotate = true;
    movement->rotationAxis = rotationAxis;
    movement->angle = angleToRotate;
    movement->startRotation = targetTransform.LocalRotation();
    targetTransform.SetActive(true);
    // An empty callback is kept empty instead of being wrapped, as Add's wrapper tests for that
    // before calling and invoking an empty std::function throws.
    EndCallback callback = onReachedEndPoint ? EndCallback([onReachedEndPoint](IObjectMovementEndCallbackData*) {
        onReachedEndPoint(nullptr);
    })
                                             : EndCallback();
    Add(std::move(movement), std::move(callback));
}

void ObjectMovementHelper::OnReachedEndPoint(const ObjectMovement* movingObject)
{
    // The key is only compared as an address and never dereferenced, so an entry that is already
    // gone is simply not found.
    auto it = std::find_if(movingObjects.begin(), movingObjects.end(),
                           [movingObject](const auto& entry) { return entry.get() == movingObject; });
    if (it == movingObjects.end() || (*it)->removedFromList) {
        return;
    }
    if (walking) {
        // The entry may be the one whose step is running: it leaves the list once the walk is over.
        (*it)->removedFromList = true;
        removalPending = true;
    } else {
        movingObjects.erase(it);
    }
}

void ObjectMovementHelper::OnFrame()
{
    Step(TimerPool::Instance().DeltaTime());
}

void ObjectMovementHelper::Step(float deltaTime)
{
    // A callback that calls Step during a walk gets no second step, so no movement advances twice.
    if (walking) {
        return;
    }
    walking = true;
    // Movements started by callbacks during the walk are appended and begin in the next step.
    const std::size_t count = movingObjects.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Fetched by index on each pass, because callbacks may append and make the vector
        // reallocate; the movement itself stays at its address.
        ObjectMovement* movement = movingObjects[i].get();
        if (movement->removedFromList) {
            continue;
        }
        movement->Update(deltaTime);
        // Update may already have ended the movement, through a lost or inactive object or through
        // a callback, so the mark is checked again.
        if (!movement->removedFromList && movement->movementTimer >= 1) {
            movement->OnReachedEndPoint();
        }
    }
    walking = false;
    Compact();
}

void ObjectMovementHelper::StopMovementsOf(const eng::Object& target)
{
    // Walked as a step walks, so end callbacks may start or end movements.
    const bool nested = walking;
    walking = true;
    const std::size_t count = movingObjects.size();
    for (std::size_t i = 0; i < count; ++i) {
        ObjectMovement* movement = movingObjects[i].get();
        if (!movement->removedFromList && !movement->HasEnded() && movement->targetTransform.Get() == &target) {
            // Finish is called directly, passing over the particle wait, so the object is
            // deactivated at once if disableOnEnd is set. Movements that the callbacks start for
            // this object lie beyond count and keep running.
            movement->Finish();
        }
    }
    // Inside a running step the flag stays set and the erasing is left to that step; compacting
    // here would shift the indexes it is still using.
    walking = nested;
    if (!nested) {
        Compact();
    }
}

void ObjectMovementHelper::Compact()
{
    if (!removalPending) {
        return;
    }
    removalPending = false;
    // The remaining entries keep their starting order.
    std::erase_if(movingObjects, [](const auto& entry) { return entry->removedFromList; });
}

// A movement still counts while its caller's end callback runs, since it is marked as removed only
// after that callback returns.
std::size_t ObjectMovementHelper::MovementCount() const
{
    return static_cast<std::size_t>(std::count_if(movingObjects.begin(), movingObjects.end(),
                                                  [](const auto& entry) { return !entry->removedFromList; }));
}
