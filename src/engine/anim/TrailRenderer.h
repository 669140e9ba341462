#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace eng {

// The fading line an object leaves behind as it moves (the slot line marker): the recent world positions
// of its object, each dropped `time` seconds after it was recorded, drawn from startColor (newest) to
// endColor (oldest).
class TrailRenderer : public Component {
public:
    struct Point {
        Vec3 position{};
        float age = 0;
    };

    float Time() const { return time; }
    void SetTime(float seconds) { time = seconds; }
    Color StartColor() const { return startColor; }
    void SetStartColor(Color value) { startColor = value; }
    Color EndColor() const { return endColor; }
    void SetEndColor(Color value) { endColor = value; }
    float StartWidth() const { return startWidth; }
    float EndWidth() const { return endWidth; }
    bool Emitting() const { return emitting; }
    void SetEmitting(bool value) { emitting = value; }
    // Oldest first.
    const std::vector<Point>& Points() const { return points; }
    void Clear() { points.clear(); }

    void Step(float deltaTime);

    void OnCreate() override;
    void ReadProperties(Properties& properties) override;

private:
    float time = 0.5f;
    float minVertexDistance = 1;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float startWidth = 8;
    float endWidth = 2;
    bool emitting = true;
    std::vector<Point> points;
};

} // namespace eng
