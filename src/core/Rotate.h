#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Spins its object forever about the Y axis at 100 degrees a second of frame time.
class Rotate : public eng::Component {
public:
    void OnFirstFrame() override;
    void OnFrame() override;

    eng::Vec3 angle{};
};
