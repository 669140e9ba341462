#pragma once

#include "engine/core/Math.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <set>
#include <string>

// One physics die of the throw recorder: its rigid body, whether it is still moving since its throw, and
// whether it touched something since its last sample.
class RecordDice {
public:
    RecordDice(int id, btCollisionShape& shape, float mass, float drag);
    RecordDice(const RecordDice&) = delete;
    RecordDice& operator=(const RecordDice&) = delete;

    int id;
    bool isForceApplied = false;
    btVector3 forceDirection{0, 0, 0};
    bool isCollided = false;

    btRigidBody& Body() { return *body; }
    const btRigidBody& Body() const { return *body; }

    void SetMass(float mass);
    void SetDrag(float drag);
    float Mass() const;

    // Marks the die thrown (or not). A thrown die counts as moving until the physics has stepped at least
    // once after its impulse, since before that its speed still reads as it was.
    void SetForceApplied(bool flag);
    // Called by the recorder after every physics step.
    void OnPhysicsStep();
    // Contacts as seen after a physics step: the objects the body touches now.
    void UpdateContacts(const std::set<const btCollisionObject*>& touching);
    // Once a frame: a moving die whose body has come to rest stops moving. A die already thrown in this
    // recording that another die knocks back into motion counts as moving again, so that its motion is
    // recorded instead of its pose jumping at the end.
    void OnFrame();

    // The entry text of a moving die (poses relative to rollPosition) and clears isCollided; the empty
    // text for a die that is not moving.
    std::string GetFormattedString(const btTransform& rollPosition);
    // The die's pose relative to rollPosition, taken from the body, as a last-frame entry.
    std::string GetRestingString(const btTransform& rollPosition) const;

    // Whether the die has been thrown in the current recording.
    bool thrownThisRecording = false;

private:
    std::string Format(const btTransform& rollPosition, bool collided) const;
    bool IsAtRest() const;

    std::unique_ptr<btDefaultMotionState> motionState;
    std::unique_ptr<btRigidBody> body;
    int stepsSinceImpulse = 0;
    std::set<const btCollisionObject*> contacts;
};
