#pragma once

#include "engine/core/Component.h"

#include <string>

namespace eng {
class QuadRenderer;
}

// One card object of the In Between table in the 3D world: a child "ClosedCard" that turns about its
// vertical axis, holding the face quad (child 0) and the back quad (child 1, turned half round), so the
// camera sees the face or the back. It plays the card's moves: dealt open, flipped open either way round,
// flipped closed, lifted for a cut-for-seat highlight, taken off the table.
class InBetweenCard : public eng::Component {
public:
    static constexpr float FlipSeconds = 0.35f;
    static constexpr float HighlightSeconds = 0.6f;

    void OnCreate() override;
    void OnFrame() override;

    // The face picture (a resource path of InBetweenCardCode::FacePath).
    void SetFace(const std::string& sprite);
    const std::string& Face() const { return face; }
    // Shown face down, without a turn running.
    void ResetFaceDown();
    // "Open": shown face up at once.
    void Open();
    // "FlipOpen": turns face up; blend 0 turns one way, 1 the other.
    void FlipOpen(float blend);
    // "FlipClose": turns face down.
    void FlipClose();
    // "Exit": hidden.
    void Exit();
    // "Highlight": a short lift towards the camera.
    void Highlight();
    bool IsFaceUp() const { return targetAngle == 0.0f || targetAngle == 360.0f; }
    bool IsTurning() const { return turning; }

private:
    void SetAngle(float degrees);
    eng::Object* ClosedCard() const;

    std::string face;
    float angle = 180.0f;
    float startAngle = 180.0f;
    float targetAngle = 180.0f;
    float elapsed = 0.0f;
    bool turning = false;
    float highlightLeft = 0.0f;
};
