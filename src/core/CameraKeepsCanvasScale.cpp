/*
 * Remembers the camera's authored view and, each frame, enlarges it by a factor computed from the
 * screen size.
 */
#include "core/CameraKeepsCanvasScale.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/App.h"
#include "engine/core/Object.h"
#include "engine/core/RenderBackend.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

ENG_REGISTER_COMPONENT(CameraKeepsCanvasScale);

float CameraKeepsCanvasScale::WideningFor(eng::Vec2 screenSize)
{
    // The negated tests also catch NaN and keep the divisions below away from zero.
    if (!(screenSize.x > 0.0f) || !(screenSize.y > 0.0f)) {
        return 1.0f;
    }
    // The canvas scale is min(width / 1920, height / 1080); the camera scales with height / 1080.
    const float byWidth = screenSize.x / eng::Canvas::ReferenceWidth;
    // For 1024x768 this is 0.711 against 0.533 by width, giving 1.333; 2560x1080 gives 0.75,
    // raised to 1.
    const float byHeight = screenSize.y / eng::Canvas::ReferenceHeight;
    return std::max(1.0f, byHeight / byWidth);
}

void CameraKeepsCanvasScale::OnCreate()
{
    if (const eng::Camera* camera = GetObject().GetComponent<eng::Camera>()) {
        authoredFieldOfView = camera->fieldOfView;
        authoredOrthographicSize = camera->orthographicSize;
    }
    Fit();
}

void CameraKeepsCanvasScale::OnShow()
{
    Fit();
}

void CameraKeepsCanvasScale::OnFrame()
{
    // A window can be resized at any time.
    Fit();
}

void CameraKeepsCanvasScale::Fit()
{
    eng::Camera* camera = GetObject().GetComponent<eng::Camera>();
    eng::App* app = eng::App::Current();
    if (camera == nullptr || app == nullptr) {
        return;
    }
    const float widening = WideningFor(app->Renderer().ScreenSize());
    // Skips the trigonometry while the factor is unchanged.
    if (widening == appliedWidening) {
        return;
    }
    appliedWidening = widening;
    // Visible height follows the tangent of the half angle, so that is what gets scaled: 60
    // degrees at 1.333 becomes about 75.2. Starting from the authored value keeps resizes from
    // accumulating.
    const float halfAngle = std::atan(std::tan(authoredFieldOfView * 0.5f * eng::Deg2Rad) * widening);
    camera->fieldOfView = 2.0f * halfAngle / eng::Deg2Rad;
    camera->orthographicSize = authoredOrthographicSize * widening;
}
