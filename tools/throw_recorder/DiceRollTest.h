#pragma once

#include "RecordDice.h"
#include "tables/dice/RollAnimationWriter.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The throw recorder: a physics table with walls on which it throws real dice one after the other with an
// impulse and a spin, samples every moving die every 0.04 s and writes the samples and the resting pose
// of every die as one recorded throw.
//
// The physics runs at a fixed step and every random draw comes from the given seed, so the same settings
// write the same files byte for byte.
class DiceRollTest {
public:
    static constexpr const char* defaultFileSavePath = "throws/test.txt";
    static constexpr float sampleInterval = 0.04f;
    static constexpr float physicsStep = 1.0f / 240.0f;

    struct Settings {
        int noOfDices = 6;
        float force = 5.0f;
        float diceDelay = 0.2f;
        float mass = 1.0f;
        float drag = 0.1f;
        float gravity = -9.81f;
        std::string fileSavePath;
        std::uint32_t seed = 1;
    };

    explicit DiceRollTest(const Settings& settings);
    ~DiceRollTest();
    DiceRollTest(const DiceRollTest&) = delete;
    DiceRollTest& operator=(const DiceRollTest&) = delete;

    // Creates the dice at random throw points and opens the file at the save path.
    void OnFirstFrame();
    // Starts a recording: every die goes to the holder to be thrown in turn. The file is opened again
    // when the previous recording closed it. Nothing while dice still wait in the holder.
    void Roll();
    // The edit fields: "Force", "Drag", "Mass", "Gravity", "FilePath" with the field's text. False when
    // the text is no number, the name is unknown, or the path cannot be changed (a recording runs, or the
    // file cannot be written).
    bool InputFieldCallback(const std::string& name, const std::string& value);
    // One frame of frameTime seconds: the physics, the dice, then throwing, sampling and ending.
    void OnFrame(float frameTime);

    bool IsRolling() const { return isRolling; }
    // Whether every line of the last finished recording reached its file.
    bool LastRecordingWritten() const { return lastRecordingWritten; }
    const std::string& FileSavePath() const { return fileSavePath; }
    float Force() const { return force; }
    float Gravity() const;

private:
    struct ThrowPoint {
        btVector3 position;
        btVector3 forward;
    };

    static void PhysicsTick(btDynamicsWorld* world, btScalar timeStep);
    void AfterPhysicsStep();
    bool OpenFile();
    const ThrowPoint& RandomThrowPoint();
    float Random01();
    void ThrowNextDie();
    void TakeSample();
    void EndRecording();
    void ClampSpin(btRigidBody& body) const;

    Settings settings;
    float force;
    std::string fileSavePath;

    // Physics objects, in the order Bullet needs them torn down (the world first).
    std::unique_ptr<btDefaultCollisionConfiguration> collisionConfiguration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btBoxShape> dieShape;
    std::vector<std::unique_ptr<btCollisionShape>> tableShapes;
    std::vector<std::unique_ptr<btRigidBody>> tableBodies;

    btTransform diceRollPosition = btTransform::getIdentity();
    ThrowPoint spawnPosition[2];
    std::mt19937 random;

    // Every die, index = id; the lists below point into it.
    std::vector<std::unique_ptr<RecordDice>> dice;
    std::vector<RecordDice*> diceHolder;
    std::vector<RecordDice*> rollingDices;
    std::vector<RecordDice*> rollingDicesScript;

    bool isRolling = false;
    bool isForcesApplied = false;
    float delay = 0.0f;
    RollAnimationWriter writer;
    bool isDisposed = false;
    bool lastRecordingWritten = false;
    float timeToWriteToFile = 0.0f;
    float physicsClock = 0.0f;
};
