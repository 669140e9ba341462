#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Object;

// Places the active children of its object one after another along an axis (from the top for vertical,
// from the left for horizontal), with padding and spacing, in sibling order. The layout pass runs it
// before it lays out the children; LayoutRebuilder runs it at once.
//
// Each child keeps its own size along the axis (a LayoutElement's preferred size wins); across the axis
// it is stretched to the padded width when controlChildCross is set, else aligned by childAlignment.
// With fitContent the object's own size along the axis becomes the children's total (a content size
// fitter; meaningful when its anchors on that axis coincide).
class LayoutGroup : public Component {
public:
    enum class Axis { Horizontal, Vertical };
    // Across the axis: Start is left (vertical groups) or top (horizontal groups).
    enum class Alignment { Start, Center, End };
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    Axis GetAxis() const { return axis; }
    float Spacing() const { return spacing; }
    void SetSpacing(float value)
    {
        spacing = value;
        MarkLayoutDirty();
    }
    Padding GetPadding() const { return padding; }
    void SetPadding(Padding value)
    {
        padding = value;
        MarkLayoutDirty();
    }
    Alignment ChildAlignment() const { return childAlignment; }
    void SetChildAlignment(Alignment value)
    {
        childAlignment = value;
        MarkLayoutDirty();
    }
    bool ControlChildCross() const { return controlChildCross; }
    void SetControlChildCross(bool value)
    {
        controlChildCross = value;
        MarkLayoutDirty();
    }
    bool FitContent() const { return fitContent; }
    void SetFitContent(bool value)
    {
        fitContent = value;
        MarkLayoutDirty();
    }

    // The children's total along the axis, padding included.
    float PreferredLength() const;
    // A child's size along an axis: its LayoutElement's preferred size, else its rect's size.
    static float ChildLength(const Object& child, Axis along);
    // Sets the children's anchors, positions and (across) sizes inside a parent rect of this size.
    void Arrange(Vec2 parentSize) const;

    void ReadProperties(Properties& properties) override;

protected:
    explicit LayoutGroup(Axis groupAxis) : axis(groupAxis) {}

private:
    Axis axis;
    float spacing = 0;
    Padding padding{};
    Alignment childAlignment = Alignment::Center;
    bool controlChildCross = false;
    bool fitContent = false;
};

} // namespace eng
