#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Tumbles its object between random orientations, one turn every `duration` seconds (the dice pictures
// of the Dice Poker demonstration table).
//
// Set with the scene: "duration" (seconds) and "playOnAwake".
class RandomRotation : public eng::Component {
public:
    float duration = 1.0f;
    bool playOnAwake = false;
    eng::Vec3 fromAngle;
    eng::Vec3 toAngle;
    float time = 0.0f;
    bool isRotating = false;

    void ReadProperties(eng::Properties& properties) override;
    void OnFirstFrame() override;
    void OnFrame() override;

    void StartRotation();
    void StopRotation();

private:
    void PickTarget();
};
