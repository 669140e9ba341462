#pragma once

#include "core/IObjectMovementEndCallbackData.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace eng {
class Object;
}

// The mover of chips, bets, cards, gifts and rewards: a component holding the movements it started
// (straight, with ease-out, along a quadratic curve, through several points, or a turn in place), each
// with a start delay, a duration, activation at its start, optional deactivation at its end and an end
// callback. Movements advance in this component's frame step by the timer pool's latest step length.
//
// Contracts:
// - A movement whose object is destroyed ends at its next step without touching the object; one whose
//   object is deactivated after its delay ends at its next step; both run their end callbacks.
// - A duration of 0 or less ends the movement in its first step after the delay, at its end position; a
//   path without two distinct points jumps to its last point and ends the same way.
// - End callbacks may start or end movements: a movement that ends during the step leaves the list after
//   the step, no other movement misses its advance or its end test, and a movement started during the
//   step begins in the next one.
// - An object carrying a particle effect and deactivated at its end first stops emitting and waits for
//   its live particles, at most the effect's longest particle lifetime.
class ObjectMovementHelper : public eng::Component {
public:
    enum class MovementType : std::int32_t {
        None = 0,
        Linear = 1,
        LinearEaseOut = 2,
        Bezier = 3,
    };

    using EndCallback = std::function<void(IObjectMovementEndCallbackData*)>;
    using EachPointCallback = std::function<void(int)>;

    // The base of a movement: timing, activation and the end.
    class ObjectMovement {
    public:
        virtual ~ObjectMovement() = default;

        // Advances the clock and the progress; ends the movement when its object is gone or inactive.
        virtual void Update(float deltaTime);
        // Deactivates the object when asked and runs the end callback, once.
        virtual void OnReachedEndPoint();
        bool HasEnded() const { return ended; }

        eng::Ref<eng::Object> targetTransform;
        float delay = 0;
        float duration = 0;
        float time = 0;
        float movementTimer = 0;
        bool disableOnEnd = false;
        bool isMoving = false;
        EndCallback onReachedEndPoint;
        std::unique_ptr<IObjectMovementEndCallbackData> callbackData;

    protected:
        // The base step; false once the movement has ended or is still in its delay.
        bool Advance(float deltaTime);
        // Progress back to 0 for a new leg of the same movement.
        void RestartProgress();
        void Finish();

    private:
        friend class ObjectMovementHelper;
        // Seconds moved in the current leg: the progress is taken from it rather than summed step by step,
        // so a leg of 3 s stepped by 0.25 s ends after exactly 12 steps.
        float movedTime = 0;
        bool ended = false;
        bool removedFromList = false;
    };

    // A movement along a straight line, an ease-out line or a quadratic curve, optionally turning.
    class MovingObject : public ObjectMovement {
    public:
        void Update(float deltaTime) override;
        void OnReachedEndPoint() override;

        MovementType movementType = MovementType::None;
        eng::Vec3 startPos{};
        eng::Vec3 centerPos{};
        eng::Vec3 endPos{};
        eng::Quat startRotation{};
        eng::Vec3 rotationAxis{};
        float angle = 0;
        bool isRotate = false;

    private:
        // Seconds left for the live particles of a deactivated effect; negative while not waiting.
        float particleWait = -1;
    };

    // Straight segments through points; the whole path takes the movement's duration, shared by length.
    class ObjectMovementMultiplePoints : public ObjectMovement {
    public:
        // Measures the segments; false for a path without two distinct points.
        bool Prepare(float totalDuration);
        void Update(float deltaTime) override;

        std::vector<eng::Vec3> points;
        std::vector<float> durationPerPoint;
        int currentIndex = 0;
        EachPointCallback onReachedEachPoint;

    private:
        bool degenerate = false;
    };

    ~ObjectMovementHelper() override;

    void Linear(eng::Object& targetTransform, eng::Vec3 startPos, eng::Vec3 endPos, float delay, float duration,
                bool disableOnEnd = false, EndCallback onReachedEndPoint = {},
                std::unique_ptr<IObjectMovementEndCallbackData> objectMovementEndCallbackData = nullptr,
                std::optional<eng::Vec3> rotationAxis = std::nullopt, float angle = 0);
    void LinearEaseOut(eng::Object& targetTransform, eng::Vec3 startPos, eng::Vec3 endPos, float delay,
                       float duration, bool disableOnEnd = false, EndCallback onReachedEndPoint = {},
                       std::unique_ptr<IObjectMovementEndCallbackData> objectMovementEndCallbackData = nullptr);
    void Bezier(eng::Object& targetTransform, eng::Vec3 startPos, eng::Vec3 endPos, eng::Vec3 centerPos, float delay,
                float duration, bool disableOnEnd = false, EndCallback onReachedEndPoint = {},
                std::unique_ptr<IObjectMovementEndCallbackData> objectMovementEndCallbackData = nullptr);
    // The curve's control point is the midpoint: a straight movement at even speed.
    void Bezier(eng::Object& targetTransform, eng::Vec3 startPos, eng::Vec3 endPos, float delay, float duration,
                bool disableOnEnd = false, EndCallback onReachedEndPoint = {},
                std::unique_ptr<IObjectMovementEndCallbackData> objectMovementEndCallbackData = nullptr);
    void LinearMultiplePoints(eng::Object& target, std::vector<eng::Vec3> points, float delay, float duration,
                              bool disableOnEnd = false, EachPointCallback onReachedEachPoint = {},
                              EndCallback onReachedEndPoint = {},
                              std::unique_ptr<IObjectMovementEndCallbackData> callbackData = nullptr);
    // A turn in place by angleToRotate degrees about the axis: no delay, no moving, no deactivation; the
    // object is activated at once and the end callback gets no record.
    void Rotate(eng::Object& targetTransform, float duration, eng::Vec3 rotationAxis, EndCallback onReachedEndPoint,
                float angleToRotate);
    void InitializeObjectMovement(eng::Object& targetTransform, MovementType movementType, eng::Vec3 startPos,
                                  eng::Vec3 endPos, eng::Vec3 centerPos, float delay, float duration,
                                  bool disableOnEnd, EndCallback onReachedEndPoint,
                                  std::unique_ptr<IObjectMovementEndCallbackData> callbackData,
                                  std::optional<eng::Vec3> rotationAxis, float angle);
    // Takes a movement out of the list (after the step when the list is being walked).
    void OnReachedEndPoint(const ObjectMovement* movingObject);
    // Ends every movement of the object where it stands, with its end callback; a movement that has not
    // made its first step never shows the object.
    void StopMovementsOf(const eng::Object& target);

    // The frame step, with the timer pool's latest step length.
    void OnFrame() override;
    // One step of every movement by deltaTime.
    void Step(float deltaTime);

    // Movements in progress (those that ended during a running step are no longer counted).
    std::size_t MovementCount() const;

    // In the order they were started; an entry that ended during a step stays until that step is over.
    std::vector<std::unique_ptr<ObjectMovement>> movingObjects;

private:
    // Deactivates the object, clears its particles and places it at the start.
    static void PrepareTarget(eng::Object& target, eng::Vec3 start);
    void Add(std::unique_ptr<ObjectMovement> movement, EndCallback callerCallback);
    void Compact();

    bool walking = false;
    bool removalPending = false;
};
