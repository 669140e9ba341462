/*
 * Works out one factor from the screen's width-to-height ratio at creation and multiplies the
 * object's own scale by it.
 */
#include "core/ScaleWithScreenRatio.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/App.h"
#include "engine/core/Object.h"

#include <algorithm>

ENG_REGISTER_COMPONENT(ScaleWithAspectRatio);

void ScaleWithAspectRatio::ReadProperties(eng::Properties& properties)
{
    eng::Component::ReadProperties(properties);
    int side = static_cast<int>(matchSide);
    properties.Read("matchSide", side);
    // A number outside the enum is kept and later falls to the default case of ScaleFactor,
    // leaving the scale alone.
    matchSide = static_cast<MatchSide>(side);
    properties.Read("maxScale", maxScale);
}

float ScaleWithAspectRatio::ScaleFactor(float aspect, MatchSide side, float maxScale)
{
    // The negated test also catches NaN.
    if (aspect == defaultAspectRatio || !(aspect > 0.0f)) {
        return 1.0f;
    }
    // With aspect 2.0, Height gives 1.778 / 2.0 = 0.889 and Width gives 1.125, which a maxScale of
    // 1 cuts to 1.
    float factor = 0.0f;
    switch (side) {
    case MatchSide::Height: factor = defaultAspectRatio / aspect; break;
    case MatchSide::Width: factor = aspect / defaultAspectRatio; break;
    default: return 1.0f;
    }
    return std::min(factor, maxScale);
}

void ScaleWithAspectRatio::OnCreate()
{
    const eng::App* app = eng::App::Current();
    if (app == nullptr) {
        return;
    }
    const eng::Vec2 screen = app->GetOptions().screenSize;
    if (screen.y <= 0.0f) {
        return;
    }
    const float factor = ScaleFactor(screen.x / screen.y, matchSide, maxScale);
    if (factor != 1.0f) {
        GetObject().SetLocalScale(GetObject().LocalScale() * factor);
    }
}
