/*
 * Simulates dice thrown onto a walled table with Bullet and writes their motion to a file, sample
 * by sample. OnFirstFrame must run before Roll, as it creates the dice; Roll then queues them in
 * diceHolder, and OnFrame drives the rest: it steps physics, throws one queued die at a time,
 * takes samples and ends the recording once no thrown die is still moving. The dice vector owns
 * every die, while the queue and the two rolling lists hold raw pointers into it. After each
 * physics step a callback refreshes the dice's contacts and limits their spin.
 */
#include "DiceRollTest.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>

namespace {

// The table: a floor at the roll position's height and four walls around it, in die units (a die is
// one unit wide), so the dice come to rest inside x -5..5, z -3.5..3.5.
constexpr float wallX = 5.0f;
constexpr float wallZ = 3.5f;
constexpr float dieHalfSize = 0.5f;
// The spin impulse of a throw is large; like the physics engine the tool was designed on, a body never
// spins faster than this (radians per second).
constexpr float maxAngularSpeed = 15.0f;
// A contact point nearer than this counts as touching.
constexpr float touchDistance = 0.01f;
// How long a body stays below its sleeping thresholds before it sleeps, i.e. comes to rest.
constexpr float restTime = 0.5f;

// Accepts the text only if the whole of it is one finite number: "1.5" passes, while "1.5x", "
// 1.5", "+1.5" and empty text do not. "inf" and "nan" do parse, so the isfinite check is what
// rejects them.
std::optional<float> ReadNumber(const std::string& text)
{
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

DiceRollTest::DiceRollTest(const Settings& initial)
    : settings(initial), force(initial.force), fileSavePath(initial.fileSavePath), random(initial.seed)
{
    // Bullet keeps the rest time in a library-wide value; this tool is its only user in the process.
    gDeactivationTime = restTime;

    // The world keeps raw pointers to these four objects, so they must be built before it and
    // outlive it.
    collisionConfiguration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(collisionConfiguration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      collisionConfiguration.get());
    world->setGravity(btVector3(0, settings.gravity, 0));
    // With false as the last argument the callback runs after each internal step, not before. The
    // world stores `this`, so the object must stay at its address while the world lives.
    world->setInternalTickCallback(&DiceRollTest::PhysicsTick, this, false);

    // Mass 0 makes the body static. Its user pointer stays null, which is how AfterPhysicsStep
    // tells the table from a die. Bullet stores only raw pointers, so the two vectors keep shape
    // and body alive.
    auto addPlane = [this](btVector3 normal, float constant) {
        auto shape = std::make_unique<btStaticPlaneShape>(normal, constant);
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape.get());
        info.m_friction = 0.6f;
        info.m_restitution = 0.5f;
        auto body = std::make_unique<btRigidBody>(info);
        world->addRigidBody(body.get());
        tableShapes.push_back(std::move(shape));
        tableBodies.push_back(std::move(body));
    };
    addPlane({0, 1, 0}, 0.0f);
    // A plane holds the points where normal · p equals the constant, and its normal faces the
    // dice. Here x = -5; the next one, -x = -5, is the wall at x = 5.
    addPlane({1, 0, 0}, -wallX);
    addPlane({-1, 0, 0}, -wallX);
    addPlane({0, 0, 1}, -wallZ);
    addPlane({0, 0, -1}, -wallZ);

    dieShape = std::make_unique<btBoxShape>(btVector3(dieHalfSize, dieHalfSize, dieHalfSize));
    // Two throw points in opposite corners; a die flies against its point's forward direction, slightly
    // upwards, towards the middle of the table.
    spawnPosition[0] = {{-4.0f, 2.5f, -2.5f}, btVector3(-1.0f, -0.2f, -0.5f).normalized()};
    spawnPosition[1] = {{4.0f, 2.5f, 2.5f}, btVector3(1.0f, -0.2f, 0.5f).normalized()};
}

DiceRollTest::~DiceRollTest()
{
    // Bodies leave the world while both still exist. Dice that were never thrown, or still wait in
    // diceHolder, are not in it and are skipped.
    for (auto& die : dice) {
        if (die->Body().isInWorld()) {
            world->removeRigidBody(&die->Body());
        }
    }
    for (auto& body : tableBodies) {
        world->removeRigidBody(body.get());
    }
}

float DiceRollTest::Random01()
{
    // Of a 32-bit draw the upper 24 bits remain, which a float holds exactly; scaled by 1/2^24
    // they give 0 up to just below 1, never 1 itself.
    return static_cast<float>(random() >> 8) * (1.0f / 16777216.0f);
}

const DiceRollTest::ThrowPoint& DiceRollTest::RandomThrowPoint()
{
    return spawnPosition[(random() >> 31) & 1u];
}

void DiceRollTest::OnFirstFrame()
{
    for (int i = 0; i < settings.noOfDices; ++i) {
        auto die = std::make_unique<RecordDice>(i, *dieShape, settings.mass, settings.drag);
        // AfterPhysicsStep casts this pointer back to RecordDice, so nothing else may be stored
        // here. The body joins the world only in ThrowNextDie.
        die->Body().setUserPointer(die.get());
        const ThrowPoint& point = RandomThrowPoint();
        btTransform start = diceRollPosition * btTransform(btQuaternion::getIdentity(), point.position);
        die->Body().setWorldTransform(start);
        die->forceDirection = -point.forward;
        rollingDices.push_back(die.get());
        rollingDicesScript.push_back(die.get());
        dice.push_back(std::move(die));
    }
    if (OpenFile()) {
        isDisposed = false;
    }
}

bool DiceRollTest::OpenFile()
{
    if (fileSavePath.empty()) {
        fileSavePath = defaultFileSavePath;
    }
    return writer.Open(fileSavePath);
}

void DiceRollTest::Roll()
{
    if (isRolling) {
        eng::Log::Warning("A recording is running; the throw button waits for it to end");
        return;
    }
    // EndRecording sets isDisposed, so each later recording opens the file again; a failed open
    // leaves isRolling false and the button usable.
    if (isDisposed || !writer.IsOpen()) {
        if (!OpenFile()) {
            return;
        }
        isDisposed = false;
    }
    isRolling = true;
    if (!diceHolder.empty()) {
        return;
    }
    for (auto& die : dice) {
        die->thrownThisRecording = false;
    }
    // Moves every die from the rolling lists to the queue. Both lists must hold the same dice,
    // since erasing a failed find would be undefined. Only the position is reset: the die keeps
    // the orientation it last came to rest in.
    while (!rollingDices.empty()) {
        RecordDice* die = rollingDices.front();
        rollingDices.erase(rollingDices.begin());
        rollingDicesScript.erase(std::find(rollingDicesScript.begin(), rollingDicesScript.end(), die));
        const ThrowPoint& point = RandomThrowPoint();
        btTransform pose = die->Body().getWorldTransform();
        pose.setOrigin((diceRollPosition * btTransform(btQuaternion::getIdentity(), point.position)).getOrigin());
        die->forceDirection = -point.forward;
        // Leaving the world also drops the body's cached contacts, so the die can be moved without
        // taking old ones along. It stays out until its throw and cannot collide while it waits.
        if (die->Body().isInWorld()) {
            world->removeRigidBody(&die->Body());
        }
        die->Body().setWorldTransform(pose);
        die->Body().setLinearVelocity({0, 0, 0});
        die->Body().setAngularVelocity({0, 0, 0});
        die->Body().clearForces();
        die->UpdateContacts({});
        die->SetForceApplied(false);
        diceHolder.push_back(die);
    }
}

bool DiceRollTest::InputFieldCallback(const std::string& name, const std::string& value)
{
    if (name == "FilePath") {
        if (isRolling) {
            eng::Log::Warning("A recording is running; the file path stays " + fileSavePath);
            return false;
        }
        fileSavePath = value;
        bool opened = OpenFile();
        // A successful open clears the flag, so the next Roll records into this file without
        // opening it again. An empty path has become the default one in OpenFile.
        isDisposed = !opened;
        return opened;
    }
    std::optional<float> number = ReadNumber(value);
    if (!number) {
        eng::Log::Warning("Not a number for " + name + ": " + value);
        return false;
    }
    if (name == "Force") {
        // ThrowNextDie reads the force at each throw, so a change during a recording affects the
        // dice still waiting.
        force = *number;
    } else if (name == "Drag") {
        for (RecordDice* die : rollingDices) {
            die->SetDrag(*number);
        }
    } else if (name == "Mass") {
        // Bullet treats mass 0 as a static body, which would never fall or roll.
        if (*number <= 0.0f) {
            eng::Log::Warning("A die's mass must be above 0: " + value);
            return false;
        }
        for (RecordDice* die : rollingDices) {
            die->SetMass(*number);
        }
    } else if (name == "Gravity") {
        btVector3 gravity = world->getGravity();
        gravity.setY(*number);
        world->setGravity(gravity);
    } else {
        return false;
    }
    return true;
}

float DiceRollTest::Gravity() const
{
    return world->getGravity().y();
}

void DiceRollTest::PhysicsTick(btDynamicsWorld* dynamicsWorld, btScalar)
{
    static_cast<DiceRollTest*>(dynamicsWorld->getWorldUserInfo())->AfterPhysicsStep();
}

void DiceRollTest::ClampSpin(btRigidBody& body) const
{
    btVector3 spin = body.getAngularVelocity();
    float speed = spin.length();
    // Scaling the whole vector keeps the spin axis: a spin of 30 is multiplied by 0.5 and becomes
    // 15. The branch also keeps a zero speed out of the division.
    if (speed > maxAngularSpeed) {
        body.setAngularVelocity(spin * (maxAngularSpeed / speed));
    }
}

void DiceRollTest::AfterPhysicsStep()
{
    // Which objects each die touches after this step; ids index the sets.
    std::vector<std::set<const btCollisionObject*>> touching(dice.size());
    int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        // A manifold may exist for bodies that are merely close, with contact points still apart,
        // so the distance decides whether they touch.
        bool touches = false;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            if (manifold->getContactPoint(p).getDistance() < touchDistance) {
                touches = true;
                break;
            }
        }
        if (!touches) {
            continue;
        }
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        // When both bodies are dice, each one is entered in the other's set.
        if (auto* die = static_cast<RecordDice*>(a->getUserPointer())) {
            touching[static_cast<std::size_t>(die->id)].insert(b);
        }
        if (auto* die = static_cast<RecordDice*>(b->getUserPointer())) {
            touching[static_cast<std::size_t>(die->id)].insert(a);
        }
    }
    for (auto& die : dice) {
        if (!die->Body().isInWorld()) {
            continue;
        }
        die->UpdateContacts(touching[static_cast<std::size_t>(die->id)]);
        die->OnPhysicsStep();
        ClampSpin(die->Body());
    }
}

