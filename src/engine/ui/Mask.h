#pragma once

#include "engine/core/Component.h"

namespace eng {

// Clips what is below its object to its rect, for drawing and for hit testing.
class Mask : public Component {
public:
    // Whether the object's own image is drawn too.
    bool ShowMaskGraphic() const { return showMaskGraphic; }
    void SetShowMaskGraphic(bool value) { showMaskGraphic = value; }

    void ReadProperties(Properties& properties) override;

private:
    bool showMaskGraphic = true;
};

} // namespace eng
