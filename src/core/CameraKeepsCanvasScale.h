#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Camera;
}

// Keeps a world unit seen by the camera on its object the same size in canvas units at any screen aspect.
// Screen-space canvases scale to fit the 1920x1080 reference, so on a screen narrower than 16:9 (4:3, say)
// they keep their width and grow taller; a camera's vertical field of view would instead keep the height and
// crop the sides, and 3D objects laid out to meet canvas elements (dice landing in their boxes) would miss
// them. On such screens the camera's view is widened by the same ratio; on 16:9 and wider ones it is left as
// authored.
class CameraKeepsCanvasScale : public eng::Component {
public:
    void OnCreate() override;
    // A camera switched off between throws may come back on a screen of another size.
    void OnShow() override;
    void OnFrame() override;

    // How much taller than authored the camera's view must be for a screen of that size (1 at 16:9 and wider).
    static float WideningFor(eng::Vec2 screenSize);

private:
    void Fit();

    float authoredFieldOfView = 0;
    float authoredOrthographicSize = 0;
    // The camera starts as authored, which is right for 16:9.
    float appliedWidening = 1;
};