void DiceRollTest::OnFrame(float frameTime)
{
    // Fixed physics steps; the remainder carries over to the next frame.
    physicsClock += frameTime;
    // The 0.999 lets a clock that rounding left just under a full step still count as one; the
    // remainder then goes slightly negative and evens out later.
    while (physicsClock >= physicsStep * 0.999f) {
        // With 0 substeps Bullet advances once by exactly this time, without its own accumulator,
        // so the callback runs once per call.
        world->stepSimulation(physicsStep, 0);
        physicsClock -= physicsStep;
    }
    for (auto& die : dice) {
        die->OnFrame();
    }
    if (!isRolling) {
        return;
    }
    delay += frameTime;
    // At most one die is thrown per frame, and the excess time is dropped: with a delay of 0.5 and
    // frames of 0.2, a throw comes on every third frame.
    if (delay > settings.diceDelay) {
        delay = 0.0f;
        if (!diceHolder.empty()) {
            ThrowNextDie();
        }
    }
    timeToWriteToFile += frameTime;
    if (timeToWriteToFile >= sampleInterval * 0.999f) {
        timeToWriteToFile = 0.0f;
        TakeSample();
    }
    // Before the first throw no die is marked as moving either, so isForcesApplied is needed to
    // tell "not started" from "finished".
    bool anyMoving = std::any_of(rollingDicesScript.begin(), rollingDicesScript.end(),
                                 [](const RecordDice* die) { return die->isForceApplied; });
    // A recording never ends while dice still wait to be thrown: each of them would lack its throw.
    if (isForcesApplied && diceHolder.empty() && !anyMoving) {
        EndRecording();
    }
}

