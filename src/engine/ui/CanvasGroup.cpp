/*
 * Combines the canvas groups that apply to an object. The three static queries share one upward
 * walk, ForEachGroup, and start from the value that changes nothing, so an object without enabled
 * groups gets an alpha of 1 and true for the two switches.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Object.h"

namespace eng {

ENG_REGISTER_COMPONENT(CanvasGroup);

void CanvasGroup::SetAlpha(float value)
{
    alpha = Clamp01(value);
}

void CanvasGroup::ReadProperties(Properties& properties)
{
    if (properties.Read("alpha", alpha)) {
        alpha = Clamp01(alpha);
    }
    properties.Read("interactable", interactable);
    properties.Read("blocksRaycasts", blocksRaycasts);
    properties.Read("ignoreParentGroups", ignoreParentGroups);
}

namespace {

// Walks the enabled groups from o upwards, stopping after one that ignores its parents.
template <class Fn>
void ForEachGroup(const Object& o, Fn&& fn)
{
    for (const Object* at = &o; at; at = at->Parent()) {
        for (CanvasGroup* g : at->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) {
                continue;
            }
            fn(*g);
            // Checked after fn, so a group that ignores its parents still counts itself; groups
            // listed after it on the same object are skipped too.
            if (g->IgnoreParentGroups()) {
                return;
            }
        }
    }
}

} // namespace

float CanvasGroup::AlphaAt(const Object& o)
{
    float a = 1;
    // Alphas of 0.5 here and 0.4 above give 0.2, or 0.5 when the lower group ignores its parents.
    ForEachGroup(o, [&a](CanvasGroup& g) { a *= g.Alpha(); });
    return a;
}

bool CanvasGroup::InteractableAt(const Object& o)
{
    bool ok = true;
    ForEachGroup(o, [&ok](CanvasGroup& g) { ok = ok && g.Interactable(); });
    return ok;
}

bool CanvasGroup::BlocksRaycastsAt(const Object& o)
{
    bool ok = true;
    ForEachGroup(o, [&ok](CanvasGroup& g) { ok = ok && g.BlocksRaycasts(); });
    return ok;
}

} // namespace eng
