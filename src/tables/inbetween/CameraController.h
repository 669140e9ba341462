#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// The In Between table camera's two standpoints: position 0 overlooks the whole table, position 1 comes
// down and closer to the user's seat for the user's own turn. A component on the camera tagged
// "TableCamera"; the camera eases out to a standpoint over 0.6 s of game time. It moves itself rather
// than through a shared mover, which hides its object for the first step of a movement and would leave
// the table's world canvas without its camera for a frame.
class CameraController : public eng::Component {
public:
    static constexpr float MoveSeconds = 0.6f;

    static eng::Vec3 PositionOf(int position);

    // Moves from where the camera stands to the standpoint (0 or 1; anything else counts as 0).
    void TranslateToPlayerPosition(int position);
    int CurrentPosition() const { return current; }
    bool IsMoving() const { return moving; }

    void OnFrame() override;

private:
    int current = 0;
    bool moving = false;
    float elapsed = 0.0f;
    eng::Vec3 from{};
    eng::Vec3 to{};
};