// The caller must make sure diceHolder is not empty.
void DiceRollTest::ThrowNextDie()
{
    RecordDice* die = diceHolder.front();
    diceHolder.erase(diceHolder.begin());
    btRigidBody& body = die->Body();
    world->addRigidBody(&body);
    // A die that fell asleep after its last roll would otherwise ignore the throw.
    body.activate(true);
    body.applyCentralImpulse(die->forceDirection * force);
    float s = std::sqrt(3.0f); // the length of the die's local scale (1, 1, 1)
    // Each component lies between about -86.6 and 0. The clamp follows at once because
    // AfterPhysicsStep acts only after a step, and the first step would already turn the die at
    // full spin.
    body.applyTorqueImpulse(btVector3(Random01() * -50.0f * s, Random01() * -50.0f * s, Random01() * -50.0f * s));
    ClampSpin(body);
    isForcesApplied = true;
    rollingDices.push_back(die);
    rollingDicesScript.push_back(die);
    die->SetForceApplied(true);
}

void DiceRollTest::TakeSample()
{
    std::vector<std::string> pos;
    // Dice appear in the order they were thrown; waiting ones are not in this list. Dice that
    // return empty text are left out, and if all do, no frame is written.
    for (RecordDice* die : rollingDicesScript) {
        std::string text = die->GetFormattedString(diceRollPosition);
        if (!text.empty()) {
            pos.push_back(std::move(text));
        }
    }
    if (!pos.empty()) {
        writer.WriteFrame(pos);
    }
}

void DiceRollTest::EndRecording()
{
    isRolling = false;
    isForcesApplied = false;
    // Every die's resting pose comes from its body now, not from its last sample.
    std::vector<std::string> lastFrame;
    // Goes through all dice in creation order, unlike the samples, which follow throw order.
    for (auto& die : dice) {
        lastFrame.push_back(die->GetRestingString(diceRollPosition));
    }
    lastRecordingWritten = writer.Finish(lastFrame);
    eng::Log::Info("Animation complete");
    isDisposed = true;
}
