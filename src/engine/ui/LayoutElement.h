#pragma once

#include "engine/core/Component.h"

namespace eng {

// What a child tells its layout group about itself: its preferred size (a negative value: use the rect's
// own size) or that the group should leave it alone.
class LayoutElement : public Component {
public:
    float PreferredWidth() const { return preferredWidth; }
    void SetPreferredWidth(float value)
    {
        preferredWidth = value;
        MarkLayoutDirty();
    }
    float PreferredHeight() const { return preferredHeight; }
    void SetPreferredHeight(float value)
    {
        preferredHeight = value;
        MarkLayoutDirty();
    }
    bool IgnoreLayout() const { return ignoreLayout; }
    void SetIgnoreLayout(bool value)
    {
        ignoreLayout = value;
        MarkLayoutDirty();
    }

    void ReadProperties(Properties& properties) override;

private:
    float preferredWidth = -1;
    float preferredHeight = -1;
    bool ignoreLayout = false;
};

} // namespace eng
