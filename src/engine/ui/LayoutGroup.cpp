/*
 * Lines up an object's children along one axis by writing their anchors, positions and sizes.
 * PreferredLength and Arrange walk the same children and take lengths from ChildLength, so the
 * measured total agrees with the placed result. Arrange changes the child rects in place, and the
 * children's own layout has to follow it.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/assets/JsonMath.h"
#include "engine/assets/Properties.h"
#include "engine/core/Object.h"
#include "engine/ui/EnumProperty.h"
#include "engine/ui/LayoutElement.h"

namespace eng {

namespace {

// Inactive children take no space, and a LayoutElement opts its child out only while that
// component is enabled.
bool Laid(const Object& child)
{
    if (!child.ActiveSelf()) {
        return false;
    }
    auto* e = child.GetComponent<LayoutElement>();
    return !(e && e->Enabled() && e->IgnoreLayout());
}

} // namespace

// A negative preference means unset, while 0 is a real length. The result is unscaled, so callers
// multiply it by the child's scale.
float LayoutGroup::ChildLength(const Object& child, Axis along)
{
    if (auto* e = child.GetComponent<LayoutElement>(); e && e->Enabled()) {
        float preferred = along == Axis::Vertical ? e->PreferredHeight() : e->PreferredWidth();
        if (preferred >= 0) {
            return preferred;
        }
    }
    // The rect's own size (exact when its anchors coincide on that axis, as children of groups' do).
    const RectTransform& r = child.Rect();
    return along == Axis::Vertical ? r.sizeDelta.y : r.sizeDelta.x;
}

float LayoutGroup::PreferredLength() const
{
    float total = axis == Axis::Vertical ? padding.top + padding.bottom : padding.left + padding.right;
    int n = 0;
    for (const auto& child : GetObject().Children()) {
        if (Laid(*child)) {
            total += ChildLength(*child, axis) * (axis == Axis::Vertical ? child->LocalScale().y : child->LocalScale().x);
            ++n;
        }
    }
    // Spacing goes between children only: three of length 20 with spacing 5 and padding 10 at both
    // ends give 20 + 60 + 10 = 90.
    if (n > 1) {
        total += spacing * static_cast<float>(n - 1);
    }
    return total;
}

void LayoutGroup::Arrange(Vec2 parentSize) const
{
    float cursor = axis == Axis::Vertical ? padding.top : padding.left;
    for (const auto& childPtr : GetObject().Children()) {
        Object& child = *childPtr;
        if (!Laid(child)) {
            continue;
        }
        // Written by the layout pass itself, which lays out these children next: not a change to mark.
        RectTransform& r = child.rect;
        Vec3 scale = child.LocalScale();
        if (axis == Axis::Vertical) {
            float h = ChildLength(child, Axis::Vertical);
            r.sizeDelta.y = h;
            // From the top: anchors at the parent's top edge, the child's top at the cursor.
            r.anchorMin.y = r.anchorMax.y = 1;
            // The pivot lies h * scale * (1 - pivot) below the child's top, and y grows upwards,
            // hence the minus. With cursor 10, h 40, scale 0.5 and pivot 0.5 this is -20, and the
            // cursor moves on to 30 plus spacing.
            r.anchoredPosition.y = -(cursor + h * scale.y * (1 - r.pivot.y));
            cursor += h * scale.y + spacing;
            float inner = parentSize.x - padding.left - padding.right;
            if (controlChildCross) {
                r.anchorMin.x = 0;
                r.anchorMax.x = 1;
                // With stretched anchors the size is relative to the parent's. Left 10, right 30
                // and pivot 0.5 give a size of -40 and a position of -10, which leaves exactly
                // those margins.
                r.sizeDelta.x = -(padding.left + padding.right);
                r.anchoredPosition.x = padding.left - (padding.left + padding.right) * r.pivot.x;
            } else {
                // The child keeps its own scaled width here. If that exceeds the inner space,
                // centring lets it overhang both sides equally.
                float w = r.sizeDelta.x * scale.x;
                float left = childAlignment == Alignment::Start ? padding.left
                             : childAlignment == Alignment::End ? padding.left + inner - w
                                                                : padding.left + (inner - w) * 0.5f;
                r.anchorMin.x = r.anchorMax.x = 0;
                r.anchoredPosition.x = left + w * r.pivot.x;
            }
        } else {
            float w = ChildLength(child, Axis::Horizontal);
            r.sizeDelta.x = w;
            r.anchorMin.x = r.anchorMax.x = 0;
            r.anchoredPosition.x = cursor + w * scale.x * r.pivot.x;
            cursor += w * scale.x + spacing;
            float inner = parentSize.y - padding.top - padding.bottom;
            if (controlChildCross) {
                r.anchorMin.y = 0;
                r.anchorMax.y = 1;
                r.sizeDelta.y = -(padding.top + padding.bottom);
                // Anchored y counts upwards, so the bottom padding plays the part that the left
                // one has in a vertical group.
                r.anchoredPosition.y = padding.bottom - (padding.top + padding.bottom) * r.pivot.y;
            } else {
                float h = r.sizeDelta.y * scale.y;
                // Measured from the parent's top downwards.
                float top = childAlignment == Alignment::Start ? padding.top
                            : childAlignment == Alignment::End ? padding.top + inner - h
                                                               : padding.top + (inner - h) * 0.5f;
                r.anchorMin.y = r.anchorMax.y = 1;
                r.anchoredPosition.y = -(top + h * (1 - r.pivot.y));
            }
        }
    }
}

void LayoutGroup::ReadProperties(Properties& properties)
{
    properties.Read("spacing", spacing);
    if (const nlohmann::json* p = properties.Value("padding")) {
        // The whole array is checked before anything is assigned, so a bad entry throws with the
        // old padding intact.
        if (!p->is_array() || p->size() != 4 || !(*p)[0].is_number() || !(*p)[1].is_number() ||
            !(*p)[2].is_number() || !(*p)[3].is_number()) {
            throw Properties::Error("property 'padding' must be [left, right, top, bottom]");
        }
        padding = {JsonNumber<float>((*p)[0]), JsonNumber<float>((*p)[1]), JsonNumber<float>((*p)[2]),
                   JsonNumber<float>((*p)[3])};
    }
    // The names stand in the order of the Alignment enumerators; keep both in step.
    ReadEnumProperty(properties, "childAlignment", childAlignment, std::array{"Start", "Center", "End"});
    properties.Read("controlChildCross", controlChildCross);
    properties.Read("fitContent", fitContent);
}

} // namespace eng
