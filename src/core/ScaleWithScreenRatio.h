#pragma once

#include "engine/core/Component.h"

#include <cstdint>

// Scales its object on screens whose aspect ratio is not 16:9, matching the width or the height.
class ScaleWithAspectRatio : public eng::Component {
public:
    enum class MatchSide : std::int32_t { Width = 0, Height = 1 };
    static constexpr float defaultAspectRatio = 16.0f / 9.0f;

    void OnCreate() override;
    void ReadProperties(eng::Properties& properties) override;

    // The factor applied to the scale for a screen of that aspect (1 when nothing changes).
    static float ScaleFactor(float aspect, MatchSide side, float maxScale);

    MatchSide matchSide = MatchSide::Height;
    float maxScale = 1.0f;
};
