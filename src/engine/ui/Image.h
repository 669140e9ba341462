#pragma once

#include "engine/ui/Graphic.h"

#include <string>

namespace eng {

// A picture on a canvas: a sprite by name (empty: a plain rectangle of its colour), optionally filled
// partly (progress bars, radial timers).
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    const std::string& Sprite() const { return sprite; }
    void SetSprite(std::string name) { sprite = std::move(name); }
    Type GetType() const { return type; }
    void SetType(Type value) { type = value; }
    FillMethod GetFillMethod() const { return fillMethod; }
    void SetFillMethod(FillMethod value) { fillMethod = value; }
    // 0 to 1; only drawn partly when the type is Filled.
    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float value) { fillAmount = Clamp01(value); }
    // Where filling starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; radial 0 bottom, 1 right,
    // 2 top, 3 left.
    int FillOrigin() const { return fillOrigin; }
    void SetFillOrigin(int value) { fillOrigin = value; }
    bool FillClockwise() const { return fillClockwise; }
    void SetFillClockwise(bool value) { fillClockwise = value; }
    bool PreserveAspect() const { return preserveAspect; }
    void SetPreserveAspect(bool value) { preserveAspect = value; }
    // Taps count only where the picture is at least this opaque (0: anywhere in the rect; 1: only where
    // it is fully opaque).
    float AlphaHitTestMinimumThreshold() const { return alphaHitTestMinimumThreshold; }
    void SetAlphaHitTestMinimumThreshold(float value) { alphaHitTestMinimumThreshold = Clamp01(value); }

    // Sizes the rect to the sprite's own pixel size, when the renderer told UiSystem how to find it.
    void SetNativeSize();

    void ReadProperties(Properties& properties) override;

private:
    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    float alphaHitTestMinimumThreshold = 0;
};

} // namespace eng
