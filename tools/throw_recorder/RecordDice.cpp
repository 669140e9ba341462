/*
 * Drives one die's Bullet body and turns its pose into recorded entries. Physics steps supply a
 * step count and the current contacts, OnFrame derives from the body's activity whether the die is
 * moving, and GetFormattedString yields text only while it is. Sampling consumes the collision
 * flag, so reading an entry changes state, whereas GetRestingString leaves it alone.
 */
#include "RecordDice.h"

#include "tables/dice/RollAnimation.h"

#include <algorithm>

RecordDice::RecordDice(int dieId, btCollisionShape& shape, float mass, float drag) : id(dieId)
{
    // The body keeps a raw pointer to the motion state, which is therefore declared before it and
    // destroyed after it.
    motionState = std::make_unique<btDefaultMotionState>(btTransform::getIdentity());
    btVector3 inertia(0, 0, 0);
    shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, motionState.get(), &shape, inertia);
    info.m_friction = 0.5f;
    info.m_rollingFriction = 0.0f;
    info.m_restitution = 0.35f;
    info.m_linearDamping = std::clamp(drag, 0.0f, 1.0f);
    info.m_angularDamping = 0.05f;
    // Below these speeds for the world's deactivation time the body sleeps: the die has come to rest.
    info.m_linearSleepingThreshold = 0.15f;
    info.m_angularSleepingThreshold = 0.2f;
    body = std::make_unique<btRigidBody>(info);
}

void RecordDice::SetMass(float mass)
{
    // Inertia depends on mass, so it is recomputed from the shape; otherwise the die would keep
    // spinning like one of the old mass.
    btVector3 inertia(0, 0, 0);
    body->getCollisionShape()->calculateLocalInertia(mass, inertia);
    body->setMassProps(mass, inertia);
    body->updateInertiaTensor();
}

void RecordDice::SetDrag(float drag)
{
    body->setDamping(std::clamp(drag, 0.0f, 1.0f), body->getAngularDamping());
}

float RecordDice::Mass() const
{
    float inverse = body->getInvMass();
    // Bullet stores the inverse, which is 0 for a static body.
    return inverse > 0 ? 1.0f / inverse : 0.0f;
}

void RecordDice::SetForceApplied(bool flag)
{
    isForceApplied = flag;
    if (flag) {
        stepsSinceImpulse = 0;
        thrownThisRecording = true;
    }
}

void RecordDice::OnPhysicsStep()
{
    // Only "at least one step" matters to OnFrame; the cap keeps the counter from overflowing.
    if (stepsSinceImpulse < 1000000) {
        ++stepsSinceImpulse;
    }
}

void RecordDice::UpdateContacts(const std::set<const btCollisionObject*>& touching)
{
    for (const btCollisionObject* other : contacts) {
        if (!touching.contains(other)) {
            isCollided = false;
        }
    }
    // Runs after the loop for ended contacts, so a new touch wins when both happen in one step. A
    // lasting contact changes nothing.
    for (const btCollisionObject* other : touching) {
        if (!contacts.contains(other)) {
            isCollided = true;
        }
    }
    contacts = touching;
}

bool RecordDice::IsAtRest() const
{
    return !body->isActive() || body->getLinearVelocity().length() == 0.0f;
}

void RecordDice::OnFrame()
{
    if (!body->isInWorld()) {
        return;
    }
    if (isForceApplied) {
        if (stepsSinceImpulse >= 1 && IsAtRest()) {
            isForceApplied = false;
        }
    } else if (thrownThisRecording && !IsAtRest()) {
        // Set directly, not through SetForceApplied, since the body already moves and needs no
        // fresh step count.
        isForceApplied = true;
    }
}

std::string RecordDice::Format(const btTransform& rollPosition, bool collided) const
{
    // With an unrotated rollPosition at (0, 2, 0), a die at (1, 2.5, 0) is written as (1, 0.5, 0).
    btTransform local = rollPosition.inverse() * body->getWorldTransform();
    btVector3 p = local.getOrigin();
    btQuaternion q = local.getRotation();
    // Bullet and the engine rotate a vector by q * v * q^-1 alike, so the quaternion carries over as is.
    eng::Quat rotation{q.x(), q.y(), q.z(), q.w()};
    RollAnimation::Entry entry;
    entry.id = id;
    entry.position = {p.x(), p.y(), p.z()};
    entry.rotation = rotation.Normalized().EulerAngles();
    entry.isCollided = collided;
    return RollAnimation::FormatEntry(entry);
}

std::string RecordDice::GetFormattedString(const btTransform& rollPosition)
{
    if (!isForceApplied) {
        // Dropped here too, so a touch while resting doesn't show up in a later sample.
        isCollided = false;
        return {};
    }
    std::string text = Format(rollPosition, isCollided);
    isCollided = false;
    return text;
}

std::string RecordDice::GetRestingString(const btTransform& rollPosition) const
{
    return Format(rollPosition, false);
}
